#include "platform/media/AudioDecoder.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/media/FfmpegCommon.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace cb {
namespace {

using namespace detail;

void setError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// Reads a byte span through FFmpeg's custom I/O.
struct MemoryReader {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t position = 0;

    static int read(void* opaque, uint8_t* buffer, int bufferSize) {
        auto* self = static_cast<MemoryReader*>(opaque);
        const size_t left = self->size - self->position;
        if (left == 0) return AVERROR_EOF;
        const size_t count = std::min(left, static_cast<size_t>(bufferSize));
        std::memcpy(buffer, self->data + self->position, count);
        self->position += count;
        return static_cast<int>(count);
    }

    static int64_t seek(void* opaque, int64_t offset, int whence) {
        auto* self = static_cast<MemoryReader*>(opaque);
        if (whence & AVSEEK_SIZE) return static_cast<int64_t>(self->size);
        whence &= ~AVSEEK_FORCE;
        int64_t base = 0;
        if (whence == SEEK_CUR) base = static_cast<int64_t>(self->position);
        else if (whence == SEEK_END) base = static_cast<int64_t>(self->size);
        else if (whence != SEEK_SET) return AVERROR(EINVAL);
        const int64_t target = base + offset;
        if (target < 0 || target > static_cast<int64_t>(self->size)) return AVERROR(EINVAL);
        self->position = static_cast<size_t>(target);
        return target;
    }
};

// An opened container, from a file or from memory.
class Input {
public:
    Input() = default;
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;
    ~Input() {
        avformat_close_input(&format_);
        if (io_) {
            av_freep(&io_->buffer);
            avio_context_free(&io_);
        }
    }

    bool openFile(const std::string& path, std::string* error) {
        name_ = path;
        std::string reason;
        if (openContainerFile(path, "sound", format_, reason)) return true;
        setError(error, std::move(reason));
        return false;
    }

    bool openMemory(std::span<const uint8_t> bytes, std::string* error) {
        name_ = "data in memory (" + std::to_string(bytes.size()) + " bytes)";
        if (bytes.empty()) {
            setError(error, name_ + ": empty");
            return false;
        }
        reader_ = {bytes.data(), bytes.size(), 0};
        constexpr int kBufferSize = 32 * 1024;
        auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
        if (!buffer) {
            setError(error, name_ + ": out of memory");
            return false;
        }
        io_ = avio_alloc_context(buffer, kBufferSize, 0, &reader_, &MemoryReader::read, nullptr, &MemoryReader::seek);
        if (!io_) {
            av_free(buffer);
            setError(error, name_ + ": out of memory");
            return false;
        }
        format_ = avformat_alloc_context();
        if (!format_) {
            setError(error, name_ + ": out of memory");
            return false;
        }
        format_->pb = io_;
        format_->flags |= AVFMT_FLAG_CUSTOM_IO;
        const int rc = avformat_open_input(&format_, nullptr, nullptr, nullptr);
        if (rc < 0) {
            setError(error, name_ + ": not a sound file (" + ffmpegError(rc) + ")");
            return false;
        }
        return findStreams(error);
    }

    AVFormatContext* format() const { return format_; }
    const std::string& name() const { return name_; }

private:
    bool findStreams(std::string* error) {
        std::string reason;
        if (readStreamInfo(format_, name_, reason)) return true;
        setError(error, std::move(reason));
        return false;
    }

    AVFormatContext* format_ = nullptr;
    AVIOContext* io_ = nullptr;
    MemoryReader reader_;
    std::string name_;
};

// Finds the audio stream to decode; returns its index or -1 with the reason in *error.
int findAudioStream(const Input& input, const AVCodec** decoder, std::string* error) {
    const int index = av_find_best_stream(input.format(), AVMEDIA_TYPE_AUDIO, -1, -1, decoder, 0);
    if (index == AVERROR_STREAM_NOT_FOUND) {
        setError(error, input.name() + ": no audio stream");
        return -1;
    }
    if (index == AVERROR_DECODER_NOT_FOUND) {
        setError(error, input.name() + ": no decoder for its audio codec");
        return -1;
    }
    if (index < 0) {
        setError(error, input.name() + ": " + ffmpegError(index));
        return -1;
    }
    return index;
}

struct SwrDeleter {
    void operator()(SwrContext* s) const { swr_free(&s); }
};

// Converts decoded frames of any sample format and layout to interleaved float at a fixed
// output rate and channel count, which the first frame decides.
class Converter {
public:
    explicit Converter(PcmAudio& out) : out_(out) {}
    ~Converter() { av_channel_layout_uninit(&inLayout_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool add(const AVFrame* frame, std::string* reason) {
        if (!configureFor(frame, reason)) return false;
        return convert(const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples, reason);
    }

    bool flush(std::string* reason) { return swr_ ? convert(nullptr, 0, reason) : true; }

private:
    bool configureFor(const AVFrame* frame, std::string* reason) {
        AVChannelLayout layout{};
        if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || frame->ch_layout.nb_channels == 0) {
            av_channel_layout_default(&layout, std::max(1, frame->ch_layout.nb_channels));
        } else if (av_channel_layout_copy(&layout, &frame->ch_layout) < 0) {
            *reason = "cannot read the channel layout";
            return false;
        }
        const bool same = swr_ && frame->format == inFormat_ && frame->sample_rate == inRate_ &&
                          av_channel_layout_compare(&layout, &inLayout_) == 0;
        if (same) {
            av_channel_layout_uninit(&layout);
            return true;
        }
        if (frame->sample_rate <= 0 || layout.nb_channels <= 0) {
            av_channel_layout_uninit(&layout);
            *reason = "frame without sample rate or channels";
            return false;
        }
        if (!swr_) {
            out_.sampleRate = frame->sample_rate;
            out_.channels = std::min(layout.nb_channels, 2);
        } else if (swr_get_delay(swr_.get(), out_.sampleRate) > 0 && !convert(nullptr, 0, reason)) {
            av_channel_layout_uninit(&layout);
            return false;
        }
        AVChannelLayout outLayout{};
        av_channel_layout_default(&outLayout, out_.channels);
        SwrContext* swr = nullptr;
        int rc = swr_alloc_set_opts2(&swr, &outLayout, AV_SAMPLE_FMT_FLT, out_.sampleRate, &layout,
                                     static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr);
        av_channel_layout_uninit(&outLayout);
        if (rc >= 0) rc = swr_init(swr);
        if (rc < 0) {
            swr_free(&swr);
            av_channel_layout_uninit(&layout);
            *reason = "cannot convert its samples (" + ffmpegError(rc) + ")";
            return false;
        }
        swr_.reset(swr);
        av_channel_layout_uninit(&inLayout_);
        inLayout_ = layout;
        inFormat_ = frame->format;
        inRate_ = frame->sample_rate;
        return true;
    }

    bool convert(const uint8_t** in, int inCount, std::string* reason) {
        const int room = swr_get_out_samples(swr_.get(), inCount);
        if (room <= 0) return true;
        const size_t start = out_.samples.size();
        out_.samples.resize(start + static_cast<size_t>(room) * out_.channels);
        uint8_t* dst = reinterpret_cast<uint8_t*>(out_.samples.data() + start);
        const int written = swr_convert(swr_.get(), &dst, room, in, inCount);
        if (written < 0) {
            out_.samples.resize(start);
            *reason = "cannot convert its samples (" + ffmpegError(written) + ")";
            return false;
        }
        out_.samples.resize(start + static_cast<size_t>(written) * out_.channels);
        return true;
    }

    PcmAudio& out_;
    std::unique_ptr<SwrContext, SwrDeleter> swr_;
    AVChannelLayout inLayout_{};
    int inFormat_ = -1;
    int inRate_ = 0;
};

// Ogg and MP4 state the exact length of their sound, but their decoders still output the
// last block whole (up to ~50 ms of padding). Cut the output to the stated length. Lengths
// that are only estimated (from the bit rate) are not trusted.
void trimEncoderPadding(PcmAudio& pcm, const AVFormatContext* format, const AVStream* stream) {
    if (format->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE) return;
    if (stream->duration == AV_NOPTS_VALUE || stream->duration <= 0 || pcm.sampleRate <= 0) return;
    const int64_t stated = av_rescale_q(stream->duration, stream->time_base, AVRational{1, pcm.sampleRate});
    const int64_t decoded = pcm.frameCount();
    if (stated > 0 && stated < decoded && decoded - stated < pcm.sampleRate / 4) {
        pcm.samples.resize(static_cast<size_t>(stated) * pcm.channels);
    }
}

std::optional<PcmAudio> decode(Input& input, std::string* error) {
    const AVCodec* decoder = nullptr;
    const int streamIndex = findAudioStream(input, &decoder, error);
    if (streamIndex < 0) return std::nullopt;
    AVFormatContext* format = input.format();
    AVStream* stream = format->streams[streamIndex];
    discardOtherStreams(format, streamIndex);

    std::unique_ptr<AVCodecContext, CodecDeleter> codec(avcodec_alloc_context3(decoder));
    std::unique_ptr<AVPacket, PacketDeleter> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, FrameDeleter> frame(av_frame_alloc());
    if (!codec || !packet || !frame) {
        setError(error, input.name() + ": out of memory");
        return std::nullopt;
    }
    const int rc = openDecoder(codec.get(), decoder, stream);
    if (rc < 0) {
        setError(error, input.name() + ": cannot open the " + decoder->name + " decoder (" + ffmpegError(rc) + ")");
        return std::nullopt;
    }

    PcmAudio pcm;
    Converter converter(pcm);
    std::string reason;
    bool failed = false;
    auto drain = [&] {
        while (!failed) {
            const int got = avcodec_receive_frame(codec.get(), frame.get());
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return;
            if (got < 0) {
                // A broken frame is skipped; the rest of the sound still plays.
                return;
            }
            if (!converter.add(frame.get(), &reason)) failed = true;
            av_frame_unref(frame.get());
        }
    };

    int readResult = 0;
    while (!failed && (readResult = av_read_frame(format, packet.get())) >= 0) {
        if (packet->stream_index == streamIndex) {
            // Corrupt packets are rejected by the decoder and skipped.
            if (avcodec_send_packet(codec.get(), packet.get()) >= 0) drain();
        }
        av_packet_unref(packet.get());
    }
    if (!failed) {
        avcodec_send_packet(codec.get(), nullptr);
        drain();
    }
    if (!failed && !converter.flush(&reason)) failed = true;

    if (failed) {
        setError(error, input.name() + ": " + reason);
        return std::nullopt;
    }
    trimEncoderPadding(pcm, format, stream);
    if (pcm.frameCount() == 0) {
        const bool readError = readResult < 0 && readResult != AVERROR_EOF;
        setError(error, input.name() + ": no audio could be decoded" +
                            (readError ? " (" + ffmpegError(readResult) + ")" : std::string()));
        return std::nullopt;
    }
    return pcm;
}

}  // namespace

std::optional<PcmAudio> decodeAudioFile(const std::string& path, std::string* error) {
    prepareFfmpeg();
    Input input;
    if (!input.openFile(path, error)) return std::nullopt;
    return decode(input, error);
}

std::optional<PcmAudio> decodeAudioMemory(std::span<const uint8_t> bytes, std::string* error) {
    prepareFfmpeg();
    Input input;
    if (!input.openMemory(bytes, error)) return std::nullopt;
    return decode(input, error);
}

std::optional<double> probeAudioLength(const std::string& path, std::string* error) {
    prepareFfmpeg();
    Input input;
    if (!input.openFile(path, error)) return std::nullopt;
    const AVCodec* decoder = nullptr;
    const int streamIndex = findAudioStream(input, &decoder, error);
    if (streamIndex < 0) return std::nullopt;
    const AVStream* stream = input.format()->streams[streamIndex];
    if (auto seconds = statedSeconds(input.format(), stream)) return seconds;
    setError(error, input.name() + ": length unknown");
    return std::nullopt;
}

}  // namespace cb
