#pragma once
// A whole match without the menus, for tests and for trying it by hand:
// builds a Cmaingame from two character ids, handicaps, controller types,
// rules, stage row and a result script, and runs it to its end on the manual
// clock (no real-time pacing, no movie unless asked), clicking wherever the
// match waits for a left click. Also the per-frame state hash that compares
// whole runs.
#include "battle/match.h"
#include "battle/talk_system.h"
#include "platform/clock.h"
#include "platform/input_devices.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A working folder whose "data" links to the build's generated data (DZ_DATA_DIR;
// "data/movies" is a real folder, so tests may add movies of their own),
// made current for the lifetime of the object, with the character and stage
// tables loaded from it. `options` (when not empty) is written to "user/opt".
class MatchDataDir {
public:
    explicit MatchDataDir(const std::string& options = "");
    ~MatchDataDir();
    MatchDataDir(const MatchDataDir&) = delete;
    MatchDataDir& operator=(const MatchDataDir&) = delete;

    const std::string& path() const { return path_; }
    bool tablesLoaded() const { return tablesLoaded_; }

private:
    std::string path_;
    std::string previous_;
    bool tablesLoaded_ = false;
};

// A result script with both labels, each ending in a pause for a click.
extern const char* const kDefaultResultScript;

struct MatchSetup {
    std::string characters[2] = {"stigma", "nISq"};
    int handicaps[2] = {0, 0};
    int controllers[2] = {20, 10};
    int rules = 0;
    int stageIndex = 0;
    // Asks for the stage movie (the options file must switch it on as well).
    bool movie = false;
    std::string resultScript = kDefaultResultScript;
    uint32_t seed = 1;
    // Render every frame (the recording device forgets its draws each frame).
    bool drawFrames = false;
    // A fresh recording device with the render targets; off when the caller
    // installed a device of its own (the OpenGL one).
    bool recordingDevice = true;
    // Stop after this many frames even when the match goes on.
    int maxFrames = 60000;
    // Keep matchStateHash after every frame.
    bool recordHashes = false;
    // Builds the match instead of a plain Cmaingame (a story or practice
    // match, say), given the harness's talk with the result script already set.
    std::function<std::unique_ptr<Cmaingame>(CtalkSystem& talk)> makeMatch;
};

struct MatchOutcome {
    bool windowClosed = false;
    bool escaped = false;
    bool ended = false;    // the final fade-out set the exit flag
    bool skinStopped = false; // startSkin did not go on
    int frames = 0;        // frames run
    int winner = 0;        // Cmaingame::winner at the end
    int matchFrames = 0;
    int clicks = 0;        // left clicks the harness gave
    int gameSetFrame = -1; // first frame that ended in phase 2
    std::vector<uint64_t> hashes;
};

// The game state of a match: the match's counters and phase, both fields'
// cells, stocks, lifelines, kits and computer plans, the objects of both
// field lists that are not effects (with the members of their own that play
// reads), the unit and handicap globals, and g_random's position. Of effects
// (also bubbles in a field list) only their count: their motion comes from
// C rand(). Without `withThinking` the computer players' plans and the maps'
// best chain are left out: only the machine that thinks for a side has them.
uint64_t matchStateHash(const Cmaingame& match, bool withThinking = true);
// The same state of two fields stepped without a match (stepFields): the
// fields, the globals, the effect count and g_random's position.
uint64_t worldStateHash(const Cfield& field0, const Cfield& field1, std::size_t effectCount,
                        bool withThinking = true);

class MatchHarness {
public:
    // Seeds g_random, installs the manual clock and the scripted input, and
    // builds the match with its talk.
    explicit MatchHarness(const MatchSetup& setup);
    ~MatchHarness();
    MatchHarness(const MatchHarness&) = delete;
    MatchHarness& operator=(const MatchHarness&) = delete;

    Cmaingame& match() { return *match_; }
    CtalkSystem& talk() { return talk_; }
    // Script further input here: frame k is the k-th poll after the harness
    // was built (input.framesRead() is the next one).
    platform::ScriptedInput& input() { return input_; }
    platform::ManualClock& clock() { return clock_; }

    // startSkin; false when it did not go on.
    bool start();
    // One frame as run() does it; gives a click when the match waits for one.
    int step(const std::function<void()>& beforePresent = {});
    // start(), then frames until the exit flag, Escape, a closed window or
    // maxFrames. perFrame runs after each frame with its number.
    MatchOutcome runToEnd(const std::function<void(MatchHarness&, int)>& perFrame = {},
                          const std::function<void(MatchHarness&, int)>& beforePresent = {});
    // Destroys the match now (its teardown), before the harness goes.
    void endMatch();

private:
    // Whether the match waits for a left click that nobody scripted.
    bool waitsForClick() const;

    MatchSetup setup_;
    platform::ManualClock clock_{1000};
    platform::ScriptedInput input_;
    CtalkSystem talk_;
    std::unique_ptr<Cmaingame> match_;
    int lastClickRead_ = -10;
    int clicks_ = 0;
};
