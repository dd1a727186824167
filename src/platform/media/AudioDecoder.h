#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace cb {

// Decoded sound: 32-bit float samples, interleaved by channel, at the source's own rate.
struct PcmAudio {
    int channels = 0;    // 1 or 2: more channels are downmixed to stereo
    int sampleRate = 0;  // samples per second and channel
    std::vector<float> samples;

    // Number of sample frames (one sample per channel).
    int64_t frameCount() const { return channels > 0 ? static_cast<int64_t>(samples.size()) / channels : 0; }
    double lengthSeconds() const { return sampleRate > 0 ? static_cast<double>(frameCount()) / sampleRate : 0.0; }
};

// Decodes the best audio stream of a file (WAV, OGG, MP3, FLAC, or the sound track of a video).
// Returns nothing and sets *error to a readable reason when the data holds no decodable audio.
// Safe to call from several threads at once.
std::optional<PcmAudio> decodeAudioFile(const std::string& path, std::string* error = nullptr);

// The same for a file held in memory (a download); the bytes are read, never kept.
std::optional<PcmAudio> decodeAudioMemory(std::span<const uint8_t> bytes, std::string* error = nullptr);

// Length in seconds as the container states it, without decoding. Exact for WAV and FLAC;
// for compressed formats it is the container's estimate, so use the decoded length where
// sample accuracy matters.
std::optional<double> probeAudioLength(const std::string& path, std::string* error = nullptr);

}  // namespace cb
