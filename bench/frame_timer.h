#pragma once
// Wall time and the thread's CPU time of a stretch of work, in microseconds,
// and the figures of a series of them. On a shared machine the wall time's
// worst frame measures the other processes; the thread's CPU time counts
// only this thread's own work.
#include "bench/bench_clock.h"

#include <algorithm>
#include <chrono>

struct CframeTime {
    double wall = 0, cpu = 0;
};

class CframeTimer {
public:
    CframeTimer() { start(); }
    void start() {
        wall0_ = Clock::now();
        cpu0_ = threadCpuMicros();
    }
    // Since start().
    CframeTime elapsed() const {
        return {std::chrono::duration<double, std::micro>(Clock::now() - wall0_).count(), threadCpuMicros() - cpu0_};
    }

    static double threadCpuMicros() { return threadCpuMs() * 1e3; }

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point wall0_;
    double cpu0_ = 0;
};

// Mean, worst (and which sample it was) and the count above a bar.
struct Cfigures {
    double sum = 0, worst = 0;
    int count = 0, worstAt = -1, over = 0;
    double bar = 2000.0;
    void add(double us) {
        sum += us;
        if (worstAt < 0 || us > worst) {
            worst = us;
            worstAt = count;
        }
        over += us > bar;
        ++count;
    }
    double mean() const { return count > 0 ? sum / count : 0; }
};

// Wall and CPU figures side by side.
struct CtimeFigures {
    Cfigures wall, cpu;
    void add(const CframeTime& t) {
        wall.add(t.wall);
        cpu.add(t.cpu);
    }
};
