#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/resources/ResourceStream.h"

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

// No narration or playlist sound is this long; a header that says more is a bomb.
constexpr double kMaxSoundSeconds = 30 * 60;
// Decoded samples are floats: the length cap at 48 kHz stereo.
constexpr size_t kMaxDecodedSoundBytes = size_t(30 * 60) * 48000 * 2 * sizeof(float);

// What a decode may read and make.
struct SoundLimits {
    // FFmpeg demuxer names the content may be; the content decides, not the name.
    std::string formats = "wav,ogg,mp3,flac";
    double maxSeconds = kMaxSoundSeconds;
    size_t maxDecodedBytes = kMaxDecodedSoundBytes;
    // Lowers the channels and then the rate to fit a stated length into the budget, instead
    // of refusing (a long video's sound track).
    bool fitToBudget = false;
};

// The pack's sound formats; for a name with a sound extension (".wav") only that one.
SoundLimits soundLimitsFor(std::string_view fileName);

// Decodes the best audio stream of what the stream holds. Returns nothing and sets *error to
// a readable reason (beginning with the stream's name) when it holds no decodable audio of
// the allowed formats, or passes a cap. Safe to call from several threads at once.
std::optional<PcmAudio> decodeAudio(std::unique_ptr<ResourceStream> stream, const SoundLimits& limits,
                                    std::string* error = nullptr);

// A sound file named by the user: regular files only, the format its extension names (a
// video extension: its sound track).
std::optional<PcmAudio> decodeAudioFile(const std::string& path, std::string* error = nullptr);

// A sound held in memory (a download): any of the sound formats, told by the content; the
// bytes are copied, never kept.
std::optional<PcmAudio> decodeAudioMemory(std::span<const uint8_t> bytes, std::string* error = nullptr);

// Length in seconds as the container states it, without decoding. Exact for WAV and FLAC;
// for compressed formats it is the container's estimate, so use the decoded length where
// sample accuracy matters.
std::optional<double> probeAudioLength(const std::string& path, std::string* error = nullptr);

}  // namespace cb
