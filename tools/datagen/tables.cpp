/*
 * Loads the character and stage lists from char.txt and stages.txt and derives instruments and
 * colours from them. field and number walk a file's text with a shared position, each leaving it
 * where the next read starts. Each list is all or nothing: one bad row replaces the whole list
 * with built-in rows, so callers get 16 characters and 16 stages either way. The colour functions
 * look ids up in the loaded tables and fall back to fixed pairs.
 */
#include "tools/datagen/tables.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace datagen {
namespace {

// Stands in for char.txt and also supplies the first 14 stages when stages.txt is rejected. Its
// length must match the 14s in loadTables.
const CharacterRow kCharacters[14] = {
    {"stigma", "Stigma", "pluck", 1, 6},     {"nISq", "nISq", "bell", 2, 5},
    {"zunu", "Zunu", "marimba", 1, 4},       {"lycorita", "Lycorita", "harp", 5, 6},
    {"norterm", "Norterm", "organ", 3, 5},   {"fersa", "Fersa", "brass", 1, 2},
    {"ancie", "Ancie", "glass", 4, 6},       {"mold", "Mold", "flute", 2, 2},
    {"chan", "Chan", "square", 3, 6},        {"vase", "Vase", "kalimba", 3, 3},
    {"loscod", "Loscod", "strings", 2, 6},   {"explotia", "Explotia", "saw", 1, 5},
    {"kZeridi", "kZeridi", "chip", 4, 4},    {"TRE", "TRE", "pad", 3, 4},
};

// A quoted field as the game's readers take it: bytes before the opening
// quote skipped, a comma there gives an empty field.
bool field(const std::string& s, size_t& pos, std::string& out) {
    out.clear();
    while (pos < s.size() && s[pos] != '"') {
        if (s[pos] == ',') {
            ++pos;
            return true;
        }
        ++pos;
    }
    if (pos >= s.size()) return false;
    size_t end = s.find('"', pos + 1);
    if (end == std::string::npos) return false;
    out = s.substr(pos + 1, end - pos - 1);
    // Steps over the closing quote and the separator: after "a" in "a","b" the position is on the
    // quote that opens "b". It may end up past the end of the text, which the next read checks
    // for.
    pos = end + 2;
    return true;
}

// Characters other than digits and a minus are ignored, and no digits gives 0. At "\r\n" only the
// "\r" is consumed; the "\n" is skipped by the next field call.
int number(const std::string& s, size_t& pos) {
    int v = 0;
    bool neg = false;
    while (pos < s.size() && s[pos] != ',' && s[pos] != '\r' && s[pos] != '\n') {
        if (s[pos] >= '0' && s[pos] <= '9') v = v * 10 + (s[pos] - '0');
        if (s[pos] == '-') neg = true;
        ++pos;
    }
    if (pos < s.size()) ++pos;
    return neg ? -v : v;
}

// A file that cannot be opened gives an empty string, which makes the first field call fail and so
// selects the built-in rows.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Dots and slashes are refused, so a name cannot add a folder level or an extension to the paths
// built from it.
bool plain(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '+' || c == '-';
    });
}

} // namespace

Tables loadTables(const std::string& etcDir) {
    Tables t;
    std::string chars = slurp(etcDir + "/char.txt");
    size_t pos = 0;
    for (int i = 0; i < 14; ++i) {
        CharacterRow row;
        bool ok = field(chars, pos, row.name) && field(chars, pos, row.id) && field(chars, pos, row.instrument);
        int n = ok ? number(chars, pos) : 0;
        // Only names that make plain file names are taken from the file.
        if (!ok || !plain(row.id) || !plain(row.instrument)) {
            // assign also discards the rows already read, so file rows and built-in rows are never
            // mixed.
            t.characters.assign(kCharacters, kCharacters + 14);
            break;
        }
        // Two cell values are packed as decimal digits: 16 gives 1 and 6, while 5 gives 0 and 5.
        row.cellA = n / 10, row.cellB = n % 10;
        t.characters.push_back(row);
    }
    t.characters.push_back({"stillalive", "S.Alive", "choir", 2, 3});
    t.characters.push_back({"lene", "Lene", "choir", 1, 5});

    std::string stages = slurp(etcDir + "/stages.txt");
    pos = 0;
    for (int i = 0; i < 16; ++i) {
        StageRow row;
        bool ok = field(stages, pos, row.id) && field(stages, pos, row.picture) && field(stages, pos, row.thumbnail);
        if (!ok || !plain(row.id) || !plain(row.picture) || !plain(row.thumbnail)) {
            t.stages.clear();
            for (int k = 0; k < 14; ++k) t.stages.push_back({kCharacters[k].id, kCharacters[k].id, kCharacters[k].id});
            t.stages.push_back({"stillalive", "stillalive", "stillalive"});
            t.stages.push_back({"omega", "omega", "omega"});
            break;
        }
        t.stages.push_back(row);
    }
    return t;
}

// Lists each instrument once, in order of first use, so no folder is generated twice. choir and
// guitar are added even if no character has them.
std::vector<std::string> Tables::instruments() const {
    std::vector<std::string> out;
    for (const CharacterRow& c : characters)
        if (std::find(out.begin(), out.end(), c.instrument) == out.end()) out.push_back(c.instrument);
    for (const char* extra : {"choir", "guitar"})
        if (std::find(out.begin(), out.end(), extra) == out.end()) out.push_back(extra);
    return out;
}

// The pointer refers into characters and becomes invalid if that vector is changed; an unknown id
// gives nullptr.
const CharacterRow* Tables::character(const std::string& id) const {
    for (const CharacterRow& c : characters)
        if (c.id == id) return &c;
    return nullptr;
}

uint32_t cellColour(int value) {
    static const uint32_t colours[10] = {0x000000, 0xf02020, 0x20f0f0, 0x20f020, 0xf020f0,
                                         0xf0f020, 0x8020f0, 0xffffff, 0x808080, 0x808080};
    return colours[std::clamp(value, 0, 9)];
}

Pair characterColours(const Tables& t, const std::string& id) {
    const CharacterRow* c = t.character(id);
    if (!c) return {rgb(0xc0c0c0), rgb(0x606080)};
    // A character of one colour (a value given once, or twice) gets a darker
    // second shade of it.
    int a = c->cellA ? c->cellA : c->cellB, b = c->cellB ? c->cellB : c->cellA;
    Pair p{rgb(cellColour(a)), rgb(cellColour(b))};
    if (a == b) p.b = darker(p.a, 0.45f);
    return p;
}

Pair stageColours(const Tables& t, const std::string& stageId) {
    if (t.character(stageId)) return characterColours(t, stageId);
    return {rgb(0xe8e0ff), rgb(0xf02020)}; // the final stage: pale light and red
}

} // namespace datagen
