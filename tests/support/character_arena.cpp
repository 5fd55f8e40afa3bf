/*
 * Puts a seeded match under a test's control and lets the test act on one side of it between
 * frames. Kit handlers and object constructors learn their side from globals, so the calls that
 * run them set those first and restore list and sign afterwards. An event either runs at once
 * through fire or waits in the kit's queue for the next step, which advances the world and draws
 * it if asked.
 */
#include "tests/support/character_arena.h"

#include "battle/hex_cell.h"
#include "battle/object_list.h"
#include "media/draw_context.h"
#include "media/random.h"
#include "platform/gfx_recording.h"

#include <cstdlib>

// Does not call Cdrone::update, so nothing the base class does in its own update happens to this
// drone.
bool CinertDrone::update() {
    if (anchored) {
        x = homeX;
        y = homeY;
        vx = vy = 0;
    }
    return false;
}

// ---------------------------------------------------------------------------

CharacterArena::CharacterArena(const ArenaSetup& setup) : setup_(setup) {
    if (setup_.recordingDevice) recording_ = &g_graphics.useRecordingDevice(true);
    dataDir_ = std::make_unique<MatchDataDir>();
    // Both generators are seeded before the match is built, so that whatever it draws while
    // dealing repeats with the seed.
    g_random.seed(setup_.seed);
    std::srand(setup_.seed);
    match_ = std::make_unique<Cmaingame>(setup_.characters, setup_.handicaps, kControllerNone, kControllerNone, 1, 0,
                                         true);
    if (setup_.emptyMaps) {
        clearCells(0);
        clearCells(1);
    }
}

CharacterArena::~CharacterArena() {
    // The match goes first, while its data directory still exists.
    match_.reset();
    dataDir_.reset();
}

CattackEvent CharacterArena::cellEvent(int side, int value, int direction, int column, int row, int chain,
                                       float strength) {
    CattackEvent e;
    e.count = 1;
    e.column = column;
    e.row = row;
    e.delay = 0;
    // Each value from 1 up has six table columns, three for cells and three for summaries. Value 2
    // diagonal is 6 * 1 + 2 = 8, and its summary is 11.
    e.handlerIndex = 6 * (value - 1) + direction;
    e.x = int(cellCentreX(side, column));
    e.y = int(cellCentreY(side, row));
    e.chain = chain;
    e.strength = strength;
    return e;
}

CattackEvent CharacterArena::runEvent(int side, int value, int direction, int count, int column, int row, int chain,
                                      float cellStrength) {
    const int dc = direction == kRunVertical ? 0 : 1;
    const int dr = direction == kRunHorizontal ? 0 : 1;
    CattackEvent e;
    e.count = count;
    e.column = 0;
    e.row = 0;
    e.delay = 0;
    e.handlerIndex = 6 * (value - 1) + direction + 3;
    int sumX = 0, sumY = 0;
    float sumStrength = 0;
    for (int i = 0; i < count; ++i) {
        // Each centre is cut to an int before summing and the average is cut again, so centres of
        // 10.6 and 20.6 would give 15.
        sumX += int(cellCentreX(side, column + dc * i));
        sumY += int(cellCentreY(side, row + dr * i));
        sumStrength += cellStrength;
    }
    e.x = count > 0 ? sumX / count : 0;
    e.y = count > 0 ? sumY / count : 0;
    e.chain = chain;
    e.strength = sumStrength;
    return e;
}

std::vector<Clives*> CharacterArena::fire(int side, const CattackEvent& event) {
    std::vector<Clives*> made;
    // A value of 0 gives a negative index and ends here with no handler called.
    if (event.handlerIndex < 0 || event.handlerIndex >= CcharacterKit::kHandlerCount) return made;
    CobjectList& list = objects(side);
    const std::size_t before = list.size();
    asCurrent(side, [&] {
        CcharacterKit& k = kit(side);
        k.handlers[std::size_t(event.handlerIndex)](k, event);
    });
    std::size_t i = 0;
    // Handlers append, so entries past the old size are the new ones. The list goes on owning
    // them.
    for (auto& entry : list)
        if (i++ >= before) made.push_back(entry.get());
    return made;
}

void CharacterArena::asCurrent(int side, const std::function<void()>& f) {
    makeCurrent();
    CobjectList* const savedList = g_currentObjectList;
    const int savedSide = g_currentSide;
    g_currentObjectList = &objects(side);
    g_currentSide = sign(side);
    f();
    // Putting the old values back lets these calls nest. The effect list is not restored and stays
    // this arena's.
    g_currentObjectList = savedList;
    g_currentSide = savedSide;
}

void CharacterArena::queue(int side, const CattackEvent& event) {
    CattackEvent e = event;
    e.delay = 0;
    kit(side).events.push_back(e);
}

CinertDrone* CharacterArena::placeDrone(int side, float px, float py, int hp, float radius) {
    makeCurrent();
    const int savedSide = g_currentSide;
    g_currentSide = sign(side);
    auto* drone = new CinertDrone;
    g_currentSide = savedSide;
    drone->x = drone->homeX = px;
    drone->y = drone->homeY = py;
    drone->hp = hp;
    drone->radius = radius;
    objects(side).push_back(CobjectEntry(drone));
    return drone;
}

void CharacterArena::setCell(int side, int column, int row, int value, int shield) {
    Chex& cell = field(side).map.cellAt(column, row);
    // reset comes first, so that the offset and shield written after it are the ones that last.
    cell.reset(value);
    cell.offset = 0;
    cell.shield = shield;
}

void CharacterArena::clearCells(int side) {
    for (int r = 0; r < ChexMap::kRows; ++r)
        for (int c = 0; c < ChexMap::kColumns; ++c) setCell(side, c, r, 0);
}

void CharacterArena::step() {
    makeCurrent();
    match_->stepWorld();
    ++frames_;
    if (setup_.drawFrames) {
        if (recording_) recording_->forget();
        match_->render();
    }
}

void CharacterArena::run(int frames, std::vector<uint64_t>* hashes) {
    for (int i = 0; i < frames; ++i) {
        step();
        if (hashes) hashes->push_back(hash());
    }
}
