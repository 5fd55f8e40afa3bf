/*
 * Tests the loaders that read rows of quoted, comma-separated fields from a text file into the
 * globals g_characterTable and g_stageTable. A typical test builds the bytes with charFile or
 * stageFile, writes them into a TempDir, loads them and checks the rows directly or through
 * findCharacter and findStage. The character file supplies rows 0 to 13, while rows 14 and 15 are
 * built in; the stage file supplies all 16 rows. The tables outlive a test, so each lookup test
 * loads its own file first.
 */
#include "battle/character_table.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// A character row as the file spells it.
std::string charRow(const std::string& name, const std::string& id, const std::string& instrument,
                    const std::string& number) {
    // The number is passed as text and written without quotes, so a test can also put in a bad one
    // such as "-3".
    return "\"" + name + "\",\"" + id + "\",\"" + instrument + "\"," + number + "\r\n";
}

// 14 well-formed rows, "c0".."c13", with the given text in place of row `at`.
std::string charFile(int at = -1, const std::string& row = {}) {
    std::string s;
    // With `at` = -1 no row is replaced. An empty replacement removes the row: charFile(13, "")
    // leaves rows 0 to 12.
    for (int i = 0; i < kCharacterFileRows; ++i)
        s += i == at ? row : charRow("Name" + std::to_string(i), "c" + std::to_string(i), "inst", "12");
    return s;
}

std::string stageFile(int rows = kStageRows) {
    std::string s;
    for (int i = 0; i < rows; ++i) {
        std::string n = std::to_string(i);
        // The fields are id, picture and thumbnail, in that order.
        s += "\"s" + n + "\",\"pic" + n + "\",\"th" + n + "\"\r\n";
    }
    return s;
}

// `a` and `b` are the tens and units digits expected from the number at the end of the row.
struct CharRowCase {
    const char* what;
    std::string row; // the text of row 3
    std::string name, id, instrument;
    int a, b;
    // Makes googletest print the case name; without it, a failure would show the struct as raw
    // bytes.
    friend void PrintTo(const CharRowCase& c, std::ostream* os) { *os << c.what; }
};

class CharacterRow : public ::testing::TestWithParam<CharRowCase> {};

TEST_P(CharacterRow, ReadsTheFieldsAndTheCellNumber) {
    const auto& c = GetParam();
    TempDir dir;
    // Row 3 has rows after it, so a reader that loses its place there also spoils rows 4 and 13.
    dir.write("char.txt", charFile(3, c.row));
    std::string why;
    ASSERT_TRUE(loadCharacterTable(&why, dir.file("char.txt"))) << why;
    const CcharacterRecord& r = g_characterTable[3];
    EXPECT_EQ(r.displayName, c.name);
    EXPECT_EQ(r.id, c.id);
    EXPECT_EQ(r.instrument, c.instrument);
    EXPECT_EQ(r.cellValueA, c.a);
    EXPECT_EQ(r.cellValueB, c.b);
    // The rows after it are not shifted.
    EXPECT_EQ(g_characterTable[4].id, "c4");
    EXPECT_EQ(g_characterTable[13].id, "c13");
}

// The number is split into digits: 25 gives 2 and 5, 7 gives 0 and 7. A field with nothing before
// its comma reads as empty, and bytes ahead of an opening quote are skipped.
INSTANTIATE_TEST_SUITE_P(
    Cases, CharacterRow,
    ::testing::Values(CharRowCase{"TensAndUnits", charRow("Ann", "ann", "harp", "25"), "Ann", "ann", "harp", 2, 5},
                      CharRowCase{"OneDigit", charRow("Ann", "ann", "harp", "7"), "Ann", "ann", "harp", 0, 7},
                      CharRowCase{"EmptyQuoted", charRow("", "ann", "", "30"), "", "ann", "", 3, 0},
                      CharRowCase{"MissingBeforeComma", ",\"ann\",\"harp\",56\r\n", "", "ann", "harp", 5, 6},
                      // Shift-JIS with a trail byte that is a backslash: no escapes.
                      CharRowCase{"ShiftJis", charRow("\x83\x5c\x83\x89", "ann", "\x82\xa0", "14"),
                                  "\x83\x5c\x83\x89", "ann", "\x82\xa0", 1, 4},
                      CharRowCase{"BytesBeforeQuoteSkipped", "  x\"Ann\", \"ann\",\"harp\",99\r\n", "Ann", "ann",
                                  "harp", 9, 9}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(CharacterTable, BuiltInRowsWhateverTheFileHolds) {
    TempDir dir;
    // 16 rows in the file: the last two are never read.
    std::string s = charFile();
    // These rows reuse the built-in ids in swapped places with another instrument, so "kazoo"
    // would show up below if they were read.
    s += charRow("Imp", "stillalive", "kazoo", "77") + charRow("Imp2", "lene", "kazoo", "88");
    dir.write("char.txt", s);
    ASSERT_TRUE(loadCharacterTable(nullptr, dir.file("char.txt")));
    const CcharacterRecord& a = g_characterTable[14];
    const CcharacterRecord& b = g_characterTable[15];
    EXPECT_EQ(a.id, "stillalive");
    EXPECT_EQ(a.displayName, "S.Alive");
    EXPECT_EQ(a.instrument, "choir");
    EXPECT_EQ(a.cellValueA * 10 + a.cellValueB, 23);
    EXPECT_EQ(b.id, "lene");
    EXPECT_EQ(b.displayName, "Lene");
    EXPECT_EQ(b.instrument, "choir");
    EXPECT_EQ(b.cellValueA * 10 + b.cellValueB, 15);
}

TEST(CharacterTable, FinalNumberEndedByTheEndOfTheFileIsComplete) {
    TempDir dir;
    std::string s = charFile();
    // Dropping the two bytes of "\r\n" leaves the digits as the last bytes of the file.
    s.resize(s.size() - 2); // no line end after the last "12"
    dir.write("char.txt", s);
    std::string why;
    ASSERT_TRUE(loadCharacterTable(&why, dir.file("char.txt"))) << why;
    EXPECT_EQ(g_characterTable[13].cellValueA, 1);
    EXPECT_EQ(g_characterTable[13].cellValueB, 2);
}

TEST(CharacterTable, FindCharacterFallsBackOnRowSix) {
    TempDir dir;
    dir.write("char.txt", charFile());
    ASSERT_TRUE(loadCharacterTable(nullptr, dir.file("char.txt")));
    // Compares addresses: the result points into the table itself. Unknown ids give row 6, not
    // null, which is why the last check can dereference the result directly.
    EXPECT_EQ(findCharacter("c3"), &g_characterTable[3]);
    EXPECT_EQ(findCharacter("stillalive"), &g_characterTable[14]);
    EXPECT_EQ(findCharacter("lene"), &g_characterTable[15]);
    EXPECT_EQ(findCharacter("asd"), &g_characterTable[6]);
    EXPECT_EQ(findCharacter("C3"), &g_characterTable[6]); // exact bytes
    EXPECT_EQ(findCharacter("c3 "), &g_characterTable[6]);
    EXPECT_EQ(findCharacter(""), &g_characterTable[6]);
    // An unknown id plays with row 6's instrument.
    EXPECT_EQ(findCharacter("nobody")->instrument, g_characterTable[6].instrument);
}

TEST(StageTable, ReadsSixteenRowsAndFindStageFallsBackOnZero) {
    TempDir dir;
    std::string s = stageFile();
    s += "\"extra\",\"x\",\"y\"\r\n"; // a 17th row is never read
    dir.write("stages.txt", s);
    std::string why;
    ASSERT_TRUE(loadStageTable(&why, dir.file("stages.txt"))) << why;
    EXPECT_EQ(g_stageTable[0].id, "s0");
    EXPECT_EQ(g_stageTable[15].id, "s15");
    EXPECT_EQ(g_stageTable[15].picture, "pic15");
    EXPECT_EQ(g_stageTable[15].thumbnail, "th15");
    // The result is a row index. 0 means both the first stage and an unknown id, so a caller can't
    // tell the two apart from it.
    EXPECT_EQ(findStage("s9"), 9);
    EXPECT_EQ(findStage("s15"), 15);
    EXPECT_EQ(findStage("extra"), 0);
    EXPECT_EQ(findStage("S9"), 0);
    EXPECT_EQ(findStage(""), 0);
}

TEST(StageTable, FirstOfTwoEqualIdsWins) {
    TempDir dir;
    // The 16 rows read are s0 to s4, the second s2, and s0 to s9 of the next block; the rest is
    // left over. So s2 stands in rows 2, 5 and 8, and the search has to return the lowest.
    std::string s = stageFile(5) + "\"s2\",\"other\",\"other\"\r\n" + stageFile(16);
    dir.write("stages.txt", s);
    ASSERT_TRUE(loadStageTable(nullptr, dir.file("stages.txt")));
    EXPECT_EQ(findStage("s2"), 2);
    // The repeated id still takes up its row, so the rows after it keep their file positions.
    EXPECT_EQ(g_stageTable[5].picture, "other");
}

struct BrokenCase {
    const char* what;
    bool characters; // which table
    std::string bytes;
    std::string mustSay; // part of the message besides the file name
    friend void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.what; }
};

class BrokenTable : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenTable, IsAStartUpErrorNamingFileAndRow) {
    const auto& c = GetParam();
    TempDir dir;
    const std::string path = dir.file(c.characters ? "char.txt" : "stages.txt");
    dir.write(c.characters ? "char.txt" : "stages.txt", c.bytes);
    std::string why;
    // Both loaders take the same arguments, so one flag picks the file name and the loader
    // together.
    bool ok = c.characters ? loadCharacterTable(&why, path) : loadStageTable(&why, path);
    EXPECT_FALSE(ok);
    // Only the path and the row are searched for, so the rest of the message can be reworded
    // freely.
    EXPECT_NE(why.find(path), std::string::npos) << why;
    EXPECT_NE(why.find(c.mustSay), std::string::npos) << why;
}

// `dropFromEnd` must not exceed the length, or the unsigned subtraction wraps and resize throws.
// The string is a copy, so the caller's text stays whole.
std::string cut(std::string s, size_t dropFromEnd) {
    s.resize(s.size() - dropFromEnd);
    return s;
}

// Rows count from 0, so a file with rows 0 to 12 fails at row 13. The last character row ends in
// "inst",12 and a line end: cutting 4 bytes takes the number, 5 the comma too, 7 also the quote
// and the t. The last stage row ends in "th15" and a line end: 3 bytes take the closing quote, 8
// the whole field. Numbers outside 0 to 99 are refused, as they don't fit two digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenTable,
    ::testing::Values(
        BrokenCase{"Empty", true, "", "row 0"},
        BrokenCase{"ThirteenRows", true, charFile(13, ""), "row 13"},
        BrokenCase{"NumberMissingAtEnd", true, cut(charFile(), 4), "row 13"},  // ends after the comma
        BrokenCase{"CommaMissingAtEnd", true, cut(charFile(), 5), "row 13"},   // ends after the quote
        BrokenCase{"InsideLastField", true, cut(charFile(), 7), "row 13"},     // an open quote
        BrokenCase{"MissingFieldShiftsRows", true, charFile(2, "\"a\",\"b\",12\r\n"), "row 2"},
        BrokenCase{"NumberTooLarge", true, charFile(4, charRow("a", "b", "c", "100")), "row 4"},
        BrokenCase{"NumberNegative", true, charFile(5, charRow("a", "b", "c", "-3")), "row 5"},
        BrokenCase{"StagesEmpty", false, "", "row 0"},
        BrokenCase{"FifteenStages", false, stageFile(15), "row 15"},
        BrokenCase{"StageOpenQuote", false, cut(stageFile(), 3), "row 15"},
        BrokenCase{"StageLastFieldMissing", false, cut(stageFile(), 8), "row 15"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(StageTable, LastFieldClosedAtTheEndOfTheFileIsComplete) {
    TempDir dir;
    // Two bytes are just the line end, so the closing quote stays. The StageOpenQuote case cuts
    // one byte more and must fail.
    dir.write("stages.txt", cut(stageFile(), 2));
    std::string why;
    EXPECT_TRUE(loadStageTable(&why, dir.file("stages.txt"))) << why;
    EXPECT_EQ(g_stageTable[15].thumbnail, "th15");
}

TEST(Tables, MissingFilesAreErrors) {
    // Nothing is written into the directory, so both loads fail at opening the file.
    TempDir dir;
    std::string why;
    EXPECT_FALSE(loadCharacterTable(&why, dir.file("char.txt")));
    EXPECT_NE(why.find(dir.file("char.txt")), std::string::npos) << why;
    EXPECT_FALSE(loadStageTable(&why, dir.file("stages.txt")));
    EXPECT_NE(why.find(dir.file("stages.txt")), std::string::npos) << why;
    // The built-in rows are there even so.
    EXPECT_EQ(g_characterTable[14].id, "stillalive");
}

TEST(Tables, LongFieldIsCutAndTheRowsStayInStep) {
    TempDir dir;
    dir.write("char.txt", charFile(0, charRow(std::string(9000, 'n'), "long", "inst", "34")));
    std::string why;
    ASSERT_TRUE(loadCharacterTable(&why, dir.file("char.txt"))) << why;
    // The first 8191 bytes are kept and the other 809 dropped up to the closing quote. If they
    // were left unread, they would run into the id, and the rows after it would shift.
    EXPECT_EQ(g_characterTable[0].displayName, std::string(8191, 'n'));
    EXPECT_EQ(g_characterTable[0].id, "long");
    EXPECT_EQ(g_characterTable[0].cellValueA, 3);
    EXPECT_EQ(g_characterTable[1].id, "c1");
}

} // namespace
