#pragma once
// One match: two fields with their inputs, the caption and the fader, the
// effect list, the stage's music, sounds and chain jingles, and the phase
// machine from "Get Ready" through play to game set and the result talk.
//
// A screen constructs it on its own stack, sets `talk`, calls run() and
// destroys it when run() returns. Story, practice and online matches derive
// from it and replace updatePhase / stepWorld.
#include "battle/caller.h"
#include "battle/fader.h"
#include "battle/field.h"
#include "battle/object_list.h"
#include "battle/player_input.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CbgmSequencer;
class CchainJingleSet;
class CtalkSystem;

// The six keys that play the chain jingles of levels 1..6 in any phase:
// F5..F10, which no controller of the game uses.
extern const int kChainJingleKeys[6];

// Phases of Cmaingame::phase.
enum : int {
    kPhaseGetReady = 0,
    kPhasePlay = 1,
    kPhaseGameSet = 2,
    kPhaseWaitClick = 3,
    kPhasePause = 4,
    kPhaseOnline = 5,
    kPhaseStoryIntro = 6,
    kPhaseResultTalk = 7,
};

// Results of startSkin and preRenderMovie.
enum : int {
    kSkinEscape = 0,
    kSkinWindowClosed = 1,
    kSkinGoOn = 2,
};

class Cmaingame : public Cstuff {
public:
    static constexpr int kGetReadyFrames = 120;
    static constexpr int kGameSetFrames = 120;

    Cmaingame(const std::string characterIds[2], const int handicaps[2], int controller0, int controller1, int rules,
              int stageIndex, bool noMovie);
    ~Cmaingame() override;
    Cmaingame(const Cmaingame&) = delete;
    Cmaingame& operator=(const Cmaingame&) = delete;

    // True when the window was closed (the program must end); false when the
    // match ended or Escape left it.
    bool run();
    // Before the first frame: the movie pre-rendering when the background is
    // the movie, then the stage music. kSkinGoOn, kSkinWindowClosed or
    // kSkinEscape.
    int startSkin();

    bool update() override; // one frame; false
    void draw() override;
    void touch(Cstuff*) override {}

    // Slots after the destructor.
    virtual void updatePhase();
    virtual void stepWorld();

    // The parts of the phase machine that story and online matches share.
    // One frame of "Get Ready": the world steps and the fields slide in; true
    // in the frame play begins.
    bool stepGetReady();
    // One frame of play: the world steps; true in the frame a field is lost,
    // the phase then game set with the caption called.
    bool stepPlay(const char* gameSetCaption);

    // 2 when field 0 is lost (tested first), 1 when field 1 is, else 0.
    int winner() const;

    // One frame of run(): update, render (when asked), the stage music and
    // nextFrame. Harnesses that drive the loop themselves call it too;
    // beforePresent (when given) sees the finished picture.
    enum FrameResult : int { kFrameGoOn = 0, kFrameWindowClosed = 1, kFrameEscape = 2 };
    int frame(bool drawFrame, const std::function<void()>& beforePresent = {});

    // The match screen (match_screen.cpp).
    // The layout with its backdrop texture, the movie frame to show and the
    // field placed on the left (the other on the right); drawLayout(2) is
    // composeLayout(2, the paper, the musical frame, 0).
    void composeLayout(int mode, const char* backdrop, int movieFrame, int leftField);
    // How far the fields are slid off their places (511 at the start of
    // "Get Ready", 0 in play).
    int slideOffset() const;
    // Both fields into the "field" and "stock" render targets.
    void renderFields();
    // Each target of the first `fieldCount` fields' drawing in one run: their
    // backdrops into their own targets, then "field" selected and cleared to
    // opaque black for the fields' drawing; after it, endFieldTargets sends
    // their reserves into "stock", cleared to opaque black.
    void beginFieldTargets(int fieldCount);
    void endFieldTargets(int fieldCount);
    // The screen on the back buffer: mode 2 both fields, 1 only player 0's.
    void drawLayout(int mode);
    // The stage movie into "back0".."back7" before the first frame. A movie
    // that does not open leaves the match on the still picture.
    int preRenderMovie(int stageIndex);

    CtalkSystem* talk = nullptr; // not owned; set by the creating screen
    int slideCounter = 90;
    bool backMovie = false;
    // The pre-rendered frames cover their tiles with opaque pixels (those of
    // an inverted stage do not).
    bool backMovieOpaque = false;
    std::unique_ptr<CbgmSequencer> bgm;
    std::string characterIds[2];
    uint8_t rules = 0;
    int matchFrames = 0;
    int phaseFrames = 0;
    bool exitFlag = false;
    int phase = kPhaseGetReady;
    Ccaller caption;
    Cfader fader{0, false, true}; // a fade-in from black from the first frame
    CplayerInput inputs[2];
    Cfield fields[2];
    CobjectList effects;
    int stageIndex = 0;
    int localSide = 0; // the field the local player controls (online)
    std::unique_ptr<CchainJingleSet> chainJingles; // g_chainJingles while the match lives

private:
    // The four fixed sounds of a match, from the stage's folder.
    void loadMatchSounds(const std::string& folder);
};

// "skin/" + the stage row's id: the stage's sound folder below "data/sound/".
std::string stageFolder(int stageIndex);
// Whether "user/opt" asks for the background movie: off without the file,
// on when the file is shorter than four bytes.
bool backgroundMovieOption(const std::string& optionsPath = "user/opt");
