#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/media/AudioDecoder.h"
#include "platform/resources/ResourceStream.h"

namespace cb {

struct VideoInfo {
    int width = 0;
    int height = 0;
    double frameRate = 0.0;    // frames per second
    int64_t frameCount = 0;    // from the container, else duration x rate rounded
    double durationSeconds = 0.0;
    bool hasAudio = false;
};

// What a video may be: longer ones, or larger pictures, are refused when opened.
constexpr double kMaxVideoSeconds = 3 * 60 * 60;
constexpr int kMaxVideoSide = 4096;

// The pack's video formats (FFmpeg demuxer names); for a name with a video extension
// (".webm") only the demuxer of that extension.
std::string videoFormatsFor(std::string_view fileName);
// A video's sound track: the video's formats and length cap, fitted into the sound budget.
SoundLimits videoSoundTrackLimits(std::string_view fileName);
// Opens a file named by the user (regular files only) as a stream, every time it is called.
StreamOpener fileOpener(const std::string& path);

// Reads the picture stream's facts without decoding a frame. The stream's name (its
// extension) decides the formats allowed.
std::optional<VideoInfo> probeVideo(std::unique_ptr<ResourceStream> stream, std::string* error = nullptr);
std::optional<VideoInfo> probeVideo(const std::string& path, std::string* error = nullptr);

// One decoded picture: RGBA8, rows top to bottom, width x height x 4 bytes.
struct RgbaFrame {
    int64_t index = -1;        // frame number from 0, from the frame's time stamp
    double ptsSeconds = 0.0;   // presentation time from the start of the stream
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

// Decodes the picture stream of one video file. Reading forward decodes frame after frame;
// it seeks only to go back or to jump past a key frame. Each instance is independent (no
// shared state) and its calls are serialised by its own lock, so a worker thread can own
// one while other decoders run elsewhere.
class VideoDecoder {
public:
    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(VideoDecoder&&) noexcept;
    VideoDecoder& operator=(VideoDecoder&&) noexcept;
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // Opens a file, closing any earlier one. False with the reason in *error (and
    // lastError()) when the file holds no decodable picture stream.
    // The opener gives the stream to read (and, for the sound track, a second one).
    bool open(StreamOpener opener, std::string* error = nullptr);
    // A file named by the user.
    bool open(const std::string& path, std::string* error = nullptr);
    void close();
    bool isOpen() const;
    VideoInfo info() const;

    // The picture shown at frameIndex, as RGBA8 of info().width x info().height.
    // False past the end or on a decoding failure.
    bool decodeFrame(int64_t frameIndex, std::vector<uint8_t>& rgba);

    // Positions the stream so that the next nextFrame() returns frameIndex (or the first
    // frame after it when that frame does not exist).
    bool seekToFrame(int64_t frameIndex);

    // The next frame in presentation order; false at the end of the stream.
    bool nextFrame(RgbaFrame& frame);

    // The whole sound track, decoded like decodeAudioFile; nothing when there is none.
    std::optional<PcmAudio> decodeAudioTrack(std::string* error = nullptr);

    std::string lastError() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace cb
