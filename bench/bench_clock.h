#pragma once
// CPU clocks of the benchmarks. A software rasteriser draws on threads of
// its own, so the process's CPU time measures the rasteriser as much as the
// game; the calling thread's own CPU time is the game's part of it.
#include <ctime>

inline double cpuMs(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}
// The calling thread's CPU time, in milliseconds.
inline double threadCpuMs() { return cpuMs(CLOCK_THREAD_CPUTIME_ID); }
// The whole process's CPU time (every thread), in milliseconds.
inline double processCpuMs() { return cpuMs(CLOCK_PROCESS_CPUTIME_ID); }
