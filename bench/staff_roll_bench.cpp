// The staff roll on the OpenGL device (headless: SDL's offscreen driver),
// the shipped roll against rolls of 100 and of 100 000 lines (both fill the
// screen from start to end): the time of every frame,
// as wall time and as the thread's CPU time, with the left button held so
// that the roll runs its whole length (640 frames) and every line that can
// show passes the screen. The clock is a manual one: frames do not wait for
// their 1/60 second.
//
//   staff_roll_bench [frames] [lines]     (default 700 frames, 100 000 lines)
#include "bench/frame_timer.h"
#include "media/draw_context.h"
#include "media/input_state.h"
#include "media/sound_manager.h"
#include "platform/clock.h"
#include "platform/gfx_device.h"
#include "platform/input_devices.h"
#include "platform/window.h"
#include "screens/staff_roll.h"
#include "shell/next_frame.h"
#include "tests/support/program_folder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Crun {
    CframeTime first; // with the reading of the file
    CtimeFigures frames; // the others
    int count = 0;
};

Crun roll(int frames, const std::string* lines) {
    OverlayDataFolder dir;
    if (lines) dir.put("etc/staffroll.txt", *lines);
    platform::ManualClock clock(1000);
    platform::ScopedClock installed(clock);
    platform::ScriptedInput script;
    script.hold(kMouseLeft, 0, frames + 10);
    platform::ScopedScriptedInput input(script);
    resetFramePacing();
    g_input.reset();

    Crun run;
    CframeTimer timer;
    {
        ScopedFrameHook hook([&] {
            if (run.count == 0)
                run.first = timer.elapsed();
            else
                run.frames.add(timer.elapsed());
            if (++run.count >= frames) platform::postQuit();
            timer.start();
        });
        timer.start();
        playStaffRoll();
    }
    platform::resetQuit();
    stopEndingMusic();
    g_soundManager.clearRegistry();
    return run;
}

void report(const std::string& what, const Crun& r) {
    std::printf("%-14s %6d | %9.1f %9.1f | %9.1f %9.1f %5d | %9.1f %9.1f %5d\n", what.c_str(), r.count, r.first.cpu,
                r.first.wall, r.frames.cpu.mean(), r.frames.cpu.worst, r.frames.cpu.worstAt + 1, r.frames.wall.mean(),
                r.frames.wall.worst, r.frames.wall.worstAt + 1);
}

std::string numbered(int count) {
    std::string lines;
    for (int k = 0; k < count; ++k) lines += "Staff member number " + std::to_string(k) + "\r\n";
    return lines;
}

} // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 700;
    const int count = argc > 2 ? std::max(1, std::atoi(argv[2])) : 100000;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("DZ_DATA_DIR", DZ_DATA_DIR_DEFAULT, 0);

    platform::WindowConfig config;
    config.title = "staff roll bench";
    std::string error;
    if (!platform::openWindow(config, error)) {
        std::fprintf(stderr, "staff_roll_bench: %s\n", error.c_str());
        return 1;
    }
    auto device = platform::gfx::createGlDevice(error);
    if (!device) {
        std::fprintf(stderr, "staff_roll_bench: %s\n", error.c_str());
        platform::closeWindow();
        return 1;
    }
    g_graphics.setDevice(std::move(device));
    g_graphics.states.setStartStates();
    g_graphics.draw.init(g_graphics.device);

    std::printf("staff roll, left button held, %d frames; frame times in us (the first frame reads the file)\n",
                frames);
    std::printf("%-14s %6s | %9s %9s | %9s %9s %5s | %9s %9s %5s\n", "roll", "frames", "1st cpu", "1st wall", "cpu",
                "worst", "at", "wall", "worst", "at");
    report("shipped", roll(frames, nullptr));
    // A roll whose lines fill the screen throughout, short and long.
    for (int lines : {100, count}) {
        const std::string text = numbered(lines);
        report(std::to_string(lines) + " lines", roll(frames, &text));
    }

    g_graphics.shutdown();
    platform::closeWindow();
    return 0;
}
