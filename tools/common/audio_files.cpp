/*
 * Builds complete WAV and Ogg Vorbis files as byte vectors in memory and saves them to disk. The
 * make functions check their parameters and return an empty vector when they refuse. The write
 * functions pass that result to writeBytes, which turns an empty vector into false before it
 * touches the disk, so a refused call leaves an existing file alone. 16-bit samples are split into
 * bytes first and then share the path of raw PCM.
 */
#include "tools/common/audio_files.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace dz_tools {

namespace {

// Keeps only the low 16 bits and puts the low byte first on any host: 0x1234 goes out as 34 12.
void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

void putTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(tag[i]));
}

bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) return false;
    std::error_code ec;
    auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands first in the test so that the file is closed even after a short write. It also
    // reports buffered data that could not be flushed.
    return std::fclose(f) == 0 && ok;
}

} // namespace

std::vector<uint8_t> makeWav(int channels, int rate, int bits, const std::vector<uint8_t>& pcm) {
    std::vector<uint8_t> out;
    if (channels < 1 || channels > 2 || (bits != 8 && bits != 16) || rate <= 0) return out;
    // Bytes per frame: 16-bit stereo gives 2 * 16 / 8 = 4, which makes the byte rate 176400 at
    // 44100 Hz.
    uint32_t block = uint32_t(channels * bits / 8);
    out.reserve(44 + pcm.size());
    putTag(out, "RIFF");
    // The RIFF size leaves out its own tag and size field, so it is 44 - 8 plus the data: 100
    // bytes of PCM give 136.
    put32(out, uint32_t(36 + pcm.size()));
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, uint32_t(channels));
    put32(out, uint32_t(rate));
    put32(out, uint32_t(rate) * block);
    put16(out, block);
    put16(out, uint32_t(bits));
    putTag(out, "data");
    put32(out, uint32_t(pcm.size()));
    out.insert(out.end(), pcm.begin(), pcm.end());
    return out;
}

std::vector<uint8_t> makeWav16(int channels, int rate, const std::vector<int16_t>& samples) {
    std::vector<uint8_t> pcm;
    pcm.reserve(samples.size() * 2);
    for (int16_t s : samples) put16(pcm, uint16_t(s));
    return makeWav(channels, rate, 16, pcm);
}

std::vector<int16_t> toPcm16(const std::vector<float>& samples) {
    std::vector<int16_t> out(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        float v = std::clamp(samples[i], -1.0f, 1.0f);
        // One factor for both signs keeps the range symmetric: -1 becomes -32767, and 0.5 gives
        // 16383.5, which lround takes away from zero to 16384.
        out[i] = int16_t(std::lround(v * 32767.0f));
    }
    return out;
}

std::vector<uint8_t> makeOggVorbis(int channels, int rate, const std::vector<float>& samples, float quality) {
    std::vector<uint8_t> out;
    if (channels < 1 || channels > 2 || rate <= 0) return out;

    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0) {
        vorbis_info_clear(&info);
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, kOggSerial);

    ogg_page page;
    // The page points into memory owned by the stream, so its bytes must be copied out before the
    // next page is requested.
    auto appendPage = [&] {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };

    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    // The three header packets must come first and in this order. Flushing after them ends the
    // page, because Vorbis audio has to start on a fresh one.
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    while (ogg_stream_flush(&stream, &page) != 0) appendPage();

    // Whole frames only: an incomplete stereo pair at the end is dropped.
    const size_t frames = samples.size() / size_t(channels);
    const size_t chunk = 1024;
    size_t done = 0;
    bool ended = false;
    // 2500 frames go in as 1024, 1024 and 452. The fourth pass has n == 0 and marks the end, which
    // makes the encoder release what it still holds.
    while (!ended) {
        size_t n = std::min(chunk, frames - done);
        if (n == 0) {
            vorbis_analysis_wrote(&dsp, 0); // end of stream
        } else {
            float** buffers = vorbis_analysis_buffer(&dsp, int(n));
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c) buffers[c][i] = samples[(done + i) * size_t(channels) + size_t(c)];
            vorbis_analysis_wrote(&dsp, int(n));
            done += n;
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    appendPage();
                    if (ogg_page_eos(&page)) ended = true;
                }
            }
        }
        if (n == 0) ended = true;
    }
    while (ogg_stream_flush(&stream, &page) != 0) appendPage();

    // Cleared in reverse order of set-up, since the block refers to dsp and dsp refers to info.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

bool writeWav(const std::string& path, int channels, int rate, int bits, const std::vector<uint8_t>& pcm) {
    return writeBytes(path, makeWav(channels, rate, bits, pcm));
}

bool writeWav16(const std::string& path, int channels, int rate, const std::vector<int16_t>& samples) {
    return writeBytes(path, makeWav16(channels, rate, samples));
}

bool writeOggVorbis(const std::string& path, int channels, int rate, const std::vector<float>& samples, float quality) {
    return writeBytes(path, makeOggVorbis(channels, rate, samples, quality));
}

} // namespace dz_tools
