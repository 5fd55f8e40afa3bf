#pragma once
// The music clock: milliseconds since its start, the tempo, the loop of the
// stage music's cycle, and sound plays queued to start on its grid.
//
// Musical time is bpm x elapsed ms; 240000 of it is one bar of four beats.
// An event of period p bars, division d points per bar and offset o fires at
// the first tick after the music time passes a grid point o modulo p x d:
//   phase(t) = ((p - o) * 240000 + t * bpm * d) mod (p * 240000)
// computed wide (no value overflows) with C's truncating remainder; it fires
// when phase(curMs) is less than phase(prevMs), or at once at the next tick
// when p is -1.
#include <cstdint>
#include <vector>

// The largest tempo and the finest grid (points or steps per bar) that music
// can use; the music script readers refuse larger values and say so.
constexpr int32_t kMaxBpm = 1000;
constexpr int32_t kMaxGridPerBar = 1024;

// Wide enough for every product of the music clock's 32-bit values.
__extension__ typedef __int128 CmusicWide;

class Csound;

struct CsoundEvent {
    int32_t volume = 0;    // attenuation for Csound::play (99 = 0 dB)
    int32_t pan = 0;
    int32_t frequency = 44100;
    int32_t period = 1;    // bars per cycle; -1 = fire at the next tick
    int32_t division = 16; // grid points per bar
    int32_t offset = 0;    // the grid point within the cycle
    Csound* sound = nullptr;
};

class CmusicClock {
public:
    CmusicClock();

    // Drops every queued event, no loop, and a restart.
    void reset();
    // Times back to their restart values (prevMs -1, curMs 1) from now; the
    // queued events stay.
    void restart();
    // Once per frame: fires due events, then reads the time and loops.
    void tick();

    // The phase of an event at clock time t (0 when the period or division
    // makes it meaningless: such an event never fires on the grid).
    static int64_t phase(const CsoundEvent& event, int32_t t, int32_t bpm);

    int32_t bpm = 120;
    uint32_t start = 0;
    int32_t prevMs = -1;
    int32_t curMs = 1;
    int32_t loopMs = 0;
    std::vector<CsoundEvent> events; // in insertion order
};

// The queue of the sound manager's clock (g_soundManager.clock.events).
extern std::vector<CsoundEvent>& g_soundEvents;
// Grid points per bar for the match's game sounds (16, or bgm.txt's QUANTIZE).
extern int32_t g_quantize;
