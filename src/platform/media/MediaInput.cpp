/*
 * Lets FFmpeg read a container through a ResourceStream, by way of two callbacks that an
 * AVIOContext calls with the stream as their opaque pointer. Opening runs in a fixed order: wrap
 * the stream, probe its bytes for a demuxer, check that demuxer against the allowed names, then
 * open with it and read the stream information. A failed step returns false with a reason, and
 * what the members already hold is left to the destructor.
 */
#include "platform/media/MediaInput.h"

#include <algorithm>

extern "C" {
#include <libavutil/dict.h>
}

namespace cb::detail {

namespace {

// Demuxers that open further files (playlists, references) get nothing.
int refuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) { return AVERROR(EPERM); }

bool hasName(std::string_view list, std::string_view name) {
    size_t start = 0;
    while (start <= list.size()) {
        // At the last name find() gives npos, which min() cuts to the size; start then becomes
        // size + 1 and ends the loop. For "wav,ogg" the parts are 0..3 and 4..7, then start is 8.
        const size_t end = std::min(list.find(',', start), list.size());
        if (list.substr(start, end - start) == name) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

bool formatAllowed(std::string_view demuxerNames, std::string_view formats) {
    size_t start = 0;
    while (start <= demuxerNames.size()) {
        const size_t end = std::min(demuxerNames.find(',', start), demuxerNames.size());
        const std::string_view name = demuxerNames.substr(start, end - start);
        // Without the empty check, an empty name would match an empty `formats`, which must allow
        // nothing.
        if (!name.empty() && hasName(formats, name)) return true;
        start = end + 1;
    }
    return false;
}

MediaInput::~MediaInput() {
    // The format context goes first because it may still use io_; AVFMT_FLAG_CUSTOM_IO makes it
    // leave io_ for the lines below.
    avformat_close_input(&format_);
    if (io_) {
        // FFmpeg may have replaced the buffer given at allocation, so the context's current
        // pointer is the one to free.
        av_freep(&io_->buffer);
        avio_context_free(&io_);
    }
}

int MediaInput::read(void* opaque, uint8_t* buffer, int size) {
    auto* stream = static_cast<ResourceStream*>(opaque);
    const int64_t n = stream->read(buffer, static_cast<size_t>(std::max(0, size)));
    if (n < 0) return AVERROR(EIO);
    if (n == 0) return AVERROR_EOF;
    return static_cast<int>(n);
}

int64_t MediaInput::seek(void* opaque, int64_t offset, int whence) {
    auto* stream = static_cast<ResourceStream*>(opaque);
    if (whence & AVSEEK_SIZE) return stream->size();
    whence &= ~AVSEEK_FORCE;
    int64_t base = 0;
    if (whence == SEEK_CUR) base = stream->position();
    else if (whence == SEEK_END) base = stream->size();
    else if (whence != SEEK_SET) return AVERROR(EINVAL);
    // Checked before adding, since signed overflow is undefined: base 10 with offset INT64_MAX - 5
    // is refused, as 10 > 5.
    if ((offset > 0 && base > INT64_MAX - offset)) return AVERROR(EINVAL);
    const int64_t target = base + offset;
    if (!stream->seek(target)) return AVERROR(EINVAL);
    return target;
}

bool MediaInput::open(std::unique_ptr<ResourceStream> stream, std::string_view formats, const char* kind,
                      std::string& error) {
    prepareFfmpeg();
    if (!stream) {
        error = "no stream to read";
        return false;
    }
    stream_ = std::move(stream);
    name_ = stream_->name();
    if (stream_->size() == 0) {
        error = name_ + ": empty";
        return false;
    }
    constexpr int kBufferSize = 32 * 1024;
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
    if (!buffer) {
        error = name_ + ": out of memory";
        return false;
    }
    io_ = avio_alloc_context(buffer, kBufferSize, 0, stream_.get(), &MediaInput::read, nullptr, &MediaInput::seek);
    if (!io_) {
        av_free(buffer);
        error = name_ + ": out of memory";
        return false;
    }
    // The content names its format; it must be one of those allowed.
    const AVInputFormat* detected = nullptr;
    int rc = av_probe_input_buffer2(io_, &detected, nullptr, nullptr, 0, 0);
    if (rc < 0 || !detected) {
        error = name_ + ": not a " + kind + " file (" + ffmpegError(rc < 0 ? rc : AVERROR_INVALIDDATA) + ")";
        return false;
    }
    if (!formatAllowed(detected->name, formats)) {
        error = name_ + ": not a " + kind + " file of an allowed format (its content is " + detected->name + ")";
        return false;
    }
    format_ = avformat_alloc_context();
    if (!format_) {
        error = name_ + ": out of memory";
        return false;
    }
    format_->pb = io_;
    format_->flags |= AVFMT_FLAG_CUSTOM_IO;
    format_->io_open = &refuseNestedOpen;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "format_whitelist", std::string(formats).c_str(), 0);
    av_dict_set(&options, "protocol_whitelist", "none", 0);
    // On failure this frees format_ and sets it to null, so the destructor has only io_ left to
    // release.
    rc = avformat_open_input(&format_, name_.c_str(), detected, &options);
    av_dict_free(&options);
    if (rc < 0) {
        error = name_ + ": not a " + kind + " file (" + ffmpegError(rc) + ")";
        return false;
    }
    return readStreamInfo(format_, name_, error);
}

}  // namespace cb::detail
