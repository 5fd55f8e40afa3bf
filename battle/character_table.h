#pragma once
// The two fixed tables a match is played with: who can play (id, shown name,
// jingle instrument, the two cell values shown as the character's colours)
// and where (id, still picture and movie name, picker thumbnail). Both are
// filled once at start-up from the game's own text tables.
#include <cstdint>
#include <string>

class CstageRecord {
public:
    CstageRecord();
    ~CstageRecord();

    std::string id;        // also the sound folder "skin/<id>"
    std::string picture;   // "thumb/<picture>.jpg" and "data/movies/<picture>.mpeg"
    std::string thumbnail; // what the stage picker shows
};

class CcharacterRecord {
public:
    std::string id;          // selects the kit and the unit
    std::string displayName;
    std::string instrument;  // folder of the jingle notes "instrument/<name>/voice_%03d"
    int32_t cellValueA = 0;
    int32_t cellValueB = 0;
};

constexpr int kCharacterRows = 16;
constexpr int kCharacterFileRows = 14; // rows 14 and 15 are built in
constexpr int kStageRows = 16;
// The row findCharacter falls back on.
constexpr int kFallbackCharacterRow = 6;

extern const char* const kCharacterTablePath; // "data/etc/char.txt"
extern const char* const kStageTablePath;     // "data/etc/stages.txt"

extern CcharacterRecord g_characterTable[kCharacterRows];
extern CstageRecord g_stageTable[kStageRows];

// Reads the 14 rows of the character file into rows 0..13 and sets the two
// built-in rows. False when the file cannot be opened, ends before the last
// row is complete, or holds a cell number outside 0..99; `error` (when given)
// then names the file and the row. The built-in rows are set either way.
bool loadCharacterTable(std::string* error = nullptr, const std::string& path = kCharacterTablePath);
// Reads the 16 stage rows; false (with `error`) as above.
bool loadStageTable(std::string* error = nullptr, const std::string& path = kStageTablePath);

// The first row with exactly that id; row 6 when none has it.
CcharacterRecord* findCharacter(const std::string& id);
// The index of the first stage row with exactly that id; 0 when none has it.
int findStage(const std::string& id);
