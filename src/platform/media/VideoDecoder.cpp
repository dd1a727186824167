#include "platform/media/VideoDecoder.h"

#include <cmath>
#include <mutex>

#include "platform/media/FfmpegCommon.h"
#include "platform/media/MediaInput.h"
#include "platform/resources/FileStream.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace cb {
namespace {

using namespace detail;

// Opens a container and finds its picture stream; fills info. Returns the stream index or -1.
int openVideo(std::unique_ptr<ResourceStream> source, std::unique_ptr<MediaInput>& input, VideoInfo& info,
              std::string& error) {
    input = std::make_unique<MediaInput>();
    const std::string formats = source ? videoFormatsFor(source->name()) : std::string();
    if (!input->open(std::move(source), formats, "video", error)) return -1;
    AVFormatContext* raw = input->format();
    const std::string& path = input->name();
    const int index = av_find_best_stream(raw, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    // A cover picture in a sound file is not a video.
    if (index < 0 || (raw->streams[index]->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
        error = path + ": no video stream";
        return -1;
    }
    AVStream* stream = raw->streams[index];
    const AVRational rate = av_guess_frame_rate(raw, stream, nullptr);
    if (rate.num <= 0 || rate.den <= 0) {
        error = path + ": unknown frame rate";
        return -1;
    }
    if (stream->codecpar->width <= 0 || stream->codecpar->height <= 0) {
        error = path + ": unknown picture size";
        return -1;
    }
    if (stream->codecpar->width > kMaxVideoSide || stream->codecpar->height > kMaxVideoSide) {
        error = path + ": its pictures of " + std::to_string(stream->codecpar->width) + " x " +
                std::to_string(stream->codecpar->height) + " pass the cap of " + std::to_string(kMaxVideoSide) +
                " pixels a side";
        return -1;
    }
    info = VideoInfo{};
    info.width = stream->codecpar->width;
    info.height = stream->codecpar->height;
    info.frameRate = av_q2d(rate);
    info.durationSeconds = statedSeconds(raw, stream).value_or(0.0);
    if (info.durationSeconds > kMaxVideoSeconds && raw->duration_estimation_method != AVFMT_DURATION_FROM_BITRATE) {
        error = path + ": it is longer than the cap of " + std::to_string(int(kMaxVideoSeconds / 60)) +
                " minutes for a video";
        return -1;
    }
    info.frameCount = stream->nb_frames > 0 ? stream->nb_frames
                                            : static_cast<int64_t>(std::llround(info.durationSeconds * info.frameRate));
    info.hasAudio = av_find_best_stream(raw, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) >= 0;
    return index;
}

struct SwsDeleter {
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};

}  // namespace

struct VideoDecoder::Impl {
    mutable std::mutex mutex;
    std::string path;
    std::string lastError;
    VideoInfo info;

    StreamOpener opener;  // a fresh stream of the file, for the sound track
    std::unique_ptr<MediaInput> input;
    AVFormatContext* format = nullptr;  // input's
    std::unique_ptr<AVCodecContext, CodecDeleter> codec;
    std::unique_ptr<AVPacket, PacketDeleter> packet;
    std::unique_ptr<AVFrame, FrameDeleter> pending;  // decoded, not handed out yet
    std::unique_ptr<AVFrame, FrameDeleter> shown;    // the frame converted last, for a repeated request
    std::unique_ptr<SwsContext, SwsDeleter> scaler;
    const SwsContext* scalerColours = nullptr;  // the context whose colour details are set
    int colourMatrix = -1, colourRange = -1;
    // Presentation minus decode time of key frames, in stream ticks: an MP4's index holds
    // decode times, which with B-frames run ahead of the pictures.
    int64_t keyLag = 0;
    int streamIndex = -1;
    double startSeconds = 0.0;

    bool pendingValid = false;
    int64_t pendingIndex = -1;
    int64_t decodedIndex = -1;    // index of the last frame the decoder produced since open/seek
    int64_t deliveredIndex = -1;  // frame whose pixels went out last (from `shown`)
    int64_t skipBefore = -1;      // after a seek: frames before this are dropped
    int64_t seekTarget = -1;      // frame of the last seek, -1 when read from the start
    bool demuxerAtEnd = false;

    void reset() {
        scaler.reset();
        scalerColours = nullptr;
        colourMatrix = colourRange = -1;
        keyLag = 0;
        shown.reset();
        pending.reset();
        packet.reset();
        codec.reset();
        input.reset();
        format = nullptr;
        streamIndex = -1;
        pendingValid = false;
        pendingIndex = decodedIndex = deliveredIndex = skipBefore = seekTarget = -1;
        demuxerAtEnd = false;
        info = VideoInfo{};
    }

    bool fail(std::string text) {
        lastError = std::move(text);
        return false;
    }

    // Starts a call on a frame number: clears the last error and checks the number.
    bool check(int64_t frameIndex) {
        lastError.clear();
        if (!format) return fail("no video is open");
        if (frameIndex < 0 || (info.frameCount > 0 && frameIndex >= info.frameCount)) {
            return fail(path + ": frame " + std::to_string(frameIndex) + " is outside 0.." +
                        std::to_string(info.frameCount - 1));
        }
        return true;
    }

    bool openLocked(StreamOpener open, std::string* error) {
        prepareFfmpeg();
        reset();
        opener = std::move(open);
        std::unique_ptr<ResourceStream> source = opener ? opener() : nullptr;
        path = source ? source->name() : std::string();
        const std::string& file = path;
        lastError.clear();
        std::string reason;
        streamIndex = source ? openVideo(std::move(source), input, info, reason) : -1;
        if (streamIndex < 0 && reason.empty()) reason = "the video cannot be opened";
        if (streamIndex >= 0) format = input->format();
        if (streamIndex < 0) {
            reset();
            if (error) *error = reason;
            return fail(reason);
        }
        AVStream* stream = format->streams[streamIndex];
        discardOtherStreams(format, streamIndex);
        const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
        if (!decoder) {
            reason = file + ": no decoder for its video codec";
        } else {
            codec.reset(avcodec_alloc_context3(decoder));
            packet.reset(av_packet_alloc());
            pending.reset(av_frame_alloc());
            shown.reset(av_frame_alloc());
            if (codec) {
                // Threads as the ffmpeg tool takes them: one per core the process may use.
                codec->thread_count = 0;
                codec->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
            }
            const int rc = codec && packet && pending && shown ? openDecoder(codec.get(), decoder, stream)
                                                               : AVERROR(ENOMEM);
            if (rc < 0) reason = file + ": cannot open the " + decoder->name + " decoder (" + ffmpegError(rc) + ")";
        }
        if (!reason.empty()) {
            reset();
            if (error) *error = reason;
            return fail(reason);
        }
        startSeconds = stream->start_time != AV_NOPTS_VALUE
                           ? static_cast<double>(stream->start_time) * av_q2d(stream->time_base)
                           : 0.0;
        // Until a key packet tells, the reorder delay the stream states.
        keyLag = streamTimestamp(std::max(0, stream->codecpar->video_delay) / info.frameRate);
        return true;
    }

    int64_t indexOf(const AVFrame* frame) const {
        const int64_t ts = frame->best_effort_timestamp;
        if (ts == AV_NOPTS_VALUE) return decodedIndex + 1;
        const double seconds = static_cast<double>(ts) * av_q2d(format->streams[streamIndex]->time_base) - startSeconds;
        return static_cast<int64_t>(std::llround(seconds * info.frameRate));
    }

    // Makes `pending` hold the next decoded frame. False at the end of the stream.
    bool pull() {
        if (pendingValid) return true;
        while (true) {
            const int got = avcodec_receive_frame(codec.get(), pending.get());
            if (got >= 0) {
                const int64_t index = indexOf(pending.get());
                // Pictures before the stream's start (decoder priming) are never shown.
                if (index < 0) {
                    av_frame_unref(pending.get());
                    continue;
                }
                pendingIndex = index;
                decodedIndex = index;
                pendingValid = true;
                return true;
            }
            if (got == AVERROR_EOF) return false;
            if (got != AVERROR(EAGAIN)) return fail(path + ": decoding failed (" + ffmpegError(got) + ")");
            if (demuxerAtEnd) return false;
            const int rc = av_read_frame(format, packet.get());
            if (rc < 0) {
                demuxerAtEnd = true;
                avcodec_send_packet(codec.get(), nullptr);  // drain the frames the decoder holds back
                continue;
            }
            if (packet->stream_index == streamIndex) {
                if ((packet->flags & AV_PKT_FLAG_KEY) && packet->pts != AV_NOPTS_VALUE && packet->dts != AV_NOPTS_VALUE &&
                    packet->pts >= packet->dts)
                    keyLag = packet->pts - packet->dts;
                // A corrupt packet is dropped; decoding goes on with the next one.
                avcodec_send_packet(codec.get(), packet.get());
            }
            av_packet_unref(packet.get());
        }
    }

    void dropPending() {
        av_frame_unref(pending.get());
        pendingValid = false;
    }

    // Converts a decoded frame to RGBA straight into the caller's buffer.
    bool convert(const AVFrame* frame, std::vector<uint8_t>& rgba) {
        SwsContext* next = sws_getCachedContext(scaler.release(), frame->width, frame->height,
                                                static_cast<AVPixelFormat>(frame->format), info.width, info.height,
                                                AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        scaler.reset(next);
        if (!scaler) return fail(path + ": cannot convert its pictures to RGBA");
        // Honour the stream's colour matrix and range; without this, BT.709 videos look off.
        // Setting them rebuilds the conversion tables, so only when they change.
        const int matrix = swsColorspaceOf(frame);
        const int range = frame->color_range == AVCOL_RANGE_JPEG ? 1 : 0;
        if (scalerColours != scaler.get() || matrix != colourMatrix || range != colourRange) {
            sws_setColorspaceDetails(scaler.get(), sws_getCoefficients(matrix), range,
                                     sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
            scalerColours = scaler.get();
            colourMatrix = matrix;
            colourRange = range;
        }
        rgba.resize(static_cast<size_t>(info.width) * info.height * 4);
        uint8_t* dst[4] = {rgba.data(), nullptr, nullptr, nullptr};
        int dstStride[4] = {info.width * 4, 0, 0, 0};
        if (sws_scale(scaler.get(), frame->data, frame->linesize, 0, frame->height, dst, dstStride) <= 0) {
            return fail(path + ": picture conversion failed");
        }
        return true;
    }

    // Converts `frame` (taking its reference) into rgba; it is kept as the frame shown.
    bool deliver(AVFrame* frame, int64_t index, std::vector<uint8_t>& rgba) {
        av_frame_unref(shown.get());
        av_frame_move_ref(shown.get(), frame);
        deliveredIndex = -1;
        if (!convert(shown.get(), rgba)) return false;
        deliveredIndex = index;
        return true;
    }

    bool deliverPending(std::vector<uint8_t>& rgba) {
        pendingValid = false;
        return deliver(pending.get(), pendingIndex, rgba);
    }

    int64_t streamTimestamp(double seconds) const {
        return static_cast<int64_t>(std::llround(seconds / av_q2d(format->streams[streamIndex]->time_base)));
    }

    // Seeks so that the first decoded frame is at or before frameIndex and leaves that frame
    // pending. Key-frame indexes may be kept by decode time, which can land a seek just past
    // the wanted picture, so it backs off further until it starts early enough.
    bool seekLocked(int64_t frameIndex) {
        const double wanted = startSeconds + static_cast<double>(frameIndex) / info.frameRate;
        const double lag = static_cast<double>(keyLag) * av_q2d(format->streams[streamIndex]->time_base);
        constexpr double kBackoffSeconds[] = {0.0, 1.0, 5.0, -1.0};  // -1: from the very start
        int rc = 0;
        for (const double backoff : kBackoffSeconds) {
            const int64_t target =
                backoff < 0 ? INT64_MIN : streamTimestamp(std::max(startSeconds - lag, wanted - lag - backoff));
            rc = backoff < 0 ? avformat_seek_file(format, streamIndex, INT64_MIN, INT64_MIN, INT64_MIN, 0)
                             : avformat_seek_file(format, streamIndex, INT64_MIN, target, target, 0);
            if (rc < 0 && backoff >= 0) rc = av_seek_frame(format, streamIndex, target, AVSEEK_FLAG_BACKWARD);
            if (rc < 0) continue;
            avcodec_flush_buffers(codec.get());
            dropPending();
            av_frame_unref(shown.get());
            demuxerAtEnd = false;
            decodedIndex = -1;
            deliveredIndex = -1;
            seekTarget = frameIndex;
            skipBefore = frameIndex;
            if (pull() && pendingIndex <= frameIndex) return true;
        }
        if (rc < 0) return fail(path + ": cannot seek to frame " + std::to_string(frameIndex) + " (" + ffmpegError(rc) + ")");
        return true;  // the stream starts after frameIndex: its first picture is the closest
    }

    // Whether reaching frameIndex is cheaper by seeking than by decoding on: when it is behind
    // what was decoded, or clearly beyond the next key frame (by presentation time).
    bool needsSeek(int64_t frameIndex) const {
        if (pendingValid && pendingIndex == frameIndex) return false;
        if (frameIndex <= decodedIndex) return true;
        const int64_t position = decodedIndex >= 0 ? decodedIndex : std::max<int64_t>(seekTarget, 0);
        AVStream* stream = format->streams[streamIndex];
        // The index is by decode time: the key frame shown at or before frameIndex is the last
        // one whose decode time is at or before frameIndex's time less the lag.
        const int64_t target = streamTimestamp(startSeconds + static_cast<double>(frameIndex) / info.frameRate) - keyLag;
        const int entry = av_index_search_timestamp(stream, target, AVSEEK_FLAG_BACKWARD);
        if (entry >= 0) {
            const AVIndexEntry* key = avformat_index_get_entry(stream, entry);
            if (!key) return false;
            const double keySeconds =
                static_cast<double>(key->timestamp + keyLag) * av_q2d(stream->time_base) - startSeconds;
            // Decoding a few frames on costs less than flushing the decoder and its threads.
            constexpr int64_t kNearFrames = 8;
            return std::llround(keySeconds * info.frameRate) > position + kNearFrames;
        }
        // No index: decode on unless the jump is long.
        return frameIndex - position > static_cast<int64_t>(std::max(50.0, 2.0 * info.frameRate));
    }
};

VideoDecoder::VideoDecoder() : impl_(std::make_unique<Impl>()) {}
VideoDecoder::~VideoDecoder() = default;
VideoDecoder::VideoDecoder(VideoDecoder&&) noexcept = default;
VideoDecoder& VideoDecoder::operator=(VideoDecoder&&) noexcept = default;

bool VideoDecoder::open(StreamOpener opener, std::string* error) {
    std::lock_guard lock(impl_->mutex);
    return impl_->openLocked(std::move(opener), error);
}

bool VideoDecoder::open(const std::string& path, std::string* error) {
    // A missing or irregular file says so in the error, as with any other failure.
    std::string why;
    if (!FileStream::openRegular(path, &why)) {
        std::lock_guard lock(impl_->mutex);
        impl_->reset();
        impl_->path = path;
        if (error) *error = why;
        return impl_->fail(why);
    }
    return open(fileOpener(path), error);
}

void VideoDecoder::close() {
    std::lock_guard lock(impl_->mutex);
    impl_->reset();
    impl_->path.clear();
}

bool VideoDecoder::isOpen() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->format != nullptr;
}

VideoInfo VideoDecoder::info() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->info;
}

std::string VideoDecoder::lastError() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->lastError;
}

bool VideoDecoder::seekToFrame(int64_t frameIndex) {
    std::lock_guard lock(impl_->mutex);
    return impl_->check(frameIndex) && impl_->seekLocked(frameIndex);
}

bool VideoDecoder::nextFrame(RgbaFrame& frame) {
    std::lock_guard lock(impl_->mutex);
    Impl& d = *impl_;
    d.lastError.clear();
    if (!d.format) return d.fail("no video is open");
    while (d.pull()) {
        if (d.pendingIndex < d.skipBefore) {
            d.dropPending();
            continue;
        }
        d.skipBefore = -1;
        if (!d.deliverPending(frame.pixels)) return false;
        frame.index = d.deliveredIndex;
        frame.ptsSeconds = static_cast<double>(d.deliveredIndex) / d.info.frameRate;
        frame.width = d.info.width;
        frame.height = d.info.height;
        return true;
    }
    return false;
}

bool VideoDecoder::decodeFrame(int64_t frameIndex, std::vector<uint8_t>& rgba) {
    std::lock_guard lock(impl_->mutex);
    Impl& d = *impl_;
    if (!d.check(frameIndex)) return false;
    if (frameIndex == d.deliveredIndex && d.shown->data[0]) return d.convert(d.shown.get(), rgba);
    if (d.needsSeek(frameIndex) && !d.seekLocked(frameIndex)) return false;
    d.skipBefore = -1;
    // The picture shown at frameIndex is the last one that starts at or before it; with a
    // steady frame rate that is frame frameIndex itself. A later frame stays pending.
    std::unique_ptr<AVFrame, FrameDeleter> candidate(av_frame_alloc());
    int64_t candidateIndex = -1;
    while (d.pull() && d.pendingIndex < frameIndex) {
        av_frame_unref(candidate.get());
        av_frame_move_ref(candidate.get(), d.pending.get());
        candidateIndex = d.pendingIndex;
        d.pendingValid = false;
    }
    if (!d.lastError.empty()) return false;
    bool ok = false;
    if (d.pendingValid && (d.pendingIndex == frameIndex || candidateIndex < 0)) {
        ok = d.deliverPending(rgba);  // the frame itself, or the first one when the stream starts later
    } else if (candidateIndex >= 0) {
        ok = d.deliver(candidate.get(), candidateIndex, rgba);
    } else {
        return d.fail(d.path + ": frame " + std::to_string(frameIndex) + " is past the end");
    }
    if (!ok) return false;
    // Later requests for the same frame number reuse these pixels.
    d.deliveredIndex = frameIndex;
    return true;
}

std::optional<PcmAudio> VideoDecoder::decodeAudioTrack(std::string* error) {
    StreamOpener opener;
    {
        std::lock_guard lock(impl_->mutex);
        if (!impl_->format) {
            if (error) *error = "no video is open";
            return std::nullopt;
        }
        opener = impl_->opener;
    }
    auto stream = opener();
    if (!stream) {
        if (error) *error = "the video cannot be opened again";
        return std::nullopt;
    }
    const SoundLimits limits = videoSoundTrackLimits(stream->name());
    return decodeAudio(std::move(stream), limits, error);
}

std::string videoFormatsFor(std::string_view fileName) {
    const std::string ext = lowerExtension(fileName);
    if (ext == ".mp4" || ext == ".mov") return "mov,mp4";
    if (ext == ".webm" || ext == ".mkv") return "matroska,webm";
    return "mov,mp4,matroska,webm";
}

SoundLimits videoSoundTrackLimits(std::string_view fileName) {
    SoundLimits limits;
    limits.formats = videoFormatsFor(fileName);
    limits.maxSeconds = kMaxVideoSeconds;
    limits.fitToBudget = true;
    return limits;
}

StreamOpener fileOpener(const std::string& path) {
    return [path]() -> std::unique_ptr<ResourceStream> { return FileStream::openRegular(path); };
}

std::optional<VideoInfo> probeVideo(std::unique_ptr<ResourceStream> stream, std::string* error) {
    prepareFfmpeg();
    std::unique_ptr<MediaInput> input;
    VideoInfo info;
    std::string reason;
    if (!stream) reason = "no stream to read";
    if (!stream || openVideo(std::move(stream), input, info, reason) < 0) {
        if (error) *error = reason;
        return std::nullopt;
    }
    return info;
}

std::optional<VideoInfo> probeVideo(const std::string& path, std::string* error) {
    auto stream = FileStream::openRegular(path, error);
    if (!stream) return std::nullopt;
    return probeVideo(std::move(stream), error);
}

}  // namespace cb
