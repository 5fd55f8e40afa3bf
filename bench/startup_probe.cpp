// Loaded into the game by startup_bench (LD_PRELOAD), never linked into it:
// when the game's first frame has been presented, writes the monotonic clock
// (nanoseconds) to the pipe whose descriptor DZ_STARTUP_PROBE_FD names, and
// ends the process there.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>

// The window library's present, by its exported name; the window is opaque here.
extern "C" void SDL_GL_SwapWindow(void* window) {
    using Swap = void (*)(void*);
    static const Swap real = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    if (real) real(window);
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const int64_t ns = int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
    if (const char* fd = std::getenv("DZ_STARTUP_PROBE_FD")) {
        if (write(std::atoi(fd), &ns, sizeof ns) != sizeof ns) _exit(3);
    }
    _exit(0);
}
