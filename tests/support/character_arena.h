#pragma once
// The stage of character tests: a real match of two fields with rules 1 and
// one character per side, seeded, stepped by the match's own world step
// (targets, field updates, effects, cross-field contacts, sweep) without its
// phase machine, stocks or input. Tests fire kit handlers with hand-made
// events as a field would, place inert target drones and cells, look up the
// objects of a class on a side and compare runs by the per-frame state hash.
//
// Sides are 0 (player 0, sign +1, own edge at y 768) and 1 (player 1, sign
// -1, own edge at y 0).
#include "battle/character_kit.h"
#include "battle/drone.h"
#include "battle/field.h"
#include "battle/match.h"
#include "tests/support/match_harness.h"
#include "tests/support/objects_of.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::gfx {
class RecordingDevice;
}

// Run directions of the kit's table columns (the summary is column + 3).
enum : int { kRunVertical = 0, kRunHorizontal = 1, kRunDiagonal = 2 };

// A target for attacks: a drone that keeps its place and does nothing of its
// own (no decay); it takes damage, stun and pushes like any drone, and its
// place and velocity are restored every frame so a push does not carry it away.
class CinertDrone : public Cdrone {
public:
    bool update() override;
    float homeX = 0, homeY = 0;
    // Back to its place, at rest, every frame; when cleared it moves by its
    // velocity like any drone.
    bool anchored = true;
};

struct ArenaSetup {
    std::string characters[2] = {"stigma", "stigma"};
    int handicaps[2] = {0, 0};
    uint32_t seed = 1;
    // Empty both maps after they were dealt (rules 1 still deals rows 0..2).
    bool emptyMaps = true;
    // Render the match after every step through a recording device (its
    // draws are kept for the last frame only).
    bool drawFrames = false;
    // A fresh recording device with the render targets; off when the caller
    // installed a device of its own.
    bool recordingDevice = true;
};

class CharacterArena {
public:
    explicit CharacterArena(const ArenaSetup& setup = ArenaSetup());
    ~CharacterArena();
    CharacterArena(const CharacterArena&) = delete;
    CharacterArena& operator=(const CharacterArena&) = delete;

    Cmaingame& match() { return *match_; }
    Cfield& field(int side) { return match_->fields[side]; }
    CcharacterKit& kit(int side) { return *match_->fields[side].kit; }
    CobjectList& objects(int side) { return match_->fields[side].objects; }
    CobjectList& effects() { return match_->effects; }
    // +1 for side 0, -1 for side 1.
    static int sign(int side) { return side == 0 ? 1 : -1; }

    // --- Events, with positions from the cell geometry of the side's map.

    // The per-cell event of the cell at (column, row) in a run of `value`
    // cells found in `direction` (kRunVertical ..).
    static CattackEvent cellEvent(int side, int value, int direction, int column, int row, int chain = 1,
                                  float strength = 1);
    // The summary event of a run of `count` cells starting at (column, row):
    // up the column (vertical), along the row (horizontal) or up and right
    // (diagonal), each cell of strength `cellStrength`.
    static CattackEvent runEvent(int side, int value, int direction, int count, int column, int row, int chain = 1,
                                 float cellStrength = 1);

    // Calls the handler the side's kit holds for the event now, with the
    // side's object list and sign current, as the field's dispatch does;
    // returns the objects it appended to the side's list, in order. (Objects
    // fired this way take their first step at the next step().)
    std::vector<Clives*> fire(int side, const CattackEvent& event);
    // Queues the event with delay 0: it fires inside the next step's field
    // update, and what it makes steps in that same frame.
    void queue(int side, const CattackEvent& event);

    // --- The stage.

    // Builds an object of class T on the side (its list and sign current, as
    // in a kit handler) and appends it to the side's list.
    template <class T, class... Args>
    T* spawnOn(int side, Args&&... args) {
        T* obj = nullptr;
        asCurrent(side, [&] { obj = spawnObject(new T(std::forward<Args>(args)...)); });
        return obj;
    }
    // Runs f with the side's object list, the side's sign and this arena's
    // effect list current.
    void asCurrent(int side, const std::function<void()>& f);

    // An inert drone on the side's list (owned by that side).
    CinertDrone* placeDrone(int side, float x, float y, int hp = 1000, float radius = 12);
    // A cell of the side's map (value 0 empties it).
    void setCell(int side, int column, int row, int value, int shield = 0);
    void clearCells(int side);

    // --- Running.

    // One frame of the match's world step (drawn when asked).
    void step();
    // n frames; with hashes, the state hash after each is appended.
    void run(int frames, std::vector<uint64_t>* hashes = nullptr);
    // Frames counted by step().
    int frame() const { return frames_; }

    // The match's per-frame state hash (effects left out).
    uint64_t hash() const { return matchStateHash(*match_); }

    // The recording device when one was installed, else null.
    platform::gfx::RecordingDevice* recording() const { return recording_; }

    // --- Queries.

    // Objects of class T (or derived) on the side's list, in list order.
    template <class T>
    std::vector<T*> objectsOf(int side) {
        return objectsOfType<T>(match_->fields[side].objects);
    }
    template <class T>
    T* firstOf(int side) {
        auto all = objectsOf<T>(side);
        return all.empty() ? nullptr : all.front();
    }
    template <class T>
    std::vector<T*> effectsOf() {
        return objectsOfType<T>(match_->effects);
    }

private:
    // Spawned effects go to this arena's match (several arenas may live at
    // once, each constructed match having taken the global list).
    void makeCurrent() { g_effectList = &match_->effects; }

    ArenaSetup setup_;
    std::unique_ptr<MatchDataDir> dataDir_;
    std::unique_ptr<Cmaingame> match_;
    platform::gfx::RecordingDevice* recording_ = nullptr;
    int frames_ = 0;
};
