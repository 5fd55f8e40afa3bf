// The lobby with scripted keys and clicks, "user/ip_st", and the datagrams of
// the online select against a scripted peer socket.
#include "media/glyph_text.h"
#include "media/input_state.h"
#include "online/lobby_state.h"
#include "online/select_datagrams.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/input_devices.h"
#include "platform/window.h"
#include "shell/next_frame.h"
#include "tests/online/link_fixture.h"
#include "tests/screens/app_fixture.h"

#include <filesystem>
#include <functional>
#include <map>

namespace {

using namespace std::string_literals;

// The lobby's frame loop alone, on the recording device, with a script of
// input and a check after every frame; it ends after `frames` frames.
class LobbyRun : public AppFixture {
protected:
    // The quit flag and the frame pacing are shared by the whole process, so they are reset here:
    // a quit left from an earlier test would otherwise end the lobby's loop at once. The lobby
    // then starts from its default port and from the address file, if there is one.
    void SetUp() override {
        AppFixture::SetUp();
        platform::resetQuit();
        resetFramePacing();
        app_->lobby.loadDefaults();
    }
    // The frame hook reaches the fixture through a static pointer, and the scripted clipboard is a
    // pointer to a string owned by the test. Both are taken away before the fixture goes, also
    // when a failed assertion has left a test early.
    void TearDown() override {
        setFrameFinishedHook(nullptr);
        platform::installScriptedClipboard(nullptr);
        platform::resetQuit();
        AppFixture::TearDown();
    }
    // Runs the lobby on scripted input and a manual clock until the hook asks it to quit. The
    // check sees frames 0 to frames - 1: run(20) makes 20 checks and posts the quit after frame
    // 19. The script is not cleared afterwards, so a test that calls this in a loop must empty it
    // for each case.
    void run(int frames, std::function<void(int)> afterFrame = {}) {
        platform::ScopedScriptedInput input(script);
        platform::ManualClock clock(1000);
        platform::ScopedClock clocked(clock);
        s_run = this;
        limit = frames;
        frame = 0;
        check = std::move(afterFrame);
        // The lambda captures nothing and finds the fixture through s_run, which must therefore be
        // set before the screen starts. The check runs before the counter moves, so it gets the
        // number of the frame just finished.
        setFrameFinishedHook([] {
            LobbyRun& r = *s_run;
            if (r.check) r.check(r.frame);
            if (++r.frame >= r.limit) platform::postQuit();
        });
        // The lobby has to return true here, its answer to the posted quit; a lobby that left for
        // another reason would fail the test.
        EXPECT_TRUE(app_->lobbyScreen());
        setFrameFinishedHook(nullptr);
        platform::resetQuit();
    }
    // Input in frame f: a left click at (x, y) / a key press.
    void click(int x, int y, int f) {
        // The pointer is placed in the same scripted frame as the button goes down, so the press
        // already lands at (x, y).
        script.pointer(x, y, f);
        script.hold(kMouseLeft, f);
    }
    void press(int key, int f) { script.hold(key, f); }

    // The running fixture, for the hook. It is set again by each run.
    static LobbyRun* s_run;
    platform::ScriptedInput script;
    int limit = 0, frame = 0;
    std::function<void(int)> check;
};
LobbyRun* LobbyRun::s_run = nullptr;

// Window heights of the port and the address field, clicked to give one of them the focus before
// keys are typed.
constexpr int kPortY = 144, kIpY = 192;

TEST_F(LobbyRun, PortFieldTable) {
    struct Case {
        const char* name;
        int start;
        std::vector<std::vector<int>> keys; // keys pressed, frame by frame
        int expected;
    };
    // A digit is appended as port * 10 + digit and refused if the result passes 65535: 6553 and 5
    // give 65535, 6553 and 6 would give 65536 and leave 6553. Keys of one frame are taken from the
    // lowest digit up, not in the order listed, so 3 and 1 on an empty port give 1, then 13.
    const Case cases[] = {
        {"a digit", 5443, {{kKey6}}, 54436},
        {"no digit past the last port", 54436, {{kKey1}}, 54436},
        {"up to 65535", 6553, {{kKey5}}, 65535},
        {"not 65536", 6553, {{kKey6}}, 6553},
        {"backspace drops the last digit", 54436, {{kKeyBackspace}}, 5443},
        {"backspace then a digit", 54436, {{kKeyBackspace}, {kKey9}}, 54439},
        {"keys 3 and 1 in one frame give 13", 0, {{kKey3, kKey1}}, 13},
        {"zero key", 1000, {{kKey0}}, 10000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        script = {};
        app_->lobby.port = c.start;
        click(320, kPortY, 1);
        // Key groups are two frames apart, which leaves a released frame between presses. Group 0
        // falls in frame 3 and group 1 in frame 5, after the click in frame 1 has given the field
        // the focus; the run for two groups lasts 9 frames, enough to read the last one.
        for (size_t f = 0; f < c.keys.size(); ++f)
            for (int key : c.keys[f]) press(key, 3 + 2 * static_cast<int>(f));
        run(5 + 2 * static_cast<int>(c.keys.size()));
        EXPECT_EQ(app_->lobby.port, c.expected);
    }
}

TEST_F(LobbyRun, ConnectIsEnabledOnlyForAPortAndAnAddressTheLinkTakes) {
    struct Case {
        const char* name;
        int port;
        std::string ip;
        bool enabled;
    };
    const Case cases[] = {
        {"defaults", 54436, "127.0.0.1", true},
        {"port below 10000", 9999, "127.0.0.1", false},
        {"no address", 54436, "", false},
        {"not an address", 54436, "1.2.3", false},
        {"broadcast", 54436, "255.255.255.255", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        script = {};
        // A case must not inherit the link's status from the one before: after "defaults" it still
        // says that the link met itself, while a disabled button is recognised by the plain closed
        // status.
        app_->peerLink.close();
        app_->lobby.port = c.port;
        app_->lobby.rivalIp = c.ip;
        click(320, 264, 40); // after the fade-in
        // A scripted frame is read one frame later, so the click of frame 40 is handled in frame
        // 41, the last of these 42.
        run(42);
        // The defaults meet this very program: refused, but the click went through.
        EXPECT_EQ(app_->peerLink.statusText(), c.enabled ? peer_status::kSelf : peer_status::kClosed);
        // The state is closed both after a refused connect and after a click on a disabled button,
        // so only the status text above tells the two apart.
        EXPECT_EQ(app_->peerLink.state, CpeerLink::kStateClosed);
    }
}

TEST_F(LobbyRun, TwoCopyButtonsShowWhileTheKeyIsHeldAndConnectTwoCopies) {
    const int port = freeUdpPort();
    // The second copy's port is this one + 100, which must still be a valid port number.
    ASSERT_LT(port + 100, 65536);
    app_->lobby.port = port;
    // Held for frames 0 to 59, so the buttons are still shown when the click of frame 40 is read.
    script.hold(kKeyLobbyTwoCopies, 0, 60);
    click(600, 272, 40); // "Connect_1"
    run(42);
    EXPECT_EQ(app_->peerLink.state, CpeerLink::kStateConnecting);
    EXPECT_EQ(app_->peerLink.udpSocket.boundPort(), port);
    EXPECT_EQ(app_->peerLink.remoteAddr.port, port + 100);
    EXPECT_EQ(app_->peerLink.statusText(), peer_status::kConnecting);
}

TEST_F(LobbyRun, PastesReplaceTheAddressOnlyWithAnAddressText) {
    struct Case {
        std::string clipboard;
        std::string expected;
    };
    // A text with anything but an address in it leaves the field as it was, as does one of 16
    // characters, since the field holds 15. An empty clipboard is accepted and clears the field.
    const Case cases[] = {
        {"192.168.0.12", "192.168.0.12"},
        {"10.0.0.1 x", "127.0.0.1"},
        {"", ""},
        {"1234567890123456", "127.0.0.1"}, // longer than any address
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clipboard);
        script = {};
        app_->lobby.rivalIp = "127.0.0.1";
        // The clipboard is given by address, so the string has to outlive the run; it belongs to
        // the case table.
        platform::installScriptedClipboard(&c.clipboard);
        click(320, kIpY, 1);
        // Control is down in frames 3 and 4 and V comes in frame 4, so the two are held together
        // when V is pressed.
        script.hold(kKeyLeftControl, 3, 2);
        press(kKeyV, 4);
        run(6);
        EXPECT_EQ(app_->lobby.rivalIp, c.expected);
    }
}

TEST_F(LobbyRun, TypedAddressStopsAtFifteenAndIsSavedTheFrameAfterTheFocusGoes) {
    app_->lobby.rivalIp = "";
    click(320, kIpY, 1);
    const int keys[] = {kKey1, kKey9, kKey2, kKeyPeriod, kKey1, kKey6, kKey8, kKeyPeriod,
                        kKey1, kKey0, kKey0, kKeyPeriod, kKey2, kKey5, kKey4, kKey7};
    // The first key falls in frame 5 and the sixteenth in frame 35, which puts the click elsewhere
    // in frame 37. The lobby reads that click in frame 38 and writes the file in frame 39.
    int f = 3;
    for (int key : keys) press(key, f += 2);
    const int away = f + 2;
    click(40, 300, away); // nowhere in particular
    // "unset" differs from the "(none)" of a missing file, so a check that never ran cannot pass
    // for a file not yet written.
    std::string savedAtAway = "unset", savedAfter = "unset";
    // Scripted frame k is read by the lobby's frame k + 1.
    run(away + 4, [&](int frame) {
        auto bytes = platform::readFile("user/ip_st");
        const std::string text = bytes ? std::string(bytes->begin(), bytes->end()) : "(none)";
        if (frame == away + 1) savedAtAway = text;
        if (frame == away + 2) savedAfter = text;
    });
    EXPECT_EQ(app_->lobby.rivalIp, "192.168.100.254"); // the last "7" did not fit
    EXPECT_EQ(savedAtAway, "(none)");
    EXPECT_EQ(savedAfter, "192.168.100.254");
}

// An address file that cannot be written (a folder in its place): the typed
// address stays for this run, and the failed save is said once on screen
// and on stderr, as a failed save of the options is.
TEST_F(LobbyRun, AnAddressThatCannotBeSavedIsSaidOnScreenAndOnStandardError) {
    // A folder of that name makes the write fail without any change of access rights.
    ASSERT_TRUE(std::filesystem::create_directory("user/ip_st"));
    app_->lobby.rivalIp = "";
    std::vector<TextDrawRecord> texts;
    setTextDrawLog(&texts);
    click(320, kIpY, 1);
    press(kKey8, 3);
    click(40, 300, 5); // the focus goes: a save
    click(320, kIpY, 7);
    press(kKey9, 9);
    click(40, 300, 11); // and another one
    // The click of frame 5 is read in frame 6 and the save fails in frame 7, so the message is
    // expected in frames 7 to 19, which are 13 of the 20.
    int shownFrames = 0;
    testing::internal::CaptureStderr();
    run(20, [&](int) {
        bool shown = false;
        // Only a draw with full alpha in the top byte counts, and several draws of the text in one
        // frame count as one. The log is emptied after each frame so that an old draw is not
        // counted again.
        for (const TextDrawRecord& t : texts) shown |= t.text == kAddressNotSavedText && (t.colour >> 24) == 0xFF;
        shownFrames += shown;
        texts.clear();
    });
    const std::string err = testing::internal::GetCapturedStderr();
    setTextDrawLog(nullptr);
    EXPECT_EQ(shownFrames, 20 - 7); // from the first save's frame on
    const std::string said = std::string(kAddressNotSavedText) + " (user/ip_st)";
    EXPECT_NE(err.find(said), std::string::npos) << err;
    // The first and the last find agree when the text occurs once, but also when it is absent, so
    // this needs the check above it.
    EXPECT_EQ(err.find(said), err.rfind(said)) << err; // once
    // The second edit went on from the "8" whose save had failed: a failed save does not bring the
    // old address back.
    EXPECT_EQ(app_->lobby.rivalIp, "89");
    EXPECT_TRUE(std::filesystem::is_directory("user/ip_st"));
}

TEST_F(LobbyRun, AddressFileReadByTheTypingRule) {
    enum What { kNone, kFile, kFolder };
    struct Case {
        const char* name;
        What what;
        std::string file;
        std::string expected;
    };
    const Case cases[] = {
        {"missing", kNone, "", "127.0.0.1"},
        {"as written", kFile, "10.0.0.2", "10.0.0.2"},
        {"hand-edited with a line end", kFile, "10.0.0.2\r\n", "10.0.0.2"},
        {"ends at 0xFF", kFile, "10.0.0.3\xff" "junk", "10.0.0.3"},
        {"a name", kFile, "rival.example", "127.0.0.1"},
        {"too long", kFile, "1111.2222.3333.4444", "127.0.0.1"},
        {"a folder", kFolder, "", "127.0.0.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before may have left a file or a folder here. Creating the folder reports
        // success only if it did not exist yet.
        std::filesystem::remove_all("user/ip_st");
        if (c.what == kFile) {
            ASSERT_TRUE(platform::writeFileAtomic("user/ip_st", {c.file.begin(), c.file.end()}));
        } else if (c.what == kFolder) {
            ASSERT_TRUE(std::filesystem::create_directory("user/ip_st"));
        }
        ClobbyState lobby;
        // A value that no case expects, so an address that was not loaded at all is noticed.
        lobby.rivalIp = "x";
        lobby.loadDefaults();
        EXPECT_EQ(lobby.rivalIp, c.expected);
        EXPECT_EQ(lobby.port, ClobbyState::kDefaultPort);
    }
}

// The select's datagrams as the rival sends them, read through a real link.
struct SelectCase {
    const char* name;
    int side;                // the reader's side
    CselectKnowledge before; // what the reader knew
    std::string datagram;
    CselectKnowledge after;
    SelectReply reply;
};

bool same(const CselectKnowledge& a, const CselectKnowledge& b) {
    return a.rows[0] == b.rows[0] && a.rows[1] == b.rows[1] && a.handicaps[0] == b.handicaps[0] &&
           a.handicaps[1] == b.handicaps[1] && a.seed == b.seed && a.synced == b.synced;
}

// Builds a state in one expression. A row or handicap of -1 is not known yet, and a seed of 0
// means none; index 0 and 1 are the sides, not "own" and "rival".
CselectKnowledge knowing(int row0, int row1, int h0, int h1, int seed, bool synced = false) {
    CselectKnowledge k;
    k.rows[0] = row0, k.rows[1] = row1, k.handicaps[0] = h0, k.handicaps[1] = h1, k.seed = seed, k.synced = synced;
    return k;
}

TEST(OnlineSelectDatagrams, OnlyExactFormsChangeWhatIsKnown) {
    const CselectKnowledge side1 = knowing(-1, 7, -1, 0, 0);
    const CselectKnowledge side0 = knowing(6, -1, 0, -1, 500);
    const CselectKnowledge full1 = knowing(3, 7, 2, 0, 77);
    // The seed is two bytes, high byte first: 01 00 is 256 and FF 00 is 255 * 256 = 65280. The s
    // suffix keeps zero bytes inside the datagram, which a plain literal would end at. A refused
    // datagram leaves the state equal to the one before it.
    const SelectCase cases[] = {
        {"seed 1", 1, side1, "D:\0\x01"s, knowing(-1, 7, -1, 0, 1), kSelectNothing},
        {"seed 255", 1, side1, "D:\0\xff"s, knowing(-1, 7, -1, 0, 255), kSelectNothing},
        {"seed 256", 1, side1, "D:\x01\0"s, knowing(-1, 7, -1, 0, 256), kSelectNothing},
        {"seed 65280", 1, side1, "D:\xff\0"s, knowing(-1, 7, -1, 0, 65280), kSelectNothing},
        {"seed 65535", 1, side1, "D:\xff\xff"s, knowing(-1, 7, -1, 0, 65535), kSelectNothing},
        {"seed 0", 1, side1, "D:\0\0"s, side1, kSelectNothing},
        {"seed too short", 1, side1, "D:\x05"s, side1, kSelectNothing},
        {"seed too long", 1, side1, "D:\x01\x02\x03"s, side1, kSelectNothing},
        {"side 0 keeps its own seed", 0, side0, "D:\x01\x02"s, side0, kSelectNothing},
        {"row", 1, side1, "C:07", knowing(7, 7, -1, 0, 0), kSelectNothing},
        {"row 15", 1, side1, "C:15", knowing(15, 7, -1, 0, 0), kSelectNothing},
        {"row 16", 1, side1, "C:16", side1, kSelectNothing},
        {"row -1", 1, side1, "C:-1", side1, kSelectNothing},
        {"row with a blank", 1, side1, "C: 7", side1, kSelectNothing},
        {"row of one digit", 1, side1, "C:7", side1, kSelectNothing},
        {"row of three digits", 1, side1, "C:007", side1, kSelectNothing},
        {"row with a letter", 1, side1, "C:0a", side1, kSelectNothing},
        {"handicap", 1, side1, "H:3", knowing(-1, 7, 3, 0, 0), kSelectNothing},
        {"handicap 4", 1, side1, "H:4", side1, kSelectNothing},
        {"handicap of two digits", 1, side1, "H:03", side1, kSelectNothing},
        {"handicap zero-padded", 1, side1, "H:1\0"s, side1, kSelectNothing},
        {"allgot before knowing all", 1, side1, "allgot", side1, kSelectNothing},
        {"allgot knowing all", 1, full1, "allgot", knowing(3, 7, 2, 0, 77, true), kSelectNothing},
        {"phase_1 knowing all counts as allgot", 1, full1, "phase_1", knowing(3, 7, 2, 0, 77, true),
         kSelectNothing},
        {"phase_1 before the rival's row: the lobby's, answered", 1, side1, "phase_1", side1, kSelectAnswerPhase},
        {"dead", 1, side1, "dead", side1, kSelectDead},
        {"anything else", 1, side1, "allgot!", side1, kSelectNothing},
    };
    LinkPair p;
    ASSERT_TRUE(p.openA());
    ASSERT_TRUE(p.openB());
    for (const SelectCase& c : cases) {
        SCOPED_TRACE(c.name);
        p.b.sendBytes(c.datagram.data(), c.datagram.size());
        std::string got;
        ASSERT_TRUE(p.a.receiveText(got));
        CselectKnowledge k = c.before;
        // Whether all was known is taken before the datagram is applied, as "allgot" and "phase_1"
        // are judged by it.
        const bool full = k.full();
        EXPECT_EQ(applySelectDatagram(k, c.side, full, got), c.reply);
        EXPECT_TRUE(same(k, c.after));
    }
}

TEST(OnlineSelectDatagrams, WhatADecidedSideSendsAndWhatARematchForgets) {
    CselectKnowledge k = knowing(6, 9, 1, 3, 256);
    const auto sent0 = ownSelectDatagrams(k, 0, true);
    EXPECT_EQ(sent0, (std::vector<std::string>{"C:06", "H:1", "allgot", "D:\x01\0"s}));
    const auto sent1 = ownSelectDatagrams(k, 1, false);
    EXPECT_EQ(sent1, (std::vector<std::string>{"C:09", "H:3"}));
    // What side 0 sends, side 1 reads back whole.
    CselectKnowledge reader = knowing(-1, 9, -1, 3, 0);
    // With full given as false the "allgot" among them is passed over, so the reader ends with row
    // 6, handicap 1 and seed 256 but not synced.
    for (const auto& d : sent0) applySelectDatagram(reader, 1, false, d);
    EXPECT_TRUE(same(reader, knowing(6, 9, 1, 3, 256)));

    k.synced = true;
    k.forgetRival(1);
    // Side 1 keeps its own row 9 and handicap 3; the rival's choices, the seed and the synced flag
    // go, so the next match needs a new exchange.
    EXPECT_TRUE(same(k, knowing(-1, 9, -1, 3, 0)));
}

} // namespace

namespace {

// The online select on side 0, its link connected to a rival link that the
// test drives after every frame.
class SelectRun : public LobbyRun {
protected:
    void SetUp() override {
        LobbyRun::SetUp();
        const int pa = freeUdpPort();
        int pb = freeUdpPort();
        while (pb == pa) pb = freeUdpPort();
        ASSERT_TRUE(app_->peerLink.open(pa, pb, "127.0.0.1"));
        int sideA = -1, sideB = -1;
        for (int f = 0; f < 300 && (sideA < 0 || sideB < 0); ++f) {
            // The rival opens one round after the app's link. The tests need the app on side 0,
            // which the assertions after the loop make sure of.
            if (f == 1) {
                ASSERT_TRUE(rival.open(pb, pa, "127.0.0.1"));
            }
            // handshake() gives 0 while the two have not met and the side + 1 afterwards, so -1
            // here stands for undecided. A side that has its answer is not asked again.
            if (sideA < 0) sideA = app_->peerLink.handshake() - 1;
            if (f >= 1 && sideB < 0) sideB = rival.handshake() - 1;
        }
        ASSERT_EQ(sideA, 0);
        ASSERT_EQ(sideB, 1);
        app_->lobby.side = 0;
        // The select is put on the screen stack although the tests call it directly, so that they
        // can see whether it took itself off.
        app_->screens.push_back(&CgameApp::onlineSelectScreen);
    }
    // The rival's part in frame f: it tells its choices from frame 45 on and
    // counts what it hears.
    void rivalFrame(int f) {
        for (const auto& d : readAll(rival)) ++heard[d];
        // The choices go out in frames 45, 55, 65 and so on. No "phase_1" is ever sent, so this
        // rival gets as far as being synced but never answers the handshake before a match.
        if (f >= 45 && f % 10 == 5)
            for (const char* d : {"C:05", "H:1", "allgot"}) rival.sendText(d);
    }
    // Works as run() does, with the rival's part done before the test's own check. The result is
    // the screen's own: false when it left by itself. The member frame then holds the number of
    // frames it took.
    bool runSelect(int frames, std::function<void(int)> extra = {}) {
        platform::ScopedScriptedInput input(script);
        platform::ManualClock clock(1000);
        platform::ScopedClock clocked(clock);
        s_select = this;
        limit = frames;
        frame = 0;
        check = std::move(extra);
        setFrameFinishedHook([] {
            SelectRun& r = *s_select;
            r.rivalFrame(r.frame);
            if (r.check) r.check(r.frame);
            if (++r.frame >= r.limit) platform::postQuit();
        });
        const bool quit = app_->onlineSelectScreen();
        setFrameFinishedHook(nullptr);
        platform::resetQuit();
        // What the select sends while leaving comes after the last hook call, such as the burst of
        // "dead", and is counted here.
        for (const auto& d : readAll(rival)) ++heard[d];
        return quit;
    }
    bool selectOnStack() const {
        for (auto s : app_->screens)
            if (s == &CgameApp::onlineSelectScreen) return true;
        return false;
    }

    static SelectRun* s_select;
    CpeerLink rival;
    std::map<std::string, int> heard;
};
SelectRun* SelectRun::s_select = nullptr;

TEST_F(SelectRun, ARivalThatNeverMeetsInThePhaseHandshakeEndsTheWait) {
    click(320, 376, 40); // "decide"
    EXPECT_FALSE(runSelect(2000));
    EXPECT_LT(frame, 1000); // the wait ended by itself, well before the test's limit
    EXPECT_GT(frame, 600);  // after ten seconds of frames
    EXPECT_EQ(app_->peerLink.state, CpeerLink::kStateClosed);
    EXPECT_EQ(app_->peerLink.statusText(), peer_status::kNoAnswer);
    EXPECT_FALSE(selectOnStack());
    EXPECT_EQ(heard["C:06"] > 0, true);
    EXPECT_GT(heard["phase_1"], 10);
    // About 600 frames of waiting at one datagram per 30 frames make about 20, which lies between
    // the two bounds.
    EXPECT_LT(heard["phase_1"], 30); // once per 30 frames, not a flood
    EXPECT_EQ(heard["dead"], CpeerLink::kBurst);
}

TEST_F(SelectRun, EscapeDuringTheFadeBeforeAMatchStartsNoMatch) {
    click(320, 376, 40);
    // Escape has to fall after the sync and before the fade ends. The checks on syncedFrame below
    // prove the first, the absence of "phase_1" the second.
    press(kKeyEscape, 62); // synced at about 56: the fade runs
    std::vector<TextDrawRecord> texts;
    int syncedFrame = -1;
    setTextDrawLog(&texts);
    EXPECT_FALSE(runSelect(400, [&](int f) {
        // Keeps the first frame in which the text was drawn; the log is emptied each frame, so the
        // number is exact.
        for (const auto& t : texts)
            if (t.text == "\x83\x56\x83\x93\x83\x4e\x83\x8d\x8a\xae\x97\xb9" && syncedFrame < 0) syncedFrame = f;
        texts.clear();
    }));
    setTextDrawLog(nullptr);
    EXPECT_GT(syncedFrame, 0); // "シンクロ完了": the match was pending
    EXPECT_LT(syncedFrame, 62);
    EXPECT_LT(frame, 120);
    EXPECT_EQ(heard["phase_1"], 0);
    EXPECT_EQ(app_->peerLink.state, CpeerLink::kStateClosed);
    EXPECT_EQ(app_->peerLink.statusText(), peer_status::kClosed);
    EXPECT_FALSE(selectOnStack());
}

TEST_F(SelectRun, ADeadRivalClosesTheLinkAndDisablesDecide) {
    // The rival goes before the select's first frame, which leaves 40 frames for the news to
    // arrive before the click.
    rival.close();
    click(320, 376, 40); // "decide" is disabled now
    runSelect(60);
    EXPECT_EQ(app_->peerLink.state, CpeerLink::kStateClosed);
    EXPECT_EQ(app_->peerLink.statusText(), peer_status::kClosed);
    EXPECT_EQ(heard["C:06"], 0); // never decided, so it never told its choice
}

} // namespace
