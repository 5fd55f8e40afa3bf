/*
 * Routes the free time functions through one replaceable clock pointer, which starts at, and falls
 * back to, a real clock on steady time.
 */
#include "platform/clock.h"

#include <chrono>
#include <ctime>

namespace platform {
namespace {

class RealClock : public Clock {
public:
    uint32_t nowMs() override {
        using namespace std::chrono;
        auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
        return static_cast<uint32_t>(ms);
    }
    void sleepMs(uint32_t ms) override {
        timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>((ms % 1000) * 1000000L)};
        // A signal cuts nanosleep short and leaves the unslept time in ts, so the loop sleeps the
        // rest.
        while (nanosleep(&ts, &ts) != 0) {
        }
    }
};

RealClock g_realClock;
Clock* g_clock = &g_realClock;

} // namespace

void installClock(Clock* clock) { g_clock = clock ? clock : &g_realClock; }
uint32_t nowMs() { return g_clock->nowMs(); }
void sleepMs(uint32_t ms) { g_clock->sleepMs(ms); }

} // namespace platform
