/*
 * Builds 16-bit PCM WAV bytes in memory and moves byte vectors to and from disk, so that a media
 * test can make its own input. Paths for ready-made files are formed from the source directory set
 * at build time.
 */
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace cb::test {

// 16-bit PCM WAV bytes; sample(frame, channel) gives each value.
template <typename SampleFn>
std::vector<uint8_t> makeWav(int channels, int sampleRate, int frames, SampleFn sample) {
    const uint32_t dataBytes = static_cast<uint32_t>(frames) * channels * 2;
    // Sized up front because the put helpers write by index and never grow the vector: the header
    // fields must add up to exactly 44 bytes.
    std::vector<uint8_t> out(44 + dataBytes);
    size_t at = 0;
    auto put16 = [&](uint16_t v) {
        out[at++] = static_cast<uint8_t>(v & 0xff);
        out[at++] = static_cast<uint8_t>(v >> 8);
    };
    auto put32 = [&](uint32_t v) {
        put16(static_cast<uint16_t>(v & 0xffff));
        put16(static_cast<uint16_t>(v >> 16));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) out[at++] = static_cast<uint8_t>(t[i]);
    };
    tag("RIFF");
    // The RIFF size leaves out its own tag and size field, hence 44 - 8 = 36.
    put32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(1);  // PCM
    put16(static_cast<uint16_t>(channels));
    put32(static_cast<uint32_t>(sampleRate));
    put32(static_cast<uint32_t>(sampleRate) * channels * 2);
    put16(static_cast<uint16_t>(channels * 2));
    put16(16);
    tag("data");
    put32(dataBytes);
    for (int f = 0; f < frames; ++f) {
        // Negative samples keep their two's complement bits: -1 is stored as ff ff.
        for (int c = 0; c < channels; ++c) put16(static_cast<uint16_t>(static_cast<int16_t>(sample(f, c))));
    }
    return out;
}

inline void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector, just like an empty file.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::vector<uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

inline std::string fixture(const std::string& name) {
    return std::string(COURSEBOOK_SOURCE_DIR) + "/tests/fixtures/media/" + name;
}

}  // namespace cb::test
