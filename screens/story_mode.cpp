// Story mode: the story menu, the story screen with its chapter plan, the
// chapter match and the progress it records.
#include "screens/story_mode.h"

#include "battle/character_table.h"
#include "battle/talk_system.h"
#include "media/draw_context.h"
#include "media/file_guard.h"
#include "media/format_text.h"
#include "media/glyph_text.h"
#include "media/input_state.h"
#include "media/sound_manager.h"
#include "platform/message_box.h"
#include "screens/game_app.h"
#include "screens/options.h"
#include "screens/staff_roll.h"
#include "screens/talk_scene.h"
#include "shell/next_frame.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

// Empty unless something is assigned to it, so updatePhase tests it before the call; calling an
// empty std::function throws std::bad_function_call.
std::function<void(CstoryGame&)> g_storyPlayStartHook;

namespace {

bool pressed(int input) { return g_input.hold[input] == 1; }

// The order is a contract: the index is the card number that storyMenuScreen keeps in
// storyCharacter, the offset from kFirstStoryRow for the card's picture, and the shift of the
// clear bit in recordStoryProgress.
constexpr const char* kStoryIds[4] = {"zunu", "stigma", "nISq", "lycorita"};
constexpr int kFirstStoryRow = 5; // the menu shows character-table rows 5..8

} // namespace

const char* storyCharacterId(int character) {
    return character >= 0 && character < 4 ? kStoryIds[character] : "stigma";
}

// The division is whole, so chapters 2 and 3 both add 1 and differ only by the 100 for even
// chapters. Chapter 1 at difficulty 0 gives 10 + 0 + 0 = 10; chapter 8 at difficulty 3 gives 10 +
// 4 + 6 + 100 = 120.
int storyController(int chapter, int difficulty) {
    return 10 + chapter / 2 + 2 * difficulty + (chapter % 2 == 0 ? 100 : 0);
}

std::string storyScriptPath(const std::string& id) {
    return formatText("data/etc/%s/story/%s/stories.txt", "japanese", id.c_str());
}

std::string storyListPath(const std::string& id) {
    return formatText("data/etc/%s/story/%s/list.txt", "japanese", id.c_str());
}

namespace {

// What is wrong with a story's files: each on standard error, all in one box;
// the story then goes on with what there is.
void reportStoryFaults(const std::vector<std::string>& faults) {
    if (faults.empty()) return;
    std::string text;
    for (const std::string& fault : faults) {
        std::fprintf(stderr, "story: %s\n", fault.c_str());
        text += (text.empty() ? "" : "\n") + fault;
    }
    platform::showMessageBox(text, "!");
}

// False (with its fault) when the file cannot be read.
bool readListFile(const std::string& path, CstoryList& list, std::vector<std::string>& faults) {
    CfileGuard file(path);
    if (!file.isOpen()) {
        faults.push_back("Cannot read " + path);
        return false;
    }
    // The fields alternate, opponent then stage, chapter by chapter. They are matched by position
    // alone, so one field left out of the file shifts every later one.
    for (int i = 0; i < 8; ++i) {
        list.opponents[i] = readQuotedField(file);
        list.stages[i] = readQuotedField(file);
    }
    return true;
}

// A chapter whose opponent or stage the tables lack is still fought, as the
// match falls back: an opponent with the default kit, stage row 0.
void addUnknownIds(const CstoryList& list, const std::string& path, std::vector<std::string>& faults) {
    for (int i = 0; i < 8; ++i) {
        const std::string& opponent = list.opponents[i];
        const std::string& stage = list.stages[i];
        std::string fault;
        // The lookup's result is used without a null test; an unknown id shows itself by the
        // returned row carrying a different id. The stage test below works the same way.
        if (findCharacter(opponent)->id != opponent)
            fault = "no character \"" + opponent + "\" in " + kCharacterTablePath +
                    " (the opponent has the default attacks only)";
        if (g_stageTable[findStage(stage)].id != stage)
            fault += (fault.empty() ? "" : "; ") + ("no stage \"" + stage + "\" in ") + kStageTablePath +
                     " (stage " + g_stageTable[0].id + " is used)";
        // One entry per chapter, with both faults joined by "; " when opponent and stage are both
        // unknown. Chapters count from 1, hence i + 1.
        if (!fault.empty()) faults.push_back(path + ", chapter " + std::to_string(i + 1) + ": " + fault);
    }
}

} // namespace

CstoryList readStoryList(const std::string& path) {
    CstoryList list;
    std::vector<std::string> faults;
    readListFile(path, list, faults);
    reportStoryFaults(faults);
    return list;
}

CstoryList loadStoryFiles(const std::string& id, CtalkSystem& talk) {
    std::vector<std::string> faults;
    const std::string scriptPath = storyScriptPath(id);
    // loadScript returns true on failure, the reverse of readListFile.
    if (talk.loadScript(scriptPath)) faults.push_back("Cannot read " + scriptPath + ": the story plays without its talk");
    CstoryList list;
    const std::string listPath = storyListPath(id);
    // Ids are looked up only in a list that was read; otherwise a missing file would be followed
    // by complaints about its blank chapters.
    if (readListFile(listPath, list, faults)) addUnknownIds(list, listPath, faults);
    reportStoryFaults(faults);
    return list;
}

// ---- the chapter plan -----------------------------------------------------

CstoryMatch CstoryPlan::current() const {
    // Works the match out from the plan's state without changing it, so calling it again before
    // won() or continued() gives the same match.
    CstoryMatch m;
    m.chapter = chapter;
    m.controller = storyController(chapter, difficulty_);
    // The hidden opponent takes the place of chapter 6 at difficulty 2 or 3. The controller above
    // still comes from place 6 (10 + 3 + 4 + 100 = 117 at difficulty 2), and matchChapter 0 makes
    // the match use the labels INTRO0 and OUTRO0.
    if (chapter == 6 && hiddenChance && difficulty_ >= 2) {
        m.opponent = "TRE";
        m.stage = "TRE";
        m.matchChapter = 0;
    } else {
        // Keeps the index within the eight rows; a chapter outside 1..8, such as 9 after the last
        // win, reads row 0.
        const int row = chapter >= 1 && chapter <= 8 ? chapter - 1 : 0;
        m.opponent = list_.opponents[row];
        m.stage = list_.stages[row];
        m.matchChapter = chapter;
        if (chapter == 8) {
            m.lastBattleScene = true;
            // Difficulty 3 replaces only the stage of the last battle; the opponent still comes
            // from the list.
            if (difficulty_ == 3) m.stage = "omega";
        }
    }
    m.title = formatText("- Chapter %d -", chapter);
    return m;
}

// Winning chapter 8 moves to 9, which makes over() and cleared true together. Clearing retry lets
// the next chapter play its intro again.
void CstoryPlan::won() {
    ++chapter;
    cleared = chapter == 9;
    retry = false;
}

void CstoryPlan::continued() {
    noContinue = false;
    // A continue in chapters 1..5 gives up the hidden opponent for good. From chapter 6 on the
    // flag is left alone, so losing to the hidden opponent and continuing brings the same match
    // back.
    if (chapter < 6) hiddenChance = false;
    retry = true;
}

// ---- the chapter match -----------------------------------------------------

namespace {
const int kNoHandicaps[2] = {0, 0};
} // namespace

// Keeps the talk pointer without owning it, so the talk must outlive the match. The chapter here
// is the match's number, 0 for the hidden opponent, and picks the INTRO and OUTRO labels.
CstoryGame::CstoryGame(int chapter_, CtalkSystem* talk_, const std::string ids[2], int cpuController, bool retry,
                       const std::string& stageId)
    : Cmaingame(ids, kNoHandicaps, 0, cpuController, 0, findStage(stageId), false) {
    talk = talk_;
    chapter = chapter_;
    talk->jumpToLabel(formatText("INTRO%d", chapter));
    // A repeated chapter starts at Get Ready. The talk is still stepped there, so skipTalk is what
    // keeps the intro's box off the screen.
    phase = retry ? kPhaseGetReady : kPhaseStoryIntro;
    skipTalk = retry;
    // The last battle's talk was its own scene.
    if (chapter == 8) {
        phase = kPhaseGetReady;
        skipTalk = true;
    }
    continueChosen = false;
    slideCounter = 90;
}

// Advances the match by one frame, according to its phase. The intro leads to Get Ready, and the
// end of the game leads to the outro or to the "Continue?" question, whose buttons are handled in
// draw().
void CstoryGame::updatePhase() {
    ++phaseFrames;
    switch (phase) {
    case kPhaseStoryIntro:
        if (talk->step() != CtalkSystem::kRunning) {
            phase = kPhaseGetReady;
            // Starts the count again so that Get Ready does not inherit the length of the intro.
            phaseFrames = 0;
        }
        break;
    case kPhaseGetReady: {
        const bool playBegins = stepGetReady();
        talk->step(); // lets the box finish closing
        if (playBegins && g_storyPlayStartHook) g_storyPlayStartHook(*this);
        break;
    }
    case kPhasePlay:
        // A retry or the last battle began with the talk hidden; without this reset the result
        // talk would not be drawn after a win.
        if (stepPlay("Finish!!")) skipTalk = false;
        if (pressed(kKeySpace)) phase = kPhasePause;
        break;
    case kPhaseGameSet:
        stepWorld();
        // An equality test, so the choice is made on one frame only; phaseFrames has to be below
        // kGameSetFrames when this phase begins.
        if (phaseFrames == kGameSetFrames) {
            // The value 1 takes the winning path, with an empty title and a label such as OUTRO3
            // for chapter 3. Every other result goes to the question.
            if (winner() == 1) {
                talk->setTitle("");
                talk->jumpToLabel(formatText("OUTRO%d", chapter));
                phase = kPhaseResultTalk;
            } else {
                phase = kPhaseWaitClick;
            }
        }
        break;
    case kPhasePause:
        // Nothing is stepped while paused, so the match resumes exactly where it stopped.
        if (pressed(kKeySpace)) phase = kPhasePlay;
        break;
    case kPhaseResultTalk: {
        if (slideCounter < 90) ++slideCounter; // the match screen slides out
        // The player clicks through the outro; the match ends once its box
        // has closed. The last battle has no outro of its own.
        const bool done = chapter == 8 || talk->step() == CtalkSystem::kClosed;
        // The idle test starts the fade once; without it, each frame after the talk closed would
        // start it again. In chapter 8 the talk is not even stepped.
        if (done && fader.counter == Cfader::kIdle) fader.start(&exitFlag, true);
        break;
    }
    default: break;
    }
}

// The button is drawn before the fader is tested, so it stays visible during the fade but can no
// longer change the answer.
int CstoryGame::continueButton(int x, int size, const std::string& label) {
    const bool hovered = drawTextButton(x, 300, size, true, 255, label);
    if (!hovered || fader.counter != Cfader::kIdle) return 0;
    return buttonClicks();
}

void CstoryGame::draw() {
    // The order is the layering: fields, layout, caption, talk box and question, with the fader
    // last so that it covers them all.
    renderFields();
    drawLayout(2);
    caption.render();
    if (!skipTalk && (phase == kPhaseStoryIntro || phase == kPhaseResultTalk || phase == kPhaseGetReady)) talk->draw();
    if (phase == kPhaseWaitClick) {
        CdrawContext& dc = g_graphics.draw;
        // A half-transparent black copy, 4 pixels right and down, serves as the shadow and must be
        // drawn before the white text.
        dc.drawText(324, 124, "Continue?", 0x80000000u, 64, kFaceZerazere, 1);
        dc.drawText(320, 120, "Continue?", 0xFFFFFFFFu, 64, kFaceZerazere, 1);
        // The answer acts here, where the buttons are: the world is frozen
        // in this phase, so only the fader and the answer change.
        if (continueButton(200, 64, "Yes!!")) {
            playMenuSound("common/decide");
            // Both answers start the same fade and end the match; this flag is all that tells
            // storyScreen to repeat the chapter.
            continueChosen = true;
            fader.start(&exitFlag, true);
        }
        if (continueButton(440, 64, "No....")) {
            playMenuSound("common/decide");
            fader.start(&exitFlag, true);
        }
    }
    fader.render();
}

// ---- progress ---------------------------------------------------------------

void CgameApp::recordStoryProgress(int character, int stageRow, bool cleared, bool noContinue, int difficulty) {
    // Stage rows 0..11 take bits 8..19, so row 3 sets bit 11. A row outside that range records no
    // stage.
    if (stageRow >= 0 && stageRow < 12) progress |= 1u << (8 + stageRow);
    if (stageRow == 10)
        progress |= kProgressStage10Won;
    else if (stageRow == 11)
        progress |= kProgressStage11Won;
    // Only the four story characters have a clear bit.
    if (cleared && character >= 0 && character < 4) progress |= 0x10u << character;
    // The clear bits are 0x10, 0x20, 0x40 and 0x80 for characters 0..3, so 0xF0 means that all
    // four stories were cleared, in whatever order.
    if ((progress & 0xF0u) == 0xF0u) progress |= 0x100000u | kProgressAllStories;
    if (noContinue && cleared) progress |= 0x200000u | kProgressNoContinue;
    if (difficulty == 3 && cleared) progress |= 0x800000u;
    // Saved after every won chapter, so progress survives leaving the story halfway.
    saveOptions();
}

// ---- screens ------------------------------------------------------------------

bool CgameApp::storyMenuScreen() {
    CdrawContext& dc = g_graphics.draw;
    // A value of -1 means that no difficulty is chosen yet, which is what lets the cards take
    // clicks.
    storyDifficulty = -1;
    int selected = -1;
    int x[4];
    // The card centres start at 152, 264, 376 and 488, spread evenly around 320.
    for (int i = 0; i < 4; ++i) x[i] = int(320 + (i - 1.5) * 112);
    // One value drives both fades: the cards not selected are drawn with alpha a, the difficulty
    // buttons with 255 - a.
    float a = 255.0f;
    static const char* const kDifficulties[4] = {"Easy", "Normal", "Hard", "Velmorant"};
    for (;;) {
        drawMenuBackground();
        dc.drawText(320, 16, "Story Mode", 0xFFFFFFFFu, 64, kFaceZerazere, 1);

        // The selected card is drawn last, on top.
        const int selectedAtStart = selected;
        for (int k = 0; k < 4; ++k) {
            // With card 1 selected the order is 2, 3, 0, 1; with none selected (-1) it is 0, 1, 2,
            // 3.
            const int i = (selectedAtStart + 1 + k + 4) % 4;
            const uint32_t alpha = i == selectedAtStart ? 255u : uint32_t(int(a)) & 0xFFu;
            dc.fillRect(x[i] - 49, 191, 98, 98, alpha << 24 | 0x504030u, 0.0f);
            dc.drawSprite(x[i] - 48, 192, 128, 128, alpha << 24 | 0xFFFFFFu, 0, 0, 0.75f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                          formatText("char/%s.bmp", g_characterTable[kFirstStoryRow + i].id.c_str()));
            const bool hovered = std::abs(g_input.mouseX - x[i]) < 48 && std::abs(g_input.mouseY - 240) < 48;
            // Once a difficulty is chosen the story is on its way: the cards
            // take no more clicks.
            if (hovered && pressed(kMouseLeft) && storyDifficulty == -1) {
                // Decided from the selection at the start of the frame. Cards pile up at the left
                // after a choice, and one click can hit several; each then gives -1 instead of
                // switching the selection back and forth.
                selected = selectedAtStart == -1 ? i : -1;
                playMenuSound("common/minidecide");
            }
        }
        storyCharacter = selected;

        for (int d = 0; d < 4; ++d) {
            const int clicks = textButton(400, 144 + 64 * d, 48, a < 240.0f, 0, int(255.0f - a), kDifficulties[d]);
            // A difficulty counts only for a chosen character: while the
            // buttons fade out after a deselect they are still enabled.
            if (clicks && selected != -1) {
                storyDifficulty = d;
                changeScreen(&CgameApp::storyScreen);
            }
        }
        if (storyDifficulty == -1 && pressed(kMouseRight)) selected = -1;

        if (textButton(320, 408, 36, true, 7, 255, "Back")) changeScreen(nullptr);

        if (updateCommon()) return false;
        if (nextFrame()) return true;
        if (pressed(kKeyEscape)) return false;

        if (selected == -1) {
            for (int i = 0; i < 4; ++i) x[i] = int((7.0 * x[i] + 320 + (i - 1.5) * 112) / 8);
            a = (7.0f * a + 255.0f) / 8.0f;
        } else {
            // Each frame covers an eighth of the way to 152: a card at 264 goes to (1848 + 152) /
            // 8 = 250. The alpha shrinks alike, from 255 to about 223, which already enables the
            // difficulty buttons.
            for (int i = 0; i < 4; ++i) x[i] = (7 * x[i] + 152) / 8;
            a = 7.0f * a / 8.0f;
        }
    }
}

// Plays the whole story in order: prologue, chapters until the plan is over or the player gives
// up, then ending and staff roll. Returns true as soon as any part reports a closed window.
bool CgameApp::storyScreen() {
    const std::string id = storyCharacterId(storyCharacter);
    bool cleared = false;
    {
        // Declared before the scenes and matches because they hold pointers to it; it lives until
        // the story is finished.
        CtalkSystem talk;
        talk.reset();
        const CstoryList list = loadStoryFiles(id, talk);

        {
            CtalkScene scene(&talk, 7500, "PROLOGUE", "common/monologue");
            if (scene.run()) return true;
        }

        CstoryPlan plan(storyDifficulty, list);
        while (!plan.over()) {
            const CstoryMatch m = plan.current();
            // The scene depends on the chapter alone, so it also plays again before each retry of
            // the last battle.
            if (m.lastBattleScene) {
                talk.setTitle("");
                CtalkScene scene(&talk, 7500, "LASTBATTLE", "common/before_last");
                if (scene.run()) return true;
            }
            talk.setTitle(m.title);

            // Copied out of the match, which is destroyed at the end of the inner block.
            bool player0Won = false, player0Lost = false, continueChosen = false;
            {
                const std::string ids[2] = {id, m.opponent};
                CstoryGame game(m.matchChapter, &talk, ids, m.controller, plan.retry, m.stage);
                if (game.run()) return true;
                player0Lost = game.fields[0].lost();
                // If both sides have lost, it counts as a loss for the player. If neither has,
                // both flags stay false and the story ends below.
                player0Won = !player0Lost && game.fields[1].lost();
                continueChosen = game.continueChosen;
            }
            if (player0Won) {
                // Must come before the recording, which reads the plan's updated cleared flag.
                plan.won();
                recordStoryProgress(storyCharacter, findStage(m.stage), plan.cleared, plan.noContinue,
                                    storyDifficulty);
            } else if (player0Lost && continueChosen) {
                plan.continued();
            } else {
                break; // "No...." or Escape
            }
        }
        cleared = plan.cleared;

        if (cleared) {
            talk.setTitle("");
            bool quit;
            {
                CtalkScene scene(&talk, 11250, "ENDING", "common/before_ending");
                quit = scene.run();
            }
            // Escape in the ending scene returns false, so it skips only that scene and the staff
            // roll still plays.
            if (!quit) quit = playStaffRoll();
            if (quit) {
                g_soundManager.getSound("common/ending")->stop();
                return true;
            }
            g_soundManager.getSound("common/menu")->play(-300, 0, true, 44100);
            stopEndingMusic();
        }
    }
    // The story screen and the story menu go without sound or fade; the main
    // menu fades in.
    for (int i = 0; i < 2 && !screens.empty(); ++i) screens.pop_back();
    if (nextFrame()) return true;
    return false;
}
