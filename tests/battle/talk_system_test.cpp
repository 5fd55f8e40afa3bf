/*
 * Plays short scripts through CtalkSystem one frame at a time and checks the typed text, the
 * waits, the step() results and the box positions. The fixture puts a script under the label T,
 * jumps there and opens the boxes; its step() then feeds mouse clicks through the global g_input,
 * and the tests look at the player's public fields. Order matters in that staging: a jump resets
 * mode, speed, counter and text, so settings made before it are lost. Nothing is drawn here;
 * fetchLine and boxOffset are called directly.
 */
#include "battle/talk_system.h"

#include "battle/character_table.h"
#include "media/input_state.h"

#include "tests/support/temp_dir.h"
#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Shift-JIS marks the player pauses at.
const std::string kFullStop = "\x81\x42";
const std::string kComma = "\x81\x41";
const std::string kQuestion = "\x81\x48";
const std::string kExclaim = "\x81\x49";
const std::string kA = "\x82\xa0"; // an ordinary two-byte character

enum Click { kNone, kLeft, kRight };

class Talk : public ::testing::Test {
protected:
    void SetUp() override {
        g_input.reset();
        g_characterTable[2] = {"ann", "Ann", "harp", 1, 2};
        g_characterTable[3] = {"bob", "Bob", "harp", 3, 4};
        // This row serves an id that the table does not hold, such as "nobody" below.
        g_characterTable[kFallbackCharacterRow] = {"six", "Sixth", "piano", 5, 6};
    }
    void TearDown() override { g_input.reset(); }

    // One frame, with a button pressed in this frame when asked.
    int step(Click click = kNone) {
        // A hold count of 1 stands for a button that went down in this frame. It is cleared after
        // the step, so a click lasts one frame.
        g_input.hold[kMouseLeft] = click == kLeft ? 1 : 0;
        g_input.hold[kMouseRight] = click == kRight ? 1 : 0;
        int r = talk.step();
        g_input.hold[kMouseLeft] = g_input.hold[kMouseRight] = 0;
        return r;
    }
    int steps(int n) {
        int r = 0;
        for (int i = 0; i < n; ++i) r = step();
        return r;
    }
    // Plays `script` from "#T" with the boxes already open.
    void play(const std::string& body, bool automatic = false) {
        talk.setScript("#T\n" + body, "", "");
        ASSERT_TRUE(talk.jumpToLabel("T"));
        // These follow the jump because it switches automatic mode off and sets the counter to 90,
        // with the boxes shut.
        talk.autoMode = automatic;
        talk.boxCounter = 0;
    }
    // Steps until the current line reads `text`; the number of steps, or -1.
    int stepsUntil(const std::function<bool()>& done, int limit = 500) {
        for (int i = 1; i <= limit; ++i) {
            step();
            if (done()) return i;
        }
        return -1;
    }
    std::string line(int k) const { return talk.speakers[k].lines.back(); }

    CtalkSystem talk;
};

TEST_F(Talk, ConstructedClosedAndEmpty) {
    EXPECT_EQ(talk.boxCounter, 90);
    EXPECT_TRUE(talk.typing);
    EXPECT_EQ(talk.framesPerChar, 1);
    EXPECT_TRUE(talk.script.empty());
    EXPECT_EQ(talk.speakers[0].lines.size(), 1u);
    EXPECT_EQ(talk.speakers[1].lines.size(), 1u);
}

TEST_F(Talk, EmptyScriptReportsClosedAtOnce) {
    EXPECT_EQ(step(), CtalkSystem::kClosed);
    // loadScript returns true on failure, so this expects the load to fail; the script stays
    // empty.
    EXPECT_FALSE(talk.loadScript("no/such/script.txt") == false);
    EXPECT_EQ(step(), CtalkSystem::kClosed);
}

TEST_F(Talk, TypesOneCharacterThenWaitsFramesPerChar) {
    // \s03 takes a step of its own; then three frames between characters.
    play("\\s03abc");
    std::vector<int> at;
    for (int i = 1; i <= 12; ++i) {
        size_t before = line(0).size();
        step();
        if (line(0).size() != before) at.push_back(i);
    }
    // Step 1 reads \s03, step 2 types a, steps 3 to 5 wait, step 6 types b, and c follows at 10.
    EXPECT_EQ(at, (std::vector<int>{2, 6, 10}));
    EXPECT_EQ(line(0), "abc");
}

TEST_F(Talk, FullStopStopsUntilALeftClickInNormalMode) {
    play(kA + kFullStop + "b");
    // Step 1 types the character, step 2 is its wait frame, step 3 types the full stop and halts.
    EXPECT_EQ(stepsUntil([&] { return !talk.typing; }), 3);
    EXPECT_EQ(line(0), kA + kFullStop);
    steps(30);
    EXPECT_EQ(line(0), kA + kFullStop);
    step(kLeft);
    EXPECT_TRUE(talk.typing);
    step();
    EXPECT_EQ(line(0), kA + kFullStop + "b");
}

TEST_F(Talk, FullStopWaitsInAutomaticMode) {
    play(kFullStop + "b", true);
    step();
    EXPECT_TRUE(talk.typing);
    // The usual wait of 1 plus 18 for the full stop: 19 waiting steps, then b on the 20th.
    EXPECT_EQ(talk.wait, 1 + 18);
    EXPECT_EQ(stepsUntil([&] { return line(0).back() == 'b'; }), 20);
}

TEST_F(Talk, QuestionThenExclamationPausesOnlyAfterTheSecond) {
    play(kQuestion + kExclaim + "z");
    step();
    EXPECT_EQ(line(0), kQuestion);
    EXPECT_TRUE(talk.typing);
    // The question mark looks ahead: with an exclamation mark next, typing goes on, so one wait
    // frame passes before the second mark is typed and halts it.
    steps(2);
    EXPECT_EQ(line(0), kQuestion + kExclaim);
    EXPECT_FALSE(talk.typing);
}

TEST_F(Talk, CommaAndEllipsisAddSixFrames) {
    for (const std::string& mark : {kComma, std::string("\x81\x63")}) {
        // Each play replaces the script and its jump empties the boxes, so one player serves both
        // marks. The wait of 7 puts z on the 8th step.
        play(mark + "z");
        step();
        EXPECT_EQ(talk.wait, 1 + 6);
        EXPECT_EQ(stepsUntil([&] { return line(0).back() == 'z'; }), 8);
    }
}

TEST_F(Talk, LeftClickCompletesTheTextUpToTheNextStopInTheSameFrame) {
    play("abc" + kA + "de\\qfg");
    step();
    EXPECT_EQ(line(0), "a");
    // All text up to \q is typed within this one step, without the waits between characters.
    // Reaching the stop clears fastForward, so what follows comes at the normal pace.
    step(kLeft);
    EXPECT_EQ(line(0), "abc" + kA + "de");
    EXPECT_FALSE(talk.typing);
    EXPECT_FALSE(talk.fastForward);
    step(kLeft); // goes on typing from the next frame
    EXPECT_EQ(line(0), "abc" + kA + "de");
    step();
    EXPECT_EQ(line(0), "abc" + kA + "def");
}

TEST_F(Talk, ClicksWaitForTheBoxesToOpen) {
    talk.setScript("#T\nabcdef\\q", "", "");
    talk.jumpToLabel("T");
    step(kLeft); // boxes still sliding in: typing goes on at its pace
    EXPECT_EQ(line(0), "a");
    // A stop while sliding needs a click after the boxes are open.
    play("a\\qb");
    // Three steps are too few for the counter to reach 0, so typing has halted at \q but the click
    // below is not taken.
    talk.boxCounter = 10;
    steps(3);
    EXPECT_FALSE(talk.typing);
    step(kLeft);
    EXPECT_FALSE(talk.typing);
}

TEST_F(Talk, LeftClickDoesNotHurryAutomaticMode) {
    play("abc\\q", true);
    step();
    step(kLeft);
    EXPECT_EQ(line(0), "a");
}

struct RightClickCase {
    bool automatic;
    bool waiting; // waiting for a left click when the right click comes
    friend void PrintTo(const RightClickCase& c, std::ostream* os) {
        *os << (c.automatic ? "auto" : "normal") << (c.waiting ? "-waiting" : "-typing");
    }
};

class TalkRightClick : public Talk, public ::testing::WithParamInterface<RightClickCase> {};

TEST_P(TalkRightClick, EndsTheSectionInEveryMode) {
    // The five steps go to a, a wait, b, a wait, and then \q or c. Automatic mode halts at \q too,
    // though it merely waits at a full stop.
    play(GetParam().waiting ? "ab\\qcd#END" : "abcdefgh#END", GetParam().automatic);
    steps(5);
    EXPECT_EQ(talk.typing, !GetParam().waiting);
    const std::string before = line(0);
    // The frame of the click still reports running; closing starts with the next step, from
    // counter 0.
    EXPECT_EQ(step(kRight), CtalkSystem::kRunning);
    EXPECT_TRUE(talk.finished);
    EXPECT_EQ(talk.boxCounter, 0);
    EXPECT_EQ(step(), CtalkSystem::kClosing);
    steps(20);
    EXPECT_EQ(line(0), before) << "the rest of the section is skipped";
}

INSTANTIATE_TEST_SUITE_P(Modes, TalkRightClick,
                         ::testing::Values(RightClickCase{false, false}, RightClickCase{false, true},
                                           RightClickCase{true, false}, RightClickCase{true, true}),
                         [](const auto& info) {
                             return std::string(info.param.automatic ? "auto" : "normal") +
                                    (info.param.waiting ? "_waiting" : "_typing");
                         });

TEST_F(Talk, AfterEndFortyFiveClosingStepsThenClosed) {
    play("a#END\nmore");
    step();
    EXPECT_EQ(step(), CtalkSystem::kRunning); // a wait frame
    EXPECT_EQ(step(), CtalkSystem::kRunning); // "#END"
    ASSERT_TRUE(talk.finished);
    // The counter climbs from 0 to 45 over these steps, and after that kClosed is repeated. "more"
    // is not typed, as nothing behind #END is read.
    for (int i = 1; i <= 45; ++i) ASSERT_EQ(step(), CtalkSystem::kClosing) << "step " << i;
    EXPECT_EQ(talk.boxCounter, 45);
    EXPECT_EQ(step(), CtalkSystem::kClosed);
    EXPECT_EQ(step(), CtalkSystem::kClosed);
    EXPECT_EQ(line(0), "a");
}

TEST_F(Talk, AutomaticModeKeepsReportingClosingAfterTheEnd) {
    play("a#BATTLE", true);
    steps(3);
    ASSERT_TRUE(talk.finished);
    // In automatic mode the counter stays at 0 after the end, so the boxes remain open and kClosed
    // does not come by itself during these 300 steps.
    for (int i = 0; i < 300; ++i) ASSERT_EQ(step(), CtalkSystem::kClosing);
    EXPECT_EQ(talk.boxCounter, 0);
}

TEST_F(Talk, BattleEndsOnlyAsAWholeWord) {
    play("#BATTLEX a#BATTLE b");
    // Step 1 passes over the unknown word #BATTLEX and its blank, step 2 types a, step 3 waits,
    // step 4 ends the section at #BATTLE.
    EXPECT_EQ(stepsUntil([&] { return talk.finished; }), 4);
    EXPECT_EQ(line(0), "a");
}

TEST_F(Talk, ScriptUsedUpReportsClosed) {
    play("ab");
    steps(3);
    // The last character already ends typing. With no #END there is no closing run, so the next
    // step reports closed.
    EXPECT_FALSE(talk.typing);
    EXPECT_EQ(step(), CtalkSystem::kClosed);
}

TEST_F(Talk, MissingLabelPlaysFromTheStart) {
    talk.setScript("xy#A\nz", "", "");
    EXPECT_FALSE(talk.jumpToLabel("B"));
    EXPECT_EQ(talk.readPos, 0);
    talk.boxCounter = 0;
    steps(3);
    EXPECT_EQ(line(0), "xy");
}

TEST_F(Talk, JumpFindsTheLabelAndSkipsOthers) {
    talk.setScript("#ONE\none#END\n#TWO\ntwo#END\n", "", "");
    ASSERT_TRUE(talk.jumpToLabel("TWO"));
    EXPECT_EQ(talk.script.substr(size_t(talk.readPos), 3), "two");
    ASSERT_TRUE(talk.jumpToLabel("ONE"));
    EXPECT_EQ(talk.readPos, 5);
    // A word that runs into the very end loses its last byte.
    talk.setScript("x#AB", "", "");
    // AB at the very end is read as A. The jump to A therefore succeeds, but nothing is left to
    // play behind it.
    EXPECT_FALSE(talk.jumpToLabel("AB"));
    EXPECT_TRUE(talk.jumpToLabel("A"));
    EXPECT_EQ(step(), CtalkSystem::kClosed);
}

TEST_F(Talk, JumpResetsEverythingButScriptAndTitle) {
    talk.setTitle("- Chapter 1 -");
    play("ab");
    talk.autoMode = true;
    talk.framesPerChar = 9;
    steps(2);
    talk.jumpToLabel("T");
    EXPECT_EQ(talk.boxCounter, 90);
    EXPECT_FALSE(talk.autoMode);
    EXPECT_EQ(talk.framesPerChar, 1);
    EXPECT_EQ(talk.frameCount, 0);
    EXPECT_EQ(line(0), "");
    EXPECT_EQ(talk.title, "- Chapter 1 -");
    EXPECT_FALSE(talk.script.empty());
}

TEST_F(Talk, SetScriptReplacesScriptAndIdsAndWaits) {
    talk.boxCounter = 12;
    talk.setScript("new", "ann", "bob");
    EXPECT_EQ(talk.script, "new");
    EXPECT_EQ(talk.speakers[0].id, "ann");
    EXPECT_EQ(talk.speakers[1].id, "bob");
    // A jump clears this wait again, which is why scripts started through play() act on their
    // first step.
    EXPECT_EQ(talk.wait, 45);
    EXPECT_EQ(talk.boxCounter, 12);
    // Setting the ids looks up no names; #SET1P and #SET2P do that when the script reaches them.
    EXPECT_EQ(talk.speakers[0].name, "");
}

TEST_F(Talk, SetSpeakersByTableAndSet2pWaits) {
    play("#SET1P ann\n#SET2P nobody\nx");
    step();
    EXPECT_EQ(talk.speakers[0].id, "ann");
    EXPECT_EQ(talk.speakers[0].name, "Ann");
    step();
    EXPECT_EQ(talk.speakers[1].id, "nobody");
    EXPECT_EQ(talk.speakers[1].name, "Sixth"); // the fallback row's name
    EXPECT_EQ(talk.wait, 45);
    // 45 waiting steps, then x. #SET1P adds no wait, as the very next step handled #SET2P.
    EXPECT_EQ(stepsUntil([&] { return line(0) == "x"; }), 46);
}

TEST_F(Talk, SpeakerSwitches) {
    play("\\1\nab\\2\ncd;\nef;xgh\\iij\\nk\tl");
    steps(100);
    // "\1" and "\2" skip the byte after them, ";" too.
    EXPECT_EQ(talk.speaker, 1);
    // Taking the turn empties a speaker's box: ef replaces ab, and gh replaces cd until \i clears
    // it as well. The second ";" swallows the x, and the tab is dropped.
    EXPECT_EQ(line(0), "ef");
    EXPECT_EQ(line(1), "ij\nkl");
}

TEST_F(Talk, NewPageKeepsTextInTheSpeakersBox) {
    play("\\2\nab\\icd");
    steps(20);
    EXPECT_EQ(line(1), "cd");
    EXPECT_EQ(talk.speakers[1].lines.size(), 1u);
    EXPECT_EQ(line(0), "");
}

TEST_F(Talk, SpeedNeedsTwoDigits) {
    play("\\s12a");
    step();
    EXPECT_EQ(talk.framesPerChar, 12);
    // Without a digit after \s the speed stays at 1, and everything from the x on is typed as
    // text.
    play("\\sx1a");
    steps(10);
    EXPECT_EQ(talk.framesPerChar, 1);
    EXPECT_EQ(line(0), "x1a");
}

// A free-battle result script: ";" hands the box to the second speaker.
TEST_F(Talk, ResultTalkTextLandsInTheWinnersBox) {
    const std::string script = "#WIN1P\n#SET1P ann\n#SET2P bob\n\nWell fought\\q\n#END\n\n"
                               "#WIN2P\n#SET1P ann\n#SET2P bob\n; \nNot bad\\q\n#END\n";
    talk.setScript(script, "ann", "bob");
    ASSERT_TRUE(talk.jumpToLabel("WIN2P"));
    ASSERT_GT(stepsUntil([&] { return !talk.typing; }), 0);
    EXPECT_EQ(talk.speaker, 1);
    // The ";" swallows the blank behind it, but the line break after that is typed, hence the
    // leading newline.
    EXPECT_EQ(line(1), "\nNot bad");
    EXPECT_EQ(line(0), "");
    EXPECT_EQ(talk.speakers[1].name, "Bob");

    ASSERT_TRUE(talk.jumpToLabel("WIN1P"));
    ASSERT_GT(stepsUntil([&] { return !talk.typing; }), 0);
    EXPECT_EQ(talk.speaker, 0);
    EXPECT_EQ(line(0), "\nWell fought");
    EXPECT_EQ(line(1), "");
}

struct CutOffCase {
    const char* what;
    std::string body;
    std::string line0, line1;
    friend void PrintTo(const CutOffCase& c, std::ostream* os) { *os << c.what; }
};

class TalkCutOff : public Talk, public ::testing::WithParamInterface<CutOffCase> {};

// Each script ends inside an item: the player stops there, reads nothing
// beyond the script (the sanitizer build checks) and reports the end.
TEST_P(TalkCutOff, EndsTheScript) {
    const auto& c = GetParam();
    play(c.body);
    int r = 0;
    // A click on every step hurries the typing and resumes after a stop. The limit of 50 keeps a
    // player that fails to close from hanging the test.
    for (int i = 0; i < 50 && r != CtalkSystem::kClosed; ++i) r = step(kLeft);
    EXPECT_EQ(r, CtalkSystem::kClosed);
    EXPECT_EQ(line(0), c.line0);
    EXPECT_EQ(line(1), c.line1);
}

// Half a character is dropped: a lone 0x82 or 0x81 leaves no byte in the box. In SkipAfterSpeaker1
// the switch back by \1 has emptied the first box, so just cd in the second remains.
INSTANTIATE_TEST_SUITE_P(
    Cases, TalkCutOff,
    ::testing::Values(CutOffCase{"LeadByte", "ab\x82", "ab", ""}, CutOffCase{"Backslash", "ab\\", "ab", ""},
                      CutOffCase{"SpeedNoDigit", "ab\\s", "ab", ""}, CutOffCase{"SpeedOneDigit", "ab\\s1", "ab", ""},
                      CutOffCase{"SkipAfterSpeaker1", "ab\\2\ncd\\1", "", "cd"},
                      CutOffCase{"SkipAfterSpeaker2", "ab\\2", "ab", ""},
                      CutOffCase{"SkipAfterToggle", "ab;", "ab", ""},
                      CutOffCase{"LookAheadAfterMark", "ab" + kQuestion, "ab" + kQuestion, ""},
                      CutOffCase{"LookAheadHalfMark", "ab" + kExclaim + "\x81", "ab" + kExclaim, ""},
                      CutOffCase{"WordAtEnd", "ab#SET1P", "ab", ""}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(Talk, LoadScriptAppendsAndStopsAtFF) {
    TempDir dir;
    // The literal is split so that cd is not read as part of the hex escape. Loading drops the \r,
    // and also the 0xFF with what follows it.
    dir.write("one.txt", "#T\r\nab\xff" "cd");
    dir.write("two.txt", "ef");
    EXPECT_FALSE(talk.loadScript(dir.file("one.txt")));
    EXPECT_EQ(talk.script, "#T\nab");
    EXPECT_FALSE(talk.loadScript(dir.file("two.txt")));
    EXPECT_EQ(talk.script, "#T\nabef");
    EXPECT_TRUE(talk.loadScript(dir.file("none.txt")));
    EXPECT_EQ(talk.script, "#T\nabef");
}

TEST_F(Talk, CrLfScriptPlaysAsItsLfTwin) {
    const std::string lf = "#T\n#SET1P ann\n#SET2P bob\n\\1\nab\\n" + kA + kFullStop + "\n\\2\ncd\\q\n#END\n";
    std::string crlf;
    for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    TempDir dir;
    dir.write("lf.txt", lf);
    dir.write("crlf.txt", crlf);
    CtalkSystem a, b;
    ASSERT_FALSE(a.loadScript(dir.file("lf.txt")));
    ASSERT_FALSE(b.loadScript(dir.file("crlf.txt")));
    EXPECT_EQ(a.script, b.script);
    ASSERT_TRUE(a.jumpToLabel("T"));
    ASSERT_TRUE(b.jumpToLabel("T"));
    bool sawText = false;
    for (int i = 0; i < 400; ++i) {
        // Both players read the same g_input, so the click is set before the two steps and cleared
        // after them. One comes every 37 frames, because the full stop and \q each wait for one.
        Click click = i % 37 == 36 ? kLeft : kNone;
        g_input.hold[kMouseLeft] = click == kLeft;
        int ra = a.step(), rb = b.step();
        g_input.hold[kMouseLeft] = 0;
        ASSERT_EQ(ra, rb) << "step " << i;
        ASSERT_EQ(a.speakers[0].lines.back(), b.speakers[0].lines.back()) << "step " << i;
        ASSERT_EQ(a.speakers[1].lines.back(), b.speakers[1].lines.back()) << "step " << i;
        sawText = sawText || a.speakers[1].lines.back() == "cd";
        if (ra == CtalkSystem::kClosed) break;
    }
    // Two players that were equally stuck would pass the loop, so this and the next check make
    // sure that the second box was filled and #END was reached.
    EXPECT_TRUE(sawText);
    EXPECT_TRUE(a.finished);
}

TEST_F(Talk, CursorBlinksOnlyWhileOpenAfterTheSpeakersLine) {
    play("ab");
    steps(3);
    struct Case {
        int boxCounter, frameCount, k;
        bool withCursor;
        std::string expected;
    };
    // The cursor shows at frames 30 and 59 but not at 29 or 60, and a counter of 1, boxes not
    // quite open, is enough to hide it.
    for (const Case& c : {Case{0, 30, 0, true, "ab_"}, Case{0, 59, 0, true, "ab_"}, Case{0, 60, 0, true, "ab"},
                          Case{0, 29, 0, true, "ab"}, Case{1, 30, 0, true, "ab"}, Case{0, 30, 0, false, "ab"},
                          Case{0, 30, 1, false, ""}}) {
        talk.boxCounter = c.boxCounter;
        talk.frameCount = c.frameCount;
        // This is the position of the line reader, not the blinking mark. fetchLine gives one line
        // per call and false past the last, so each case has to start over.
        talk.drawCursor = 0;
        std::string out;
        ASSERT_TRUE(talk.fetchLine(c.k, out, c.withCursor));
        EXPECT_EQ(out, c.expected) << c.boxCounter << " " << c.frameCount << " " << c.k;
        EXPECT_FALSE(talk.fetchLine(c.k, out, c.withCursor));
    }
}

TEST_F(Talk, BoxOffsetSlidesInAndOut) {
    struct Case {
        bool finished;
        int counter, width, expected;
    };
    // While opening, the offset falls to 0 with the counter; while closing, it grows as the
    // counter rises. Closing starts at -1 for width 640, one pixel the other way, but at 0 for
    // width 60.
    for (const Case& c : {Case{false, 90, 640, 638}, Case{false, 0, 640, 0}, Case{false, 45, 640, 27},
                          Case{false, 90, 60, 59}, Case{true, 0, 640, -1}, Case{true, 45, 640, 610},
                          Case{true, 0, 60, 0}, Case{true, 90, 640, 637}}) {
        talk.finished = c.finished;
        talk.boxCounter = c.counter;
        EXPECT_EQ(talk.boxOffset(c.width), c.expected) << c.finished << " " << c.counter << " " << c.width;
    }
}

} // namespace
