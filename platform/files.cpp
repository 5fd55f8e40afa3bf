#include "platform/files.h"

#include <atomic>
#include <charconv>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

std::string executableDirectory() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return ".";
    return exe.parent_path().string();
}

bool enterProgramDirectory() {
    std::string dir = executableDirectory();
    if (chdir(dir.c_str()) != 0) return false;
    if (mkdir("user", 0755) != 0 && errno != EEXIST) return false;
    return true;
}

bool fileExists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::vector<uint8_t>> readFile(const std::string& path, FileMode mode) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    // A folder opens but cannot be read: it is no file.
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return std::nullopt;
    if (mode == FileMode::Text) {
        size_t out = 0;
        for (size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
            bytes[out++] = bytes[i];
        }
        bytes.resize(out);
    }
    return bytes;
}

namespace {

std::string temporaryPrefix(const std::string& path) { return path + ".tmp."; }

std::string temporaryName(const std::string& path, pid_t pid, unsigned serial) {
    return temporaryPrefix(path) + std::to_string(pid) + "." + std::to_string(serial);
}

// The writer's pid of a name spelled exactly as temporaryName spells one for
// this file name; 0 for any other name.
pid_t temporaryWriter(const std::string& fileName, const std::string& targetName) {
    const std::string prefix = temporaryPrefix(targetName);
    if (fileName.compare(0, prefix.size(), prefix) != 0) return 0;
    const char* const end = fileName.data() + fileName.size();
    pid_t pid = 0;
    unsigned serial = 0;
    const auto [dot, pidError] = std::from_chars(fileName.data() + prefix.size(), end, pid);
    if (pidError != std::errc() || dot == end || *dot != '.' || pid <= 0) return 0;
    const auto [last, serialError] = std::from_chars(dot + 1, end, serial);
    if (serialError != std::errc() || last != end) return 0;
    // Spelled back the same: no leading zeros, signs or other spellings.
    return temporaryName(targetName, pid, serial) == fileName ? pid : 0;
}

// A save that was killed between writing and renaming leaves its temporary
// file behind. Those of writers that no longer run are removed; a running
// writer's (this process's, or another copy of the game saving right now)
// stays, as does anything not named exactly like one of ours.
void removeLeftTemporaries(const std::filesystem::path& folder, const std::string& targetName) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const pid_t pid = temporaryWriter(it->path().filename().string(), targetName);
        if (pid == 0 || pid == getpid()) continue;
        // EPERM: it runs, under another user.
        if (kill(pid, 0) == 0 || errno != ESRCH) continue;
        std::error_code statusEc, removeEc;
        if (it->symlink_status(statusEc).type() != fs::file_type::regular) continue;
        fs::remove(it->path(), removeEc);
    }
}

// Makes the rename itself durable: a crash right after a save must not bring
// back the old file. A folder that cannot be synced keeps the new file all the same.
void syncFolder(const std::filesystem::path& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

} // namespace

bool writeFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes) {
    const std::filesystem::path target(path);
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    removeLeftTemporaries(folder, target.filename().string());
    // A name of its own in the same folder, so two writers at once never share
    // (and empty) one temporary file, and the rename stays within the disk.
    static std::atomic<unsigned> serial{0};
    std::string tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tmp = temporaryName(path, getpid(), ++serial);
        fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    FILE* f = fdopen(fd, "wb");
    if (!f) {
        close(fd);
        std::remove(tmp.c_str());
        return false;
    }
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = (std::fflush(f) == 0) && ok;
    ok = (fsync(fileno(f)) == 0) && ok;
    ok = (std::fclose(f) == 0) && ok;
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        return false;
    }
    syncFolder(folder);
    return true;
}

} // namespace platform
