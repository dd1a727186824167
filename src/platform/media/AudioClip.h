#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/media/AudioDecoder.h"

namespace cb {

enum class AudioDataLoadState { Unloaded, Loading, Loaded, Failed };

const char* toString(AudioDataLoadState s);

// A sound. Its facts (length, channels, rate, sample count) stay once known, also while its
// sample data is unloaded; LoadAudioData decodes it again from where it came from.
// Thread-safe: the mixer thread reads pcm() while the main thread may unload.
class AudioClip {
public:
    // Decodes the clip's data; nothing (with *error set) when it cannot.
    using Source = std::function<std::optional<PcmAudio>(std::string* error)>;

    // A clip whose data comes from `source`; Unloaded until LoadAudioData.
    AudioClip(std::string name, Source source);
    // A clip made from decoded data (Loaded). Unloading it keeps a copy to load again from.
    static std::shared_ptr<AudioClip> fromPcm(std::string name, PcmAudio pcm);
    // A clip that could not be made (a failed download): Failed, never ready, length 0.
    static std::shared_ptr<AudioClip> failed(std::string name, std::string error);

    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // Resource path or address it came from.
    const std::string& name() const { return name_; }
    double length() const;
    int channels() const;
    int frequency() const;
    // Sample frames (one sample per channel).
    int64_t samples() const;

    AudioDataLoadState loadState() const;
    // Loaded: it can play now.
    bool ready() const { return loadState() == AudioDataLoadState::Loaded; }
    // Why the last load failed ("" otherwise).
    std::string error() const;

    // Decodes the data now (no-op when loaded). False when it failed.
    bool LoadAudioData();
    // Drops the sample data; the clip and its facts stay. False when there was none.
    bool UnloadAudioData();

    // The decoded samples, or null while unloaded. Holders keep them alive past an unload.
    std::shared_ptr<const PcmAudio> pcm() const;

private:
    void adopt(std::shared_ptr<const PcmAudio> pcm);

    std::string name_;
    Source source_;
    mutable std::mutex mutex_;
    std::shared_ptr<const PcmAudio> pcm_;
    AudioDataLoadState state_ = AudioDataLoadState::Unloaded;
    std::string error_;
    int channels_ = 0;
    int frequency_ = 0;
    int64_t samples_ = 0;
};

}  // namespace cb
