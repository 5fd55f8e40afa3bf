// The whole program as a process: it starts headless, ends with 0 when its
// window is closed, and with 1 and a message when no display can be opened.
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <unistd.h>

namespace {

struct Process {
    pid_t pid = -1;
    std::string errFile;
};

Process start(const std::string& videoDriver) {
    Process r;
    r.errFile = "program_stderr_" + videoDriver + ".txt";
    r.pid = startChild(DZ_GAME_EXE, videoDriver, r.errFile);
    return r;
}

TEST(Program, ClosingTheWindowEndsWithZero) {
    Process r = start("offscreen");
    ASSERT_GT(r.pid, 0);
    usleep(1500000);
    // SDL turns SIGTERM into the same quit event as closing the window.
    kill(r.pid, SIGTERM);
    EXPECT_EQ(waitChildExit(r.pid), 0) << readWholeFile(r.errFile);
}

TEST(Program, NoDisplayEndsWithOneAndAMessage) {
    Process r = start("no-such-driver");
    ASSERT_GT(r.pid, 0);
    EXPECT_EQ(waitChildExit(r.pid), 1);
    EXPECT_NE(readWholeFile(r.errFile).find("cannot start"), std::string::npos) << readWholeFile(r.errFile);
}

} // namespace
