/*
 * Starts a program through posix_spawn with a rebuilt environment, then polls for its end. The pid
 * startChild returns goes to waitChildExit, which reaps the child, so a pid is good for one wait.
 */
#include "tests/support/child_process.h"

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

pid_t startChild(const std::string& exe, const std::string& videoDriver, const std::string& errFile,
                 const std::vector<std::string>& args) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string v = *e;
        if (v.rfind("SDL_VIDEODRIVER=", 0) != 0 && v.rfind("SDL_AUDIODRIVER=", 0) != 0) env.push_back(v);
    }
    env.push_back("SDL_VIDEODRIVER=" + videoDriver);
    env.push_back("SDL_AUDIODRIVER=dummy");
    std::vector<char*> envp;
    // These pointers reach into the strings of env, so env must not grow or change from here until
    // the spawn.
    for (auto& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv{const_cast<char*>(exe.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int waitChildExit(pid_t pid, int seconds) {
    int status = 0;
    // Ten polls a second: 20 seconds make 200 polls, 100 ms apart.
    for (int i = 0; i < seconds * 10; ++i) {
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        usleep(100000);
    }
    kill(pid, SIGKILL);
    // Blocks until the killed child is reaped, so no zombie stays behind.
    waitpid(pid, &status, 0);
    return -2;
}
