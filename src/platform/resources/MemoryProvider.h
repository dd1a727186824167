#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/resources/ResourceProvider.h"

namespace cb {

// Resources held in memory, for tests. File names carry their extension ("pics/a.png"), so
// the extension table is exercised as with files on disk. Fill it before loading from it.
class MemoryProvider : public ResourceProvider {
public:
    void addText(const std::string& file, std::string text);
    void addBytes(const std::string& file, std::vector<uint8_t> bytes);
    // A picture of one colour.
    void addTexture(const std::string& file, int width, int height, Color fill = Color(1, 1, 1, 1));
    void addImage(const std::string& file, RgbaImage image);
    // A silent sound of the given length (rounded to whole samples).
    void addAudioClip(const std::string& file, double seconds, int frequency = 44100, int channels = 1);
    void addAudio(const std::string& file, PcmAudio pcm);
    void addVideoClip(const std::string& file, int64_t frameCount, double frameRate, int width = 64, int height = 48,
                      bool hasAudio = false);
    void remove(const std::string& file);

    bool exists(const std::string& file) const override;
    std::optional<std::vector<uint8_t>> read(const std::string& file) const override;
    // Sorted by file name.
    std::vector<std::string> list(const std::string& folder) const override;
    std::optional<RgbaImage> image(const std::string& file) const override;
    std::optional<PcmAudio> audio(const std::string& file) const override;
    std::optional<VideoInfo> video(const std::string& file) const override;

private:
    std::map<std::string, std::vector<uint8_t>> bytes_;
    std::map<std::string, RgbaImage> images_;
    std::map<std::string, PcmAudio> audio_;
    std::map<std::string, VideoInfo> video_;
};

}  // namespace cb
