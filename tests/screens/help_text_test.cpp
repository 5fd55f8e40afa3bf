// Help lines and win quotes: the readers, the table lookups, our own data
// files and the scripts built from quotes.
#include "screens/free_battle.h"
#include "screens/help_text.h"
#include "screens/title_menu.h"
#include "battle/talk_system.h"
#include "media/glyph_text.h"
#include "platform/gfx_recording.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

std::string dataDir() { return std::getenv("DZ_DATA_DIR"); }

// A quotes file whose field in row r, column c (1..14) reads "r:c".
std::string numberedQuotes() {
    std::string s;
    for (int r = 0; r <= 14; ++r) {
        for (int c = 0; c <= 14; ++c) {
            if (c) s += ",";
            s += r == 0 ? "\"Name" + std::to_string(c) + "\"" : c == 0 ? "\"Row\"" : "\"" + std::to_string(r) + ":" + std::to_string(c) + "\"";
        }
        s += "\r\n";
    }
    return s;
}

TEST(HelpText, LinesEndAtLineFeedsAndKeepCarriageReturns) {
    TempDir dir;
    dir.write("help.txt", "zero\r\none\n\ntwo\r\nunfinished");
    ChelpText help;
    help.loadFiles(dir.file("help.txt"), dir.file("none.csv"), false);
    // The last piece has no line feed after it and is dropped, while the empty line between two
    // line feeds counts.
    ASSERT_EQ(help.lines.size(), 4u);
    EXPECT_EQ(help.lines[0], "zero\r");
    EXPECT_EQ(help.lines[1], "one");
    EXPECT_EQ(help.lines[2], "");
    EXPECT_EQ(help.lines[3], "two\r");
}

TEST(HelpText, QuotesSkipTheHeadingsAndMapRowsToQuoteIndices) {
    TempDir dir;
    dir.write("quotes.csv", numberedQuotes());
    ChelpText help;
    help.loadFiles(dir.file("none.txt"), dir.file("quotes.csv"), false);
    EXPECT_EQ(help.quote(0, 0), "1:1");
    // Table indices start at 0 and the numbers in the file at 1, so row 13, column 2 reads "14:3".
    EXPECT_EQ(help.quote(13, 2), "14:3");
    // Row 14 is one past the last and gives an empty text.
    EXPECT_EQ(help.quote(14, 0), "");
    // row 6 speaks as quote index 0, row 0 is answered as index 12
    EXPECT_EQ(help.quoteFor(0, 6), help.quotes[0][12]);
    EXPECT_EQ(help.quoteFor(0, 6), "1:13");
    // Goes through all 196 pairs. The speaker picks the row and the opponent the column, the
    // reverse of the order of the arguments.
    for (int speaker = 0; speaker < 14; ++speaker)
        for (int opponent = 0; opponent < 14; ++opponent)
            EXPECT_EQ(help.quoteFor(opponent, speaker),
                      std::to_string(g_quoteIndexOfCharacter[speaker] + 1) + ":" +
                          std::to_string(g_quoteIndexOfCharacter[opponent] + 1));
}

TEST(HelpText, MissingFilesLeaveEmptyTablesThatDrawNothing) {
    platform::gfx::RecordingDevice& rec = g_graphics.useRecordingDevice();
    ChelpText help;
    // Old contents are put in first, to show that loading missing files empties the tables and
    // does not just leave them.
    help.lines.push_back("old");
    help.quotes[3][4] = "old";
    help.loadFiles("no/such/help.txt", "no/such/quotes.csv", false);
    EXPECT_TRUE(help.lines.empty());
    EXPECT_EQ(help.quote(3, 4), "");
    help.show(0); // no such line: nothing changes
    EXPECT_EQ(help.currentLine, 0);
    std::vector<TextDrawRecord> log;
    setTextDrawLog(&log);
    // Twenty draws are more than a whole fade needs, so alpha reaches 255 although no text is
    // drawn.
    for (int i = 0; i < 20; ++i) help.draw();
    setTextDrawLog(nullptr);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(help.alpha, 255);
    EXPECT_TRUE(rec.draws.empty());
    // The graphics object is shared by the tests, so the recording device must not stay behind for
    // the next one.
    g_graphics.shutdown();
}

TEST(HelpText, ANewLineFadesInAndTheShownOneDoesNotRestart) {
    g_graphics.useRecordingDevice();
    TempDir dir;
    std::string lines;
    for (int i = 0; i < 8; ++i) lines += "line " + std::to_string(i) + "\r\n";
    dir.write("help.txt", lines);
    ChelpText help;
    help.loadFiles(dir.file("help.txt"), dir.file("none.csv"), true);
    help.show(5);
    std::vector<TextDrawRecord> log;
    setTextDrawLog(&log);
    for (int i = 0; i < 17; ++i) help.draw();
    setTextDrawLog(nullptr);
    // Each draw logs two texts, a black one first and the white one over it, so 17 draws give 34
    // entries.
    ASSERT_EQ(log.size(), 34u);
    EXPECT_EQ(log[1].text, "line 5\r");
    EXPECT_EQ(log[1].colour, 15u << 24 | 0xFFFFFFu);
    // The black copy has half the alpha of the white one: 15 / 2 = 7.
    EXPECT_EQ(log[0].colour, 7u << 24);
    // The white text of the last draw; 17 steps of 15 make exactly 255.
    EXPECT_EQ(log[33].colour, 0xFFFFFFFFu);
    EXPECT_EQ(log[1].face, kFaceMalgunGothic);
    EXPECT_EQ(log[1].x, 320);
    EXPECT_EQ(log[1].y, 456);
    // Showing the line that is already up must not start the fade again, while another line starts
    // it from 0.
    help.show(5);
    EXPECT_EQ(help.alpha, 255);
    help.show(6);
    EXPECT_EQ(help.alpha, 0);
    help.show(8); // past the end
    EXPECT_EQ(help.currentLine, 6);
    g_graphics.shutdown();
}

TEST(GameData, EveryLanguageHasEveryHelpLine) {
    for (const char* lang : {"English", "Japanese", "Korean"}) {
        ChelpText help;
        help.loadFiles(dataDir() + "/etc/" + lang + "/help.txt", "none", false);
        ASSERT_GE(help.lines.size(), 25u) << lang;
        for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 18, 19, 20, 21, 22, 23, 24}) {
            std::string l = help.lines[size_t(i)];
            // A blank line still holds its carriage return, so a length of 1 means there is no
            // text.
            EXPECT_GT(l.size(), 1u) << lang << " line " << i;
            EXPECT_EQ(l.back(), '\r') << lang << " line " << i;
        }
    }
    // Installed in the game's code pages: Japanese two-byte characters start
    // with lead bytes of Shift-JIS, not of UTF-8's three-byte form.
    ChelpText ja;
    ja.loadFiles(dataDir() + "/etc/Japanese/help.txt", "none", false);
    // char may be signed, and a byte such as 0x83 would then compare as a negative number.
    const uint8_t lead = uint8_t(ja.lines[0][0]);
    EXPECT_TRUE((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xEF)) << int(lead);
    // 0xE3 also lies in the second Shift-JIS range above, so kana in UTF-8 would pass without this
    // check.
    EXPECT_NE(lead, 0xE3); // UTF-8 lead of kana
}

TEST(GameData, EveryQuoteIsThereAndPlain) {
    ChelpText help;
    help.loadFiles("none", dataDir() + "/etc/japanese/quotes.csv", false);
    for (int r = 0; r < 14; ++r)
        for (int c = 0; c < 14; ++c) {
            const std::string& q = help.quotes[r][c];
            EXPECT_FALSE(q.empty()) << r << "," << c;
            // Quotes are put into talk scripts, where # begins lines such as #END.
            EXPECT_EQ(q.find_first_of(";#"), std::string::npos) << q;
            // the only backslash is the script's line break
            for (size_t i = q.find('\\'); i != std::string::npos; i = q.find('\\', i + 2))
                EXPECT_EQ(q[i + 1], 'n') << q;
            // the heading names are not kept
            EXPECT_NE(q, "Kestrel");
        }
}

// Plays a script section until it ends and gives the speaker's last line.
std::string playedLine(const std::string& script, const std::string& label, int speaker) {
    CtalkSystemSolo talk;
    talk.reset();
    talk.setScript(script, "stigma", "nISq");
    EXPECT_TRUE(talk.jumpToLabel(label));
    talk.autoMode = true;
    // The limit turns a script that never ends into a failed check below instead of a hang.
    for (int i = 0; i < 20000 && talk.step() == CtalkSystem::kRunning; ++i) {
        if (!talk.typing) talk.typing = true; // stands for the click the quote waits for
    }
    EXPECT_TRUE(talk.finished) << label;
    // The speaker must have said something by now, since back() needs at least one line.
    std::string line = talk.speakers[speaker].lines.back();
    while (!line.empty() && line.back() == '\n') line.pop_back(); // the script's own line end
    return line;
}

TEST(QuoteScripts, LongQuotesKeepTheirEnd) {
    // Far longer than a normal quote, with a marker letter added at its end, so a quote cut short
    // anywhere loses the letter and fails.
    const std::string longQuote(1500, 'x');
    const std::string script = freeBattleWinScript("stigma", "nISq", longQuote + "A", "short B");
    EXPECT_NE(script.find(longQuote + "A\\q\n#END\n"), std::string::npos);
    // Only the end is compared, since the line may hold other text before the quote. Section WIN1P
    // is spoken by speaker 0 and WIN2P by speaker 1.
    EXPECT_TRUE(playedLine(script, "WIN1P", 0).ends_with(longQuote + "A"));
    EXPECT_TRUE(playedLine(script, "WIN2P", 1).ends_with("short B"));
    const std::string test = talkTestScript(longQuote + "Z");
    // Unlike the win script, this one ends without a line feed after #END; the eight characters
    // run from the marker to the D.
    EXPECT_EQ(test.substr(test.size() - 8), "Z\\q\n#END");
    EXPECT_TRUE(playedLine(test, "TEST", 0).ends_with(longQuote + "Z"));
}

} // namespace
