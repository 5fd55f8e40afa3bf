#pragma once
// A fresh folder for one test, removed afterwards, and small file helpers.
#include <string>
#include <vector>
#include <cstdint>

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Writes the bytes to name (creating folders below the temp dir).
    void write(const std::string& name, const std::string& bytes) const;

private:
    std::string path_;
};

// The folder where a test may leave files for a person to look at
// (screenshots); the test's working folder when not set.
std::string testOutputDir();

// The file's bytes as they are; empty when it cannot be read.
std::string readWholeFile(const std::string& path);

// `path` is the working folder while the object lives; the one before comes back.
class ScopedWorkingDir {
public:
    explicit ScopedWorkingDir(const std::string& path);
    ~ScopedWorkingDir();
    ScopedWorkingDir(const ScopedWorkingDir&) = delete;
    ScopedWorkingDir& operator=(const ScopedWorkingDir&) = delete;

private:
    std::string previous_;
};

// A fresh folder laid out as the program's own and made the working folder:
// "data" links to the build's generated data (DZ_DATA_DIR), "user" is empty.
class GameDataFolder : public TempDir {
public:
    GameDataFolder();

private:
    ScopedWorkingDir current_;
};
