#pragma once
// Internal to the platform's decoders: it includes FFmpeg, so no header outside
// src/platform/ may include it.
#include <memory>
#include <string>
#include <string_view>

#include "platform/media/FfmpegCommon.h"
#include "platform/resources/ResourceStream.h"

namespace cb::detail {

// A container read by FFmpeg through a resource stream. Only the demuxers named in `formats`
// may read it, the content decides which (whatever the name says), and no demuxer can open
// another file or address: a playlist or reference inside the file leads nowhere.
class MediaInput {
public:
    MediaInput() = default;
    ~MediaInput();
    MediaInput(const MediaInput&) = delete;
    MediaInput& operator=(const MediaInput&) = delete;

    // `formats`: FFmpeg demuxer names, comma-separated ("wav,ogg"). `kind` ("sound", "video")
    // names what the data should have been. Reads the stream information too. False with the
    // reason in `error`, which begins with the stream's name.
    bool open(std::unique_ptr<ResourceStream> stream, std::string_view formats, const char* kind, std::string& error);

    AVFormatContext* format() const { return format_; }
    const std::string& name() const { return name_; }

private:
    static int read(void* opaque, uint8_t* buffer, int size);
    static int64_t seek(void* opaque, int64_t offset, int whence);

    std::unique_ptr<ResourceStream> stream_;
    AVFormatContext* format_ = nullptr;
    AVIOContext* io_ = nullptr;
    std::string name_;
};

// Whether a demuxer name list ("mov,mp4,m4a") shares a name with `formats`.
bool formatAllowed(std::string_view demuxerNames, std::string_view formats);

}  // namespace cb::detail
