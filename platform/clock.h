#pragma once
// The millisecond clock and sleep. The real clock wraps at 2^32 ms like the
// game expects; tests install a manual clock whose sleep advances it.
#include <cstdint>

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;
    virtual uint32_t nowMs() = 0;
    virtual void sleepMs(uint32_t ms) = 0;
};

// A clock that moves only when told to, or when something sleeps on it.
class ManualClock : public Clock {
public:
    explicit ManualClock(uint32_t start = 0) : now_(start) {}
    uint32_t nowMs() override { return now_; }
    void sleepMs(uint32_t ms) override {
        now_ += ms;
        sleptMs_ += ms;
        ++sleeps_;
        lastSleepMs_ = ms;
    }
    void advance(uint32_t ms) { now_ += ms; }
    void set(uint32_t ms) { now_ = ms; }
    uint64_t totalSleptMs() const { return sleptMs_; }
    int sleepCount() const { return sleeps_; }
    uint32_t lastSleepMs() const { return lastSleepMs_; }

private:
    uint32_t now_;
    uint64_t sleptMs_ = 0;
    int sleeps_ = 0;
    uint32_t lastSleepMs_ = 0;
};

// nullptr restores the real clock.
void installClock(Clock* clock);
uint32_t nowMs();
void sleepMs(uint32_t ms);

// Installs a clock for the lifetime of a scope (tests).
class ScopedClock {
public:
    explicit ScopedClock(Clock& c) { installClock(&c); }
    ~ScopedClock() { installClock(nullptr); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;
};

} // namespace platform
