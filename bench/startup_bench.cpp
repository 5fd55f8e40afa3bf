// Start-up of the game as a player starts it: from the exec of the game's
// own executable to its first presented frame (the intro's first), with the
// process's CPU time and peak memory up to there, headless (SDL's offscreen
// driver unless SDL_VIDEODRIVER says otherwise, no sound device).
//
//   startup_bench [runs] [--movie] [--game PATH]
//     default 5 runs after one unmeasured run; --movie: the options file
//     switches the stage movie on; --game: another build's dazera
//
// The game is copied into a fresh folder with a link to its data folder and
// an options file of its own (the build's user/ stays untouched), and runs
// with the startup_probe library preloaded, which reports the moment of the
// first present and ends the process there.
//
//   bench/startup_bench 9
//   bench/startup_bench 9 --movie
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

int64_t monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

struct Sample {
    double firstFrameMs = 0, cpuMs = 0, peakMb = 0;
};

// One start of `exe`; false when it ended without presenting a frame.
bool startOnce(const std::string& exe, const std::string& probe, const std::string& errFile, Sample& out) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        close(fds[0]);
        setenv("LD_PRELOAD", probe.c_str(), 1);
        setenv("DZ_STARTUP_PROBE_FD", std::to_string(fds[1]).c_str(), 1);
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err >= 0) {
            dup2(err, 1);
            dup2(err, 2);
        }
        const int64_t t0 = monotonicNs();
        if (write(fds[1], &t0, sizeof t0) != sizeof t0) _exit(126);
        execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    int64_t times[2] = {0, 0};
    size_t got = 0;
    for (ssize_t n; got < sizeof times && (n = read(fds[0], reinterpret_cast<char*>(times) + got,
                                                     sizeof times - got)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        got += size_t(n);
    }
    close(fds[0]);
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    if (got != sizeof times || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    out.firstFrameMs = double(times[1] - times[0]) / 1e6;
    out.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
    out.peakMb = double(usage.ru_maxrss) / 1024.0;
    return true;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    int runs = 5;
    bool movie = false;
    std::string game = DZ_GAME_EXE;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--movie") == 0) {
            movie = true;
        } else if (std::strcmp(argv[i], "--game") == 0 && i + 1 < argc) {
            game = argv[++i];
        } else if (argv[i][0] != '-') {
            runs = std::max(1, std::atoi(argv[i]));
        } else {
            std::fprintf(stderr, "usage: startup_bench [runs] [--movie] [--game PATH]\n");
            return 2;
        }
    }

    // The game's folder as it is built: the executable, its data, and user/.
    char pattern[] = "/tmp/dz_startup_XXXXXX";
    if (!mkdtemp(pattern)) {
        std::perror("startup_bench");
        return 1;
    }
    const fs::path folder = pattern;
    std::error_code ec;
    const fs::path exe = folder / "dazera";
    fs::copy_file(game, exe, ec);
    if (!ec) fs::create_symlink(fs::absolute(fs::path(game).parent_path() / "data"), folder / "data", ec);
    if (!ec) fs::create_directories(folder / "user", ec);
    if (ec) {
        std::fprintf(stderr, "startup_bench: %s: %s\n", game.c_str(), ec.message().c_str());
        fs::remove_all(folder, ec);
        return 1;
    }
    {
        // A window, paced by the program, byte 3 the background movie.
        const char options[4] = {0, 0, 0, char(movie ? 1 : 0)};
        std::ofstream(folder / "user" / "opt", std::ios::binary).write(options, sizeof options);
    }

    const std::string errFile = (folder / "stderr.txt").string();
    std::vector<double> firstFrame, cpu, peak;
    bool failed = false;
    for (int i = 0; i <= runs && !failed; ++i) {
        Sample s;
        if (!startOnce(exe.string(), DZ_STARTUP_PROBE, errFile, s)) {
            std::ifstream in(errFile);
            std::string why((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::fprintf(stderr, "startup_bench: the game ended without presenting a frame\n%s", why.c_str());
            failed = true;
            break;
        }
        if (i == 0) continue; // fills the file cache
        firstFrame.push_back(s.firstFrameMs);
        cpu.push_back(s.cpuMs);
        peak.push_back(s.peakMb);
        std::printf("  run %d: first frame %.0f ms, CPU %.0f ms, peak RSS %.1f MB\n", i, s.firstFrameMs, s.cpuMs,
                    s.peakMb);
    }
    fs::remove_all(folder, ec);
    if (failed) return 1;
    std::printf("startup_bench: %s, movie %s, %d runs: exec to the first presented frame median %.0f ms (best %.0f), "
                "CPU median %.0f ms, peak RSS median %.1f MB\n",
                game.c_str(), movie ? "on" : "off", runs, median(firstFrame),
                *std::min_element(firstFrame.begin(), firstFrame.end()), median(cpu), median(peak));
    return 0;
}
