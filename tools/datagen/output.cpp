/*
 * Carries out Output's file writes: text is turned into CR LF bytes, passed to writeBytes, and
 * recorded as written only once the file has closed without error.
 */
#include "tools/datagen/output.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace datagen {

std::string Output::prepare(const std::string& name) {
    std::filesystem::path p = std::filesystem::path(root_) / name;
    std::error_code ec;
    std::filesystem::create_directories(p.parent_path(), ec);
    if (ec) fail(name, "cannot create folder " + p.parent_path().string() + ": " + ec.message());
    return p.string();
}

void Output::writeBytes(const std::string& name, const std::vector<unsigned char>& bytes) {
    std::string path = prepare(name);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) fail(name, "cannot open for writing");
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose flushes what stdio still buffers, so a full disk may show only here. It stands before
    // ok so that the file is closed even after a short write.
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) fail(name, "write failed (disk full?)");
    written(name);
}

void Output::writeText(const std::string& name, const std::string& text) {
    std::vector<unsigned char> bytes;
    // Lines must end in LF alone: CR LF input would come out as CR CR LF.
    for (char c : text) {
        if (c == '\n') bytes.push_back('\r');
        bytes.push_back(static_cast<unsigned char>(c));
    }
    writeBytes(name, bytes);
}

void Output::fail(const std::string& name, const std::string& why) const {
    std::fprintf(stderr, "dz_datagen: cannot write %s/%s: %s\n", root_.c_str(), name.c_str(), why.c_str());
    std::exit(1);
}

} // namespace datagen
