/*
 * Turns a sound file, a stream or a block of bytes into interleaved float samples through FFmpeg.
 * The file and memory entry points end in decodeAudio, which opens the input and passes it to
 * decode. There the stated length is checked, packets go to the codec, and its frames go to a
 * Converter that appends to one PcmAudio. The codec has to be drained before the converter is
 * flushed, since draining still yields frames. Limits apply twice: to what the header states and
 * to what is really produced. probeAudioLength shares the opening and stream search but decodes
 * nothing.
 */
#include "platform/media/AudioDecoder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/media/FfmpegCommon.h"
#include "platform/media/MediaInput.h"
#include "platform/media/VideoDecoder.h"
#include "platform/resources/ByteStream.h"
#include "platform/resources/FileStream.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace cb {
namespace {

using namespace detail;

// The public functions default `error` to null, so reasons are written through here.
void setError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

using Input = MediaInput;

// Decimal units, rounded down: the default budget of 691200000 bytes reads "691 MB", while 999999
// stays "999999 bytes".
std::string megabytes(size_t bytes) {
    return bytes >= 1000 * 1000 ? std::to_string(bytes / (1000 * 1000)) + " MB" : std::to_string(bytes) + " bytes";
}

std::string minutes(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", seconds / 60.0);
    return std::string(text) + " minutes";
}

// Finds the audio stream to decode; returns its index or -1 with the reason in *error.
int findAudioStream(const Input& input, const AVCodec** decoder, std::string* error) {
    const int index = av_find_best_stream(input.format(), AVMEDIA_TYPE_AUDIO, -1, -1, decoder, 0);
    if (index == AVERROR_STREAM_NOT_FOUND) {
        setError(error, input.name() + ": no audio stream");
        return -1;
    }
    // Here the file does have an audio stream, but the linked FFmpeg has no decoder for it, so it
    // gets a message of its own.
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
    // `expectedSeconds`: the stated length (0 when unknown); with fitToBudget the output rate
    // and channels are lowered so that this length fits the budget.
    Converter(PcmAudio& out, const SoundLimits& limits, double expectedSeconds)
        : out_(out), limits_(limits), expectedSeconds_(expectedSeconds) {}
    ~Converter() { av_channel_layout_uninit(&inLayout_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool add(const AVFrame* frame, std::string* reason) {
        if (!configureFor(frame, reason)) return false;
        // extended_data reaches the planes of every channel; the frame's data array has room for
        // only eight, too few for planar sound with more channels.
        return convert(const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples, reason);
    }

    // A null input asks the resampler for the samples it still holds back. Without a frame there
    // is no resampler and nothing to flush.
    bool flush(std::string* reason) { return swr_ ? convert(nullptr, 0, reason) : true; }

private:
    // Makes the resampler match this frame and leaves it alone when format, rate and layout are
    // unchanged. `layout` is a local copy that may own memory, so each return either frees it or
    // hands it to inLayout_.
    bool configureFor(const AVFrame* frame, std::string* reason) {
        AVChannelLayout layout{};
        // Such a frame gives at most a channel count, so the default layout for that count is
        // used; a count of 0 is taken as mono.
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
        // The first frame fixes the output: 6 channels at 48000 Hz become 2 at 48000 Hz, before
        // any fitting to the budget. If the input format changes later, only the resampler is
        // replaced. What the old one still holds is written out first, or those samples would be
        // lost at the join.
        if (!swr_) {
            out_.sampleRate = frame->sample_rate;
            out_.channels = std::min(layout.nb_channels, 2);
            if (limits_.fitToBudget) fitToBudget();
            reserveStated();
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
        // A plain struct copy hands any memory the layout owns to the member, which is why
        // `layout` is not freed here and the old inLayout_ is freed just before.
        inLayout_ = layout;
        inFormat_ = frame->format;
        inRate_ = frame->sample_rate;
        return true;
    }

    // Lowers channels, then the rate, until the stated length fits the budget.
    void fitToBudget() {
        if (expectedSeconds_ <= 0) return;
        auto bytesAt = [&](double rate, int channels) { return expectedSeconds_ * rate * channels * sizeof(float); };
        // A little under the budget: a stated length is not exact, and resampling adds a few.
        const double budget = 0.97 * static_cast<double>(limits_.maxDecodedBytes);
        if (bytesAt(out_.sampleRate, out_.channels) <= budget) return;
        out_.channels = 1;
        if (bytesAt(out_.sampleRate, 1) <= budget) return;
        constexpr int kLowestRate = 8000;
        // Two hours of 48000 Hz stereo against 691200000 bytes: the target is 670464000, mono
        // would still need 1382400000, so the rate becomes 670464000 / (7200 * 4) = 23280. At the
        // 8000 Hz floor a very long sound can still be over the budget; convert then refuses it.
        out_.sampleRate = std::max(kLowestRate, static_cast<int>(budget / (expectedSeconds_ * sizeof(float))));
    }

    // A stated length is decoded into one allocation instead of a doubling vector.
    void reserveStated() {
        if (expectedSeconds_ <= 0) return;
        // The extra 1% absorbs a slightly short statement without a second allocation: 10 seconds
        // of 48000 Hz stereo reserve 969600 floats. A length that would pass the budget reserves
        // nothing, and convert grows the vector as samples arrive.
        const double samples = expectedSeconds_ * out_.sampleRate * out_.channels * 1.01;
        if (samples * sizeof(float) <= static_cast<double>(limits_.maxDecodedBytes))
            out_.samples.reserve(static_cast<size_t>(samples));
    }

    // Appends one block to the output: the vector is grown to the most the resampler may return,
    // written in place, then cut back to the count it did return. Both caps are checked before
    // growing, so a false header cannot make it allocate past the budget.
    bool convert(const uint8_t** in, int inCount, std::string* reason) {
        const int room = swr_get_out_samples(swr_.get(), inCount);
        if (room <= 0) return true;
        const size_t start = out_.samples.size();
        const size_t needed = start + static_cast<size_t>(room) * out_.channels;
        // Counted in floats, like `needed`, not in bytes.
        const size_t budget = limits_.maxDecodedBytes / sizeof(float);
        if (needed > budget) {
            *reason = "decoded, it passes the budget of " + megabytes(limits_.maxDecodedBytes) + " for a sound";
            return false;
        }
        // `needed` already includes `room`, so adding `room` on the right compares the frames
        // written so far with the cap. At 1800 seconds and 48000 Hz that is 86400000 frames: the
        // block that crosses the cap is still taken and the next one is refused.
        if (static_cast<double>(needed / out_.channels) > limits_.maxSeconds * out_.sampleRate + room) {
            *reason = "it is longer than the cap of " + minutes(limits_.maxSeconds);
            return false;
        }
        // Grows by half, never past the budget.
        if (needed > out_.samples.capacity())
            out_.samples.reserve(std::min(budget, std::max(needed, out_.samples.capacity() * 3 / 2)));
        out_.samples.resize(needed);
        uint8_t* dst = reinterpret_cast<uint8_t*>(out_.samples.data() + start);
        const int written = swr_convert(swr_.get(), &dst, room, in, inCount);
        if (written < 0) {
            // Drops the zeros that resize added, so the output ends at the last good sample.
            out_.samples.resize(start);
            *reason = "cannot convert its samples (" + ffmpegError(written) + ")";
            return false;
        }
        out_.samples.resize(start + static_cast<size_t>(written) * out_.channels);
        return true;
    }

    // Both references must outlive the converter. The caller's PcmAudio keeps a rate and channel
    // count of 0 until the first usable frame.
    PcmAudio& out_;
    const SoundLimits& limits_;
    double expectedSeconds_;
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
    // Converts the duration from the stream's time base to sample frames at the output rate, which
    // may be lower than the source's.
    const int64_t stated = av_rescale_q(stream->duration, stream->time_base, AVRational{1, pcm.sampleRate});
    const int64_t decoded = pcm.frameCount();
    // Only an excess under a quarter of a second counts as padding. At 48000 Hz, 481024 decoded
    // frames against 480000 stated lose the last 1024; an excess of 12000 or more is kept, as the
    // statement is then more likely wrong.
    if (stated > 0 && stated < decoded && decoded - stated < pcm.sampleRate / 4) {
        pcm.samples.resize(static_cast<size_t>(stated) * pcm.channels);
    }
}

// Refuses, before any decoding, a sound whose header states more than the caps allow.
bool withinStatedCaps(const Input& input, const AVStream* stream, const SoundLimits& limits, double& seconds,
                      std::string* error) {
    // A length guessed from the bit rate is no statement: a right file may be guessed too long.
    const bool guessed = input.format()->duration_estimation_method == AVFMT_DURATION_FROM_BITRATE;
    // `seconds` is also the caller's result, with 0 for unknown. Zero passes both checks below and
    // switches off fitting and reserving in the Converter, leaving the caps in convert as the
    // limit.
    seconds = guessed ? 0.0 : statedSeconds(input.format(), stream).value_or(0.0);
    if (seconds > limits.maxSeconds) {
        setError(error, input.name() + ": it is longer than the cap of " + minutes(limits.maxSeconds) +
                            " (it states " + minutes(seconds) + ")");
        return false;
    }
    const AVCodecParameters* par = stream->codecpar;
    // Counts channels as the Converter will output them, so 6 channels are measured as 2. Half an
    // hour of 96000 Hz stereo comes to 1382400000 bytes and is refused under the default budget,
    // unless fitToBudget lets the Converter lower it.
    const int channels = std::clamp(par->ch_layout.nb_channels, 1, 2);
    const double bytes = seconds * std::max(0, par->sample_rate) * channels * sizeof(float);
    if (!limits.fitToBudget && bytes > static_cast<double>(limits.maxDecodedBytes)) {
        setError(error, input.name() + ": decoded, it would pass the budget of " + megabytes(limits.maxDecodedBytes) +
                            " for a sound (" + std::to_string(par->sample_rate) + " Hz, " + std::to_string(channels) +
                            " channels, " + minutes(seconds) + ")");
        return false;
    }
    return true;
}

std::optional<PcmAudio> decode(Input& input, const SoundLimits& limits, std::string* error) {
    const AVCodec* decoder = nullptr;
    const int streamIndex = findAudioStream(input, &decoder, error);
    if (streamIndex < 0) return std::nullopt;
    AVFormatContext* format = input.format();
    AVStream* stream = format->streams[streamIndex];
    double statedLength = 0;
    if (!withinStatedCaps(input, stream, limits, statedLength, error)) return std::nullopt;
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
    Converter converter(pcm, limits, statedLength);
    std::string reason;
    bool failed = false;
    // One packet can yield several frames or none, so frames are taken until the decoder asks for
    // more input or reports its end. Emptying it after every packet also keeps it ready to accept
    // the next. Only a converter error sets `failed` and ends the whole decode.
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

    // Keeps the code that ended the loop. A read error midway does not discard the sound: what was
    // decoded before it is returned, and the code is reported only when there are no samples at
    // all.
    int readResult = 0;
    while (!failed && (readResult = av_read_frame(format, packet.get())) >= 0) {
        if (packet->stream_index == streamIndex) {
            // Corrupt packets are rejected by the decoder and skipped.
            if (avcodec_send_packet(codec.get(), packet.get()) >= 0) drain();
        }
        av_packet_unref(packet.get());
    }
    if (!failed) {
        // A null packet tells the decoder that the input has ended, so it releases the frames it
        // was holding back.
        avcodec_send_packet(codec.get(), nullptr);
        drain();
    }
    // Comes after the last frame, because the resampler's held-back tail belongs at the very end.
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

// A file named by the user may also be a video, whose sound track is wanted.
SoundLimits limitsForFile(const std::string& path) {
    const std::string ext = lowerExtension(path);
    if (ext == ".mp4" || ext == ".mov" || ext == ".webm" || ext == ".mkv") return videoSoundTrackLimits(path);
    return soundLimitsFor(path);
}

}  // namespace

// A name with any other extension, or none, keeps the full format list of SoundLimits.
SoundLimits soundLimitsFor(std::string_view fileName) {
    SoundLimits limits;
    const std::string ext = lowerExtension(fileName);
    if (ext == ".wav") limits.formats = "wav";
    else if (ext == ".ogg") limits.formats = "ogg";
    else if (ext == ".mp3") limits.formats = "mp3";
    else if (ext == ".flac") limits.formats = "flac";
    return limits;
}

std::optional<PcmAudio> decodeAudio(std::unique_ptr<ResourceStream> stream, const SoundLimits& limits,
                                    std::string* error) {
    Input input;
    // open needs a string to write to, while `error` may be null.
    std::string reason;
    if (!input.open(std::move(stream), limits.formats, "sound", reason)) {
        setError(error, std::move(reason));
        return std::nullopt;
    }
    return decode(input, limits, error);
}

std::optional<PcmAudio> decodeAudioFile(const std::string& path, std::string* error) {
    auto stream = FileStream::openRegular(path, error);
    if (!stream) return std::nullopt;
    return decodeAudio(std::move(stream), limitsForFile(path), error);
}

std::optional<PcmAudio> decodeAudioMemory(std::span<const uint8_t> bytes, std::string* error) {
    // Messages begin with the stream's name, and bytes in memory have no path, so their size
    // stands in for one.
    const std::string name = "data in memory (" + std::to_string(bytes.size()) + " bytes)";
    return decodeAudio(std::make_unique<ByteStream>(std::vector<uint8_t>(bytes.begin(), bytes.end()), name),
                       SoundLimits{}, error);
}

std::optional<double> probeAudioLength(const std::string& path, std::string* error) {
    auto file = FileStream::openRegular(path, error);
    if (!file) return std::nullopt;
    Input input;
    std::string reason;
    if (!input.open(std::move(file), limitsForFile(path).formats, "sound", reason)) {
        setError(error, std::move(reason));
        return std::nullopt;
    }
    const AVCodec* decoder = nullptr;
    // The search also requires a usable decoder, so a file with an undecodable codec reports that
    // error even if its container states a length.
    const int streamIndex = findAudioStream(input, &decoder, error);
    if (streamIndex < 0) return std::nullopt;
    const AVStream* stream = input.format()->streams[streamIndex];
    if (auto seconds = statedSeconds(input.format(), stream)) return seconds;
    setError(error, input.name() + ": length unknown");
    return std::nullopt;
}

}  // namespace cb
