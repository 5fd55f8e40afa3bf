#pragma once
// A program of ours run as a child process with SDL's headless audio driver,
// its standard error kept in a file.
#include <string>
#include <sys/types.h>
#include <vector>

// Starts `exe` with SDL_VIDEODRIVER=`videoDriver` and SDL_AUDIODRIVER=dummy in
// place of the test's own, and `args` as its arguments; -1 when it could not
// be started.
pid_t startChild(const std::string& exe, const std::string& videoDriver, const std::string& errFile,
                 const std::vector<std::string>& args = {});

// The child's exit code, -1 when a signal ended it, -2 when it had not ended
// within `seconds` (it is killed then).
int waitChildExit(pid_t pid, int seconds = 20);
