#pragma once
// A program folder that sees the build's data with files of one's own laid
// over it, and a frame hook that runs a function at the end of every frame
// (the story and staff-roll tests, the staff-roll bench).
#include "tests/support/temp_dir.h"

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

// A fresh folder laid out as the program's own and made current: every entry
// of the build's data (DZ_DATA_DIR) is linked, and put() lays a file of the
// test's own over it, opening the linked folders on its way into real ones,
// so the build's data is never written.
class OverlayDataFolder : public TempDir {
public:
    OverlayDataFolder() : current_(path()) {
        const char* data = std::getenv("DZ_DATA_DIR");
        if (!data) throw std::runtime_error("DZ_DATA_DIR is not set");
        std::filesystem::create_directory(file("data"));
        linkChildren(data, file("data"));
        std::filesystem::create_directory(file("user"));
    }

    // Writes data/<rel> (rel like "etc/staffroll.txt"); "" as bytes with
    // remove = true takes the linked file away instead.
    void put(const std::string& rel, const std::string& bytes, bool remove = false) {
        namespace fs = std::filesystem;
        fs::path at = fs::path(file("data"));
        const fs::path relPath(rel);
        for (auto it = relPath.begin(); it != relPath.end(); ++it) {
            if (std::next(it) == relPath.end()) break;
            at /= *it;
            if (fs::is_symlink(at)) {
                const fs::path target = fs::read_symlink(at);
                fs::remove(at);
                fs::create_directory(at);
                linkChildren(target, at);
            } else if (!fs::exists(at)) {
                fs::create_directory(at);
            }
        }
        const fs::path f = fs::path(file("data")) / relPath;
        std::error_code ec;
        fs::remove(f, ec);
        if (!remove) write("data/" + rel, bytes);
    }

private:
    static void linkChildren(const std::filesystem::path& from, const std::filesystem::path& to) {
        for (const auto& entry : std::filesystem::directory_iterator(from))
            std::filesystem::create_symlink(entry.path(), to / entry.path().filename());
    }
    ScopedWorkingDir current_;
};

// Runs `onFrame` at the end of every frame while the object lives.
class ScopedFrameHook {
public:
    explicit ScopedFrameHook(std::function<void()> onFrame);
    ~ScopedFrameHook();
    ScopedFrameHook(const ScopedFrameHook&) = delete;
    ScopedFrameHook& operator=(const ScopedFrameHook&) = delete;
};
