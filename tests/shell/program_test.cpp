// The whole program as a process: it starts headless, ends with 0 when its
// window is closed, and with 1 and a message when no display can be opened.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

struct Process {
    pid_t pid = -1;
    std::string errFile;
};

Process start(const std::string& videoDriver) {
    Process r;
    r.errFile = "program_stderr_" + videoDriver + ".txt";
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string s = *e;
        if (s.rfind("SDL_VIDEODRIVER=", 0) != 0) env.push_back(s);
    }
    env.push_back("SDL_VIDEODRIVER=" + videoDriver);
    env.push_back("SDL_AUDIODRIVER=dummy");
    std::vector<char*> envp;
    for (auto& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, r.errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    char* argv[] = {const_cast<char*>(DZ_GAME_EXE), nullptr};
    if (posix_spawn(&r.pid, DZ_GAME_EXE, &actions, nullptr, argv, envp.data()) != 0) r.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return r;
}

int waitExit(pid_t pid) {
    int status = 0;
    for (int i = 0; i < 200; ++i) { // at most 20 s
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        usleep(100000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -2;
}

std::string slurp(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return {};
    std::string s;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    std::fclose(f);
    return s;
}

TEST(Program, ClosingTheWindowEndsWithZero) {
    Process r = start("offscreen");
    ASSERT_GT(r.pid, 0);
    usleep(1500000);
    // SDL turns SIGTERM into the same quit event as closing the window.
    kill(r.pid, SIGTERM);
    EXPECT_EQ(waitExit(r.pid), 0) << slurp(r.errFile);
}

TEST(Program, NoDisplayEndsWithOneAndAMessage) {
    Process r = start("no-such-driver");
    ASSERT_GT(r.pid, 0);
    EXPECT_EQ(waitExit(r.pid), 1);
    EXPECT_NE(slurp(r.errFile).find("cannot start"), std::string::npos) << slurp(r.errFile);
}

} // namespace
