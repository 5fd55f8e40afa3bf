#pragma once
// Story mode: a story character's eight chapters, each a match against the
// opponent and on the stage its list names, framed by talk; a lost chapter
// asks "Continue?". The menu and story screens are members of CgameApp
// (screens/game_app.h); this module holds the story match, the chapter plan
// and the list reader.
#include "battle/match.h"

#include <functional>
#include <string>

class CtalkSystem;

// Story characters 0..3 and their ids; any other number uses "stigma".
const char* storyCharacterId(int character);
// The computer controller of the opponent in chapter 1..8 at difficulty 0..3:
// 10 + chapter / 2 + 2 difficulty, plus 100 in even chapters.
int storyController(int chapter, int difficulty);

// "data/etc/japanese/story/<id>/stories.txt" and ".../list.txt".
std::string storyScriptPath(const std::string& id);
std::string storyListPath(const std::string& id);

// The eight chapters' opponent ids and stage ids; missing rows stay empty.
struct CstoryList {
    std::string opponents[8];
    std::string stages[8];
};
// Reads a list file. One that cannot be opened gives an empty list, and is
// named in a message box and on stderr.
CstoryList readStoryList(const std::string& path);
// Loads the story character's script into talk and returns its list. A script
// or list that cannot be read, and every chapter whose opponent or stage the
// tables lack (with the id), are named on stderr and in one message box; the
// story then plays with what there is (no talk, the tables' fallbacks).
CstoryList loadStoryFiles(const std::string& id, CtalkSystem& talk);

// One match of the story as the plan gives it.
struct CstoryMatch {
    int chapter = 1;      // 1..8: the place in the story
    int matchChapter = 1; // the match's chapter number: 0 for the hidden opponent
    std::string opponent, stage;
    int controller = 0;
    bool lastBattleScene = false; // the "LASTBATTLE" scene plays first
    std::string title;            // "- Chapter %d -" with the place
};

// The story's way through its chapters: which match comes next, and what a
// win or a continue changes.
class CstoryPlan {
public:
    CstoryPlan(int difficulty, const CstoryList& list) : difficulty_(difficulty), list_(list) {}

    bool over() const { return chapter > 8; }
    CstoryMatch current() const;
    // The chapter was won: on to the next one.
    void won();
    // The chapter was lost and "Yes!!" was clicked: the same chapter again,
    // without its intro, and no more no-continue rewards.
    void continued();

    int chapter = 1;
    bool noContinue = true;   // "Yes!!" was never used
    bool hiddenChance = true; // "Yes!!" was not used before chapter 6
    bool retry = false;       // the next match repeats a lost chapter
    bool cleared = false;     // chapter 8 was won

private:
    int difficulty_;
    CstoryList list_;
};

// A chapter match: the intro talk, then play; after a win the outro talk,
// after a loss the "Continue?" question.
class CstoryGame : public Cmaingame {
public:
    CstoryGame(int chapter, CtalkSystem* talk, const std::string ids[2], int cpuController, bool retry,
               const std::string& stageId);

    void draw() override;
    void updatePhase() override;
    // A text button at y 300 that reports clicks (as CgameApp::textButton)
    // only while the match's fader is idle.
    int continueButton(int x, int size, const std::string& label);

    bool skipTalk = false;      // the talk box is not drawn
    int chapter = 1;            // 1..8, 0 for the hidden opponent
    bool continueChosen = false; // "Yes!!" was clicked
};

// Tests only: called with the match when its play starts (the end of Get
// Ready); never set in play.
extern std::function<void(CstoryGame&)> g_storyPlayStartHook;
