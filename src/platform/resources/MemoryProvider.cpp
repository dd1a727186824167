/*
 * Keeps resources in four maps keyed by file name: raw bytes, decoded pictures, sounds and video
 * descriptions. Whatever is added first has its name dropped from all four maps through remove, so
 * a name lives in one map at a time and the last add wins. The getters return copies, so a caller
 * may change or move out what it gets. There is no lock, so the maps must be filled before several
 * threads read them.
 */
#include "platform/resources/MemoryProvider.h"

#include <algorithm>
#include <cmath>

namespace cb {

namespace {
// Rounds to the nearest byte after clamping to 0..1: 0.5 gives 127.5, which lround takes to 128.
uint8_t toByte(float v) { return uint8_t(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }
}  // namespace

void MemoryProvider::remove(const std::string& file) {
    bytes_.erase(file);
    images_.erase(file);
    audio_.erase(file);
    video_.erase(file);
}

void MemoryProvider::addText(const std::string& file, std::string text) {
    addBytes(file, std::vector<uint8_t>(text.begin(), text.end()));
}

void MemoryProvider::addBytes(const std::string& file, std::vector<uint8_t> bytes) {
    remove(file);
    bytes_[file] = std::move(bytes);
}

void MemoryProvider::addTexture(const std::string& file, int width, int height, Color fill) {
    RgbaImage image;
    // Negative sides become 0 here, so the size_t casts below cannot wrap to huge values.
    image.width = std::max(0, width);
    image.height = std::max(0, height);
    const uint8_t px[4] = {toByte(fill.r), toByte(fill.g), toByte(fill.b), toByte(fill.a)};
    image.pixels.resize(size_t(image.width) * size_t(image.height) * 4);
    // i % 4 picks the channel: bytes 0 to 3 are R, G, B, A of the first pixel, 4 to 7 of the
    // second.
    for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = px[i % 4];
    addImage(file, std::move(image));
}

void MemoryProvider::addImage(const std::string& file, RgbaImage image) {
    remove(file);
    images_[file] = std::move(image);
}

void MemoryProvider::addAudioClip(const std::string& file, double seconds, int frequency, int channels) {
    PcmAudio pcm;
    pcm.channels = channels;
    pcm.sampleRate = frequency;
    // The length is rounded before the channels are multiplied in, so there are whole frames: 0.5
    // s at 44100 Hz in 2 channels is 22050 frames, 44100 samples.
    pcm.samples.assign(size_t(std::llround(std::max(0.0, seconds) * frequency)) * size_t(std::max(0, channels)), 0.f);
    addAudio(file, std::move(pcm));
}

void MemoryProvider::addAudio(const std::string& file, PcmAudio pcm) {
    remove(file);
    audio_[file] = std::move(pcm);
}

void MemoryProvider::addVideoClip(const std::string& file, int64_t frameCount, double frameRate, int width, int height,
                                  bool hasAudio) {
    VideoInfo info;
    info.frameCount = frameCount;
    info.frameRate = frameRate;
    info.width = width;
    info.height = height;
    // A rate of 0 gives length 0 instead of a division by zero; 90 frames at 30 per second give
    // 3.0.
    info.durationSeconds = frameRate > 0 ? double(frameCount) / frameRate : 0.0;
    info.hasAudio = hasAudio;
    remove(file);
    video_[file] = info;
}

bool MemoryProvider::exists(const std::string& file) const {
    return bytes_.count(file) || images_.count(file) || audio_.count(file) || video_.count(file);
}

// A name held as a picture, sound or video exists but has no bytes, so this returns nothing for
// it.
std::optional<std::vector<uint8_t>> MemoryProvider::read(const std::string& file) const {
    auto it = bytes_.find(file);
    if (it == bytes_.end()) return std::nullopt;
    return it->second;
}

std::vector<std::string> MemoryProvider::list(const std::string& folder) const {
    std::vector<std::string> out;
    // The slash keeps "pics" from matching "pics2/a.png". An empty prefix matches every name.
    std::string prefix = folder.empty() ? "" : folder + "/";
    auto collect = [&](const auto& map) {
        for (auto& [name, value] : map)
            if (name.compare(0, prefix.size(), prefix) == 0) out.push_back(name);
    };
    collect(bytes_);
    collect(images_);
    collect(audio_);
    collect(video_);
    // Each map yields its names in order, but the four runs are appended one after another.
    std::sort(out.begin(), out.end());
    return out;
}

std::optional<RgbaImage> MemoryProvider::image(const std::string& file) const {
    auto it = images_.find(file);
    if (it == images_.end()) return std::nullopt;
    return it->second;
}

std::optional<PcmAudio> MemoryProvider::audio(const std::string& file) const {
    auto it = audio_.find(file);
    if (it == audio_.end()) return std::nullopt;
    return it->second;
}

std::optional<VideoInfo> MemoryProvider::video(const std::string& file) const {
    auto it = video_.find(file);
    if (it == video_.end()) return std::nullopt;
    return it->second;
}

}  // namespace cb
