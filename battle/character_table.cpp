/*
 * Fills the character and stage tables from text files of quoted fields and finds rows by id. The
 * loaders write straight into the global tables, row by row, so a failure leaves the earlier rows
 * already replaced. The lookups scan from row 0 and fall back on a fixed row, so they return a
 * valid row for any id.
 */
#include "battle/character_table.h"

#include "media/file_guard.h"

const char* const kCharacterTablePath = "data/etc/char.txt";
const char* const kStageTablePath = "data/etc/stages.txt";

CcharacterRecord g_characterTable[kCharacterRows];
CstageRecord g_stageTable[kStageRows];

CstageRecord::CstageRecord() = default;
CstageRecord::~CstageRecord() = default;

namespace {

// These rows lie past kCharacterFileRows, so the file loop does not overwrite them.
void setBuiltInRows() {
    g_characterTable[14] = {"stillalive", "S.Alive", "choir", 2, 3};
    g_characterTable[15] = {"lene", "Lene", "choir", 1, 5};
}

bool fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

std::string rowEndsEarly(const std::string& path, int row, int rows) {
    return path + ": row " + std::to_string(row) + " (of rows 0 to " + std::to_string(rows - 1) +
           ") is incomplete: the file ends before its fields do";
}

// One quoted field into `out`; false when the file ended before it was whole.
bool readField(CfileGuard& file, std::string& out) {
    bool complete = false;
    // Assigned even when the field is cut short, so the table row may change on failure.
    out = readQuotedField(file, &complete);
    return complete;
}

} // namespace

bool loadCharacterTable(std::string* error, const std::string& path) {
    setBuiltInRows();
    CfileGuard file(path);
    if (!file.isOpen()) return fail(error, path + ": cannot be opened (row 0 missing)");
    for (int row = 0; row < kCharacterFileRows; ++row) {
        CcharacterRecord& r = g_characterTable[row];
        // The file gives the display name before the id, unlike the record's member order. The
        // atEnd test makes a row that stops before its number count as incomplete.
        if (!readField(file, r.displayName) || !readField(file, r.id) || !readField(file, r.instrument) ||
            file.atEnd())
            return fail(error, rowEndsEarly(path, row, kCharacterFileRows));
        int n = 0;
        file.readInt(n);
        // The tens and units digits are the two colours; anything wider is a
        // broken table, not a colour.
        if (n < 0 || n > 99)
            return fail(error, path + ": row " + std::to_string(row) + ": the cell number " + std::to_string(n) +
                                   " is outside 0 to 99");
        // 47 gives 4 and 7; 5 gives 0 and 5.
        r.cellValueA = n / 10;
        r.cellValueB = n % 10;
    }
    return true;
}

bool loadStageTable(std::string* error, const std::string& path) {
    CfileGuard file(path);
    if (!file.isOpen()) return fail(error, path + ": cannot be opened (row 0 missing)");
    for (int row = 0; row < kStageRows; ++row) {
        CstageRecord& r = g_stageTable[row];
        if (!readField(file, r.id) || !readField(file, r.picture) || !readField(file, r.thumbnail))
            return fail(error, rowEndsEarly(path, row, kStageRows));
    }
    return true;
}

// The pointer leads into the global table, so writing through it changes the row for everyone.
CcharacterRecord* findCharacter(const std::string& id) {
    for (auto& r : g_characterTable)
        if (r.id == id) return &r;
    return &g_characterTable[kFallbackCharacterRow];
}

int findStage(const std::string& id) {
    for (int i = 0; i < kStageRows; ++i)
        if (g_stageTable[i].id == id) return i;
    // Row 0 is also a real stage, so a caller cannot tell a miss from a match there.
    return 0;
}
