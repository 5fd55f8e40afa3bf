#include "media/music_clock.h"

#include "media/sound_manager.h"
#include "platform/clock.h"

int32_t g_quantize = 16;

namespace {
constexpr int64_t kBar = 240000; // music time of one bar: 60000 ms x 4 beats
}

CmusicClock::CmusicClock() { reset(); }

void CmusicClock::reset() {
    events.clear();
    loopMs = 0;
    restart();
}

void CmusicClock::restart() {
    curMs = 1;
    prevMs = -1;
    start = platform::nowMs();
}

int64_t CmusicClock::phase(const CsoundEvent& e, int32_t t, int32_t bpm) {
    int64_t cycle = int64_t(e.period) * kBar;
    if (cycle == 0) return 0;
    // C's remainder keeps the dividend's sign; offsets beyond the period rely on it.
    return int64_t((CmusicWide(int64_t(e.period) - e.offset) * kBar + CmusicWide(t) * bpm * e.division) % cycle);
}

void CmusicClock::tick() {
    // Events with no grid (period or division 0) would wait forever: they
    // fire at the next tick, like period -1.
    size_t kept = 0;
    for (size_t i = 0; i < events.size(); ++i) {
        CsoundEvent e = events[i];
        bool fires = e.period == -1 || e.period == 0 || e.division == 0 || phase(e, curMs, bpm) < phase(e, prevMs, bpm);
        if (fires) {
            if (e.sound) e.sound->play(e.volume, e.pan, false, e.frequency);
        } else {
            events[kept++] = e;
        }
    }
    events.resize(kept);

    prevMs = curMs;
    curMs = int32_t(platform::nowMs() - start);
    if (loopMs > 0 && curMs > loopMs) start += uint32_t(loopMs);
}

void Csound::queue(const CsoundEvent& event) {
    CsoundEvent copy = event;
    copy.sound = this;
    g_soundEvents.push_back(copy);
}
