/*
 * Scratch folders, a scoped working folder and file helpers for tests; destructors undo the
 * changes. GameDataFolder uses both classes: its TempDir base exists before current_ enters it,
 * and current_ leaves before the base deletes the tree.
 */
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "dazera-test-XXXXXX").string();
    // mkdtemp fills in the X's inside tmpl itself, so the buffer must be writable and holds the
    // real name afterwards.
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    // A symlink is removed as a link, so GameDataFolder's "data" target stays. The error_code form
    // keeps the destructor from throwing.
    std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& name, const std::string& bytes) const {
    std::filesystem::path p = std::filesystem::path(path_) / name;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string testOutputDir() {
    const char* dir = std::getenv("DZ_TEST_OUTPUT");
    return dir ? dir : ".";
}

std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

ScopedWorkingDir::ScopedWorkingDir(const std::string& path) : previous_(std::filesystem::current_path().string()) {
    std::filesystem::current_path(path);
}

ScopedWorkingDir::~ScopedWorkingDir() {
    std::error_code ec;
    std::filesystem::current_path(previous_, ec);
}

GameDataFolder::GameDataFolder() : current_(path()) {
    const char* data = std::getenv("DZ_DATA_DIR");
    if (!data) throw std::runtime_error("DZ_DATA_DIR is not set");
    std::filesystem::create_directory_symlink(data, file("data"));
    std::filesystem::create_directory(file("user"));
}
