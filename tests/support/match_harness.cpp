/*
 * Runs a match frame by frame on a clock and input of its own and folds the game state into a
 * 64-bit hash. MatchDataDir supplies the folder and tables the match is built from; MatchHarness
 * then builds the match, steps it and gives the clicks it waits for. Both work on process-wide
 * state (the current folder, the installed clock and input, g_graphics, g_random), so two of a
 * kind should not overlap. The hash functions walk from the world to fields to objects, adding
 * values in a fixed order.
 */
#include "tests/support/match_harness.h"

#include "battle/battle_globals.h"
#include "battle/character_table.h"
#include "battle/default_attacks.h"
#include "battle/drone.h"
#include "battle/effects.h"
#include "media/draw_context.h"
#include "media/input_state.h"
#include "media/random.h"
#include "platform/gfx_recording.h"
#include "platform/window.h"
#include "shell/next_frame.h"
#include "tests/support/state_hash.h"
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <typeinfo>

namespace fs = std::filesystem;

const char* const kDefaultResultScript = "#WIN1P\n\\1\nPlayer one wins.\\q#END\n#WIN2P\n\\1\nPlayer two wins.\\q#END\n";

// ---------------------------------------------------------------------------

MatchDataDir::MatchDataDir(const std::string& options) {
    previous_ = fs::current_path().string();
    char pattern[] = "/tmp/dz_match_XXXXXX";
    const char* made = mkdtemp(pattern);
    // Without a folder of its own the test works in /tmp itself, which the destructor therefore
    // must not delete.
    path_ = made ? made : "/tmp";
    const char* data = std::getenv("DZ_DATA_DIR");
    // File system errors land here instead of throwing; a folder without usable data shows in
    // tablesLoaded().
    std::error_code ec;
    // The data folder's entries are linked one by one, and the movies file by
    // file, so that a test can add a movie of its own.
    const fs::path mine = fs::path(path_) / "data";
    fs::create_directories(mine / "movies", ec);
    if (data) {
        for (const auto& entry : fs::directory_iterator(data, ec)) {
            const std::string name = entry.path().filename().string();
            if (name == "movies") {
                for (const auto& movie : fs::directory_iterator(entry.path(), ec))
                    fs::create_symlink(movie.path(), mine / "movies" / movie.path().filename(), ec);
            } else {
                fs::create_symlink(entry.path(), mine / name, ec);
            }
        }
    }
    fs::create_directories(fs::path(path_) / "user", ec);
    if (!options.empty()) {
        std::ofstream out(fs::path(path_) / "user" / "opt", std::ios::binary);
        out.write(options.data(), std::streamsize(options.size()));
    }
    fs::current_path(path_);
    // Comes after the change of folder, because the tables are read from the new one. The stage
    // table is not tried when the character table fails.
    tablesLoaded_ = loadCharacterTable() && loadStageTable();
}

MatchDataDir::~MatchDataDir() {
    std::error_code ec;
    // The working folder is left before it is removed.
    fs::current_path(previous_, ec);
    if (path_ != "/tmp") fs::remove_all(path_, ec); // removes the link, not the data
}

// ---------------------------------------------------------------------------

namespace {


// Tells the objects whose state stays out of the field hash. Classes derived from these count as
// effects too.
bool isEffect(const Clives* obj) {
    return dynamic_cast<const CatLine*>(obj) || dynamic_cast<const Cbubble*>(obj) ||
           dynamic_cast<const CfragmentTri*>(obj) || dynamic_cast<const Csmoke*>(obj) ||
           dynamic_cast<const Cpopstr*>(obj) || dynamic_cast<const Csaint*>(obj);
}

void hashCell(Fnv& h, const Chex& c) {
    h.add(c.value);
    h.add(c.shield);
    h.add(c.hp);
    h.add(c.marked);
    h.add(c.removeCountdown);
    h.add(c.offset);
    h.add(c.chain);
    h.add(c.runDirections);
}

// The members of the classes that carry state of their own beyond Clives: a
// draw that changed one of them shows in the hash of that very frame, before
// it moves anything.
void hashOwnMembers(Fnv& h, const Clives& o) {
    if (const auto* d = dynamic_cast<const Cdrone*>(&o)) h.add(d->side);
    if (const auto* b = dynamic_cast<const Cbullet*>(&o)) {
        h.add(b->side);
        h.add(b->kind);
    }
    if (const auto* m = dynamic_cast<const Cmyself*>(&o)) {
        h.add(m->level);
        h.addFloat(m->homeX);
        h.addFloat(m->homeY);
    }
    if (const auto* c = dynamic_cast<const CdogCurse*>(&o)) {
        h.add(c->delay);
        // Whether the target still lives is hashed, not its address, which may differ between two
        // equal runs.
        h.add(c->target.alive());
    }
    hashCharacterMembers(h, o);
}

void hashObject(Fnv& h, const Clives& o) {
    // The class name goes in first, so two objects of different classes with equal members still
    // hash differently.
    const char* type = typeid(o).name();
    h.bytes(type, std::strlen(type));
    h.add(o.age);
    h.add(o.dead);
    h.add(o.hp);
    h.add(o.power);
    h.add(o.stunFrames);
    for (float f : {o.x, o.y, o.vx, o.vy, o.angle, o.radius}) h.addFloat(f);
    // What contacts and pushes read.
    h.add(o.collidable);
    h.add(o.rehitInterval);
    h.add(o.parentRelative);
    h.add(o.parent != nullptr);
    h.add(o.lifetime);
    h.add(o.noPush);
    h.add(o.pushMode);
    for (float f : {o.halfWidth, o.halfHeight, o.pivotX, o.pivotY, o.mass, o.pushX, o.pushY, o.pushStrength})
        h.addFloat(f);
    h.add(int(o.tags.size()));
    for (const std::string& tag : o.tags) h.bytes(tag.data(), tag.size());
    // Serials run on across matches of one process; the memory's ages and size do not.
    h.add(int(o.contactMemory.size()));
    for (std::size_t i = 0; i < o.contactMemory.size(); ++i) h.add(o.contactMemory[i].age);
    hashOwnMembers(h, o);
}

// Folds one field in: cells, stock, lifeline, plan, kit, then objects. The order is part of the
// result, so moving a line changes the hash of the same state.
void hashField(Fnv& h, const Cfield& f, bool withThinking) {
    h.add(f.dead);
    h.add(f.active);
    h.add(f.command);
    for (const auto& row : f.map.cells)
        for (const Chex& c : row) hashCell(h, c);
    if (withThinking) h.add(f.map.bestChain);
    h.add(f.map.clearedCount);

    const Cstock& s = f.stock;
    h.add(s.cursor);
    h.add(s.reserve);
    h.add(s.refillTimer);
    h.add(s.swapAnimation);
    for (int v : s.bag) h.add(v);
    h.add(int(s.bag.size()));
    for (const Chex& c : s.pair) hashCell(h, c);
    for (const Chex& c : s.preview) hashCell(h, c);

    hashObject(h, f.lifeLine);

    if (withThinking) {
        const CcpuPlan& p = f.cpuPlan;
        h.add(p.quietMove);
        h.add(p.commit);
        h.add(p.placementDelay);
        h.add(p.pendingScore);
        h.add(p.bestScore);
        h.add(p.counter);
        for (const auto& list : p.candidates) {
            // The length marks where a list ends: {1, 2} and {3} add 2, 1, 2, 1, 3, while {1} and
            // {2, 3} add 1, 1, 2, 2, 3.
            h.add(int(list.size()));
            for (int v : list) h.add(v);
        }
    }

    h.add(f.hp);
    h.add(f.age);
    if (f.kit) {
        h.addFloat(f.kit->summonMeter);
        h.add(f.kit->unitLevel);
        h.add(f.kit->nextUnitHp);
        h.add(f.kit->frameCount);
        h.add(f.kit->unit.alive());
        h.add(int(f.kit->events.size()));
        for (const CattackEvent& e : f.kit->events) {
            h.add(e.delay);
            h.add(e.handlerIndex);
            h.add(e.x);
            h.add(e.y);
            h.add(e.chain);
            h.addFloat(e.strength);
            h.add(e.count);
            h.add(e.column);
            h.add(e.row);
        }
        hashCharacterKit(h, *f.kit);
    }

    // Empty entries and effects are skipped before counting, so neither moves the hash here.
    int count = 0;
    for (const auto& entry : f.objects) {
        if (!entry || isEffect(entry.get())) continue;
        hashObject(h, *entry);
        ++count;
    }
    h.add(count);
}

// Both fields, the unit and handicap globals, the effect count and g_random.
void hashWorld(Fnv& h, const Cfield& field0, const Cfield& field1, std::size_t effectCount, bool withThinking) {
    for (const Cfield* f : {&field0, &field1}) hashField(h, *f, withThinking);
    for (int side = 0; side < 2; ++side) {
        h.add(g_unitPresent[side]);
        h.add(g_unitColours[side][0]);
        h.add(g_unitColours[side][1]);
        h.add(g_handicapFactor[side]);
    }
    h.add(int(effectCount)); // effects come and go with play even where their motion does not
    // The index and the words together hold the generator's place, so a run that drew one number
    // more differs even when the fields still agree.
    h.add(g_random.index());
    h.bytes(g_random.words(), sizeof(uint32_t) * Crandom::kWords);
}

} // namespace

uint64_t matchStateHash(const Cmaingame& m, bool withThinking) {
    Fnv h;
    h.add(m.phase);
    h.add(m.phaseFrames);
    h.add(m.matchFrames);
    h.add(m.slideCounter);
    hashWorld(h, m.fields[0], m.fields[1], m.effects.size(), withThinking);
    return h.value();
}

uint64_t worldStateHash(const Cfield& field0, const Cfield& field1, std::size_t effectCount, bool withThinking) {
    Fnv h;
    hashWorld(h, field0, field1, effectCount, withThinking);
    return h.value();
}

// ---------------------------------------------------------------------------

MatchHarness::MatchHarness(const MatchSetup& setup) : setup_(setup) {
    platform::installClock(&clock_);
    platform::installScriptedInput(&input_);
    // Clears a quit request an earlier test may have left.
    platform::resetQuit();
    resetFramePacing();
    g_input.reset();
    if (setup_.recordingDevice) g_graphics.useRecordingDevice(true);
    g_random.seed(setup_.seed);
    // Effects move by C rand(), which has a seed apart from g_random.
    std::srand(setup_.seed);

    talk_.setScript(setup_.resultScript, setup_.characters[0], setup_.characters[1]);
    if (setup_.makeMatch)
        match_ = setup_.makeMatch(talk_);
    else
        match_ = std::make_unique<Cmaingame>(setup_.characters, setup_.handicaps, setup_.controllers[0],
                                             setup_.controllers[1], setup_.rules, setup_.stageIndex, !setup_.movie);
    // Set for both branches, so a match from makeMatch gets the harness's talk as well.
    match_->talk = &talk_;
}

MatchHarness::~MatchHarness() {
    // The match goes first, while the clock and input it may use are still installed. Both are
    // members of the harness, so the global pointers are cleared before they die.
    endMatch();
    platform::installScriptedInput(nullptr);
    platform::installClock(nullptr);
    platform::resetQuit();
    g_input.reset();
}

// May be called early; the destructor's second call then finds nothing to destroy. match() and
// step() must not be used afterwards.
void MatchHarness::endMatch() { match_.reset(); }

bool MatchHarness::start() { return match_->startSkin() == kSkinGoOn; }

// A talk waits once its text is typed out and its box has stopped moving; the click phase waits
// once the fader is idle.
bool MatchHarness::waitsForClick() const {
    const Cmaingame& m = *match_;
    // The result talk, and a story match's intro and outro talk.
    if (m.phase == kPhaseResultTalk || m.phase == kPhaseStoryIntro)
        return !talk_.finished && !talk_.typing && talk_.boxCounter == 0;
    if (m.phase == kPhaseWaitClick) return m.fader.counter == Cfader::kIdle;
    return false;
}

int MatchHarness::step(const std::function<void()>& beforePresent) {
    auto* recording = dynamic_cast<platform::gfx::RecordingDevice*>(g_graphics.device);
    // Forgets before the frame rather than after, so the caller can look at this frame's draws
    // when step returns.
    if (recording) recording->forget();
    const int r = match_->frame(setup_.drawFrames, beforePresent);
    // A click is one frame down and at least one frame up.
    const int next = input_.framesRead();
    if (waitsForClick() && next - lastClickRead_ >= 2) {
        input_.hold(kMouseLeft, next);
        lastClickRead_ = next;
        ++clicks_;
    }
    return r;
}

// Calls start() itself, so the caller must not. When the skin stops the match, the outcome keeps
// its defaults, with no frames and no winner read.
MatchOutcome MatchHarness::runToEnd(const std::function<void(MatchHarness&, int)>& perFrame,
                                    const std::function<void(MatchHarness&, int)>& beforePresent) {
    MatchOutcome out;
    if (!start()) {
        out.skinStopped = true;
        return out;
    }
    while (!match_->exitFlag && out.frames < setup_.maxFrames) {
        // Taken before the count goes up, so both callbacks get the same number, starting at 0,
        // and hashes[frameNo] belongs to that frame.
        const int frameNo = out.frames;
        std::function<void()> hook;
        if (beforePresent) hook = [&] { beforePresent(*this, frameNo); };
        const int r = step(hook);
        ++out.frames;
        // Hashed before perFrame runs, so a change perFrame makes to the match shows from the next
        // hash on.
        if (setup_.recordHashes) out.hashes.push_back(matchStateHash(*match_));
        if (match_->phase == kPhaseGameSet && out.gameSetFrame < 0) out.gameSetFrame = frameNo;
        if (perFrame) perFrame(*this, frameNo);
        // Checked after the hash and perFrame, so the frame that closes the window is counted and
        // reported too.
        if (r == Cmaingame::kFrameWindowClosed) {
            out.windowClosed = true;
            break;
        }
        if (r == Cmaingame::kFrameEscape) {
            out.escaped = true;
            break;
        }
    }
    // Read from the match and not from how the loop ended: a run cut off at maxFrames leaves it
    // false.
    out.ended = match_->exitFlag;
    out.winner = match_->winner();
    out.matchFrames = match_->matchFrames;
    out.clicks = clicks_;
    return out;
}
