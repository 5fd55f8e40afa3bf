/*
 * Checks how CfileGuard and readQuotedField take numbers, quoted fields and raw bytes out of a
 * file. Tests with input write it to a temporary directory, open a guard on that path and read in
 * sequence, so an expected value depends on where the read before it stopped. End of file,
 * overlong input, CR LF handling and a path that cannot be opened are pinned as ordinary results,
 * not as errors.
 */
#include "media/file_guard.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

struct ReadIntCase {
    std::string bytes;
    // A pair holds the stored number and readInt's return value, which is true when a comma ended
    // the number. In "7\r\n8" the CR and the LF each end one, so a 0 is read between 7 and 8.
    std::vector<std::pair<int, bool>> expected;
};

class ReadInt : public ::testing::TestWithParam<ReadIntCase> {};

TEST_P(ReadInt, ReadsNumbersUpToCommaOrLineEnd) {
    TempDir dir;
    dir.write("t", GetParam().bytes);
    CfileGuard f(dir.file("t"));
    ASSERT_TRUE(f.isOpen());
    for (auto [value, comma] : GetParam().expected) {
        // No case expects -999, so a readInt that left v untouched at the end of the file would
        // fail here.
        int v = -999;
        EXPECT_EQ(f.readInt(v), comma);
        EXPECT_EQ(v, value);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadInt,
                         ::testing::Values(ReadIntCase{"12,34\n", {{12, true}, {34, false}}},
                                           ReadIntCase{"-5\n", {{-5, false}}},
                                           ReadIntCase{"5-\n", {{-5, false}}},      // a minus anywhere
                                           ReadIntCase{"7\r\n8", {{7, false}, {0, false}, {8, false}}},
                                           ReadIntCase{"", {{0, false}}},           // end of file
                                           ReadIntCase{",", {{0, true}}}),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

struct FieldCase {
    std::string bytes;
    std::vector<std::string> fields;
};

class QuotedField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(QuotedField, ReadsFieldsInOrder) {
    TempDir dir;
    dir.write("t", GetParam().bytes);
    CfileGuard f(dir.file("t"));
    for (const auto& expected : GetParam().fields) EXPECT_EQ(std::string(readQuotedField(f)), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QuotedField,
    ::testing::Values(FieldCase{",\"x\"", {"", "x"}},                       // a comma before the quote
                      FieldCase{"\"a\",\"b\"\r\n\"c\"", {"a", "b", "c"}},
                      FieldCase{"\"\",\"z\"", {"", "z"}},                   // an empty quoted field
                      FieldCase{"\"open", {"open", ""}},                    // the end of the file ends a field
                      FieldCase{"\"\x93\xfa\x96\x7b\"", {"\x93\xfa\x96\x7b"}}, // bytes as they stand
                      FieldCase{"", {""}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(QuotedFieldBound, LongFieldIsCutAndTheRestSkipped) {
    TempDir dir;
    std::string longField(10000, 'q');
    dir.write("t", "\"" + longField + "\",\"next\"");
    CfileGuard f(dir.file("t"));
    std::string first = readQuotedField(f);
    // Of the 10000 bytes 8191 are kept. The other 1809 must be consumed too, or the next call
    // would return more of the same field instead of "next".
    EXPECT_EQ(first.size(), 8191u);
    EXPECT_EQ(first, std::string(8191, 'q'));
    EXPECT_EQ(std::string(readQuotedField(f)), "next");
}

TEST(CfileGuardModes, TextModeTurnsCrLfIntoLf) {
    TempDir dir;
    dir.write("t", "a\r\nb\rc\r\n");
    CfileGuard text(dir.file("t"), true), binary(dir.file("t"), false);
    std::string t, b;
    for (int c; (c = text.getByte()) >= 0;) t += char(c);
    for (int c; (c = binary.getByte()) >= 0;) b += char(c);
    EXPECT_EQ(t, "a\nb\rc\n");
    EXPECT_EQ(b, "a\r\nb\rc\r\n");
}

TEST(QuotedFieldComplete, TellsAWholeFieldFromOneCutOffByTheEnd) {
    struct Case {
        std::string bytes;
        bool complete;
    };
    for (const Case& c : {Case{"\"a\"", true}, Case{"\"a\",", true}, Case{",", true}, Case{"", false},
                          Case{"  ", false}, Case{"\"open", false}, Case{"\"", false}}) {
        TempDir dir;
        dir.write("t", c.bytes);
        CfileGuard f(dir.file("t"));
        // Starts as the opposite of the expected answer, so the check fails if readQuotedField
        // does not write the flag.
        bool complete = !c.complete;
        readQuotedField(f, &complete);
        EXPECT_EQ(complete, c.complete) << "bytes: " << c.bytes;
    }
}

TEST(CfileGuardModes, MissingFileReadsNothing) {
    CfileGuard f("no/such/file");
    EXPECT_FALSE(f.isOpen());
    EXPECT_EQ(f.getByte(), -1);
    EXPECT_EQ(std::string(readQuotedField(f)), "");
}

} // namespace

TEST(ReadIntBound, AVeryLongNumberWrapsInsteadOfOverflowing) {
    TempDir dir;
    dir.write("t", "99999999999\n");
    CfileGuard f(dir.file("t"));
    int v = 0;
    EXPECT_FALSE(f.readInt(v));
    // The value is kept modulo 2^32: 99999999999 less 23 times 4294967296 is 1215752191, which
    // still fits a positive int32_t.
    EXPECT_EQ(v, int32_t(uint32_t(99999999999ULL & 0xffffffffULL)));
}
