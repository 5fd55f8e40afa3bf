#pragma once
// Files as the game uses them: paths relative to the program's folder,
// binary reads as the bytes stand, text reads with CR LF turned into LF,
// and writes that replace a file atomically.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The folder that holds the running executable (from /proc/self/exe).
std::string executableDirectory();
// Makes the executable's folder the working directory and creates "user/"
// there when it is missing. False when either step fails.
bool enterProgramDirectory();

bool fileExists(const std::string& path);

enum class FileMode { Binary, Text };
// The whole file, or nothing when it cannot be opened or read (a folder, say).
// Text mode turns each CR LF into LF, as the original runtime's text streams did.
std::optional<std::vector<uint8_t>> readFile(const std::string& path, FileMode mode = FileMode::Binary);

// Writes to a temporary file of its own beside the target (a unique name, so
// writers at the same moment never share one), then renames it over the
// target, so a crash, a full disk or a second writer never leaves a cut-off file.
// It first removes the temporary files of earlier saves of the same target
// whose writer no longer runs (killed before its rename), and syncs the folder
// after the rename.
bool writeFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes);

} // namespace platform
