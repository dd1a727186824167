#pragma once
// Internal to the platform's decoders: it includes FFmpeg, so no header outside
// src/platform/ may include it.
#include <optional>
#include <string>
#include <string_view>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace cb::detail {

// Silences FFmpeg's own logging once per process; call before any FFmpeg use.
void prepareFfmpeg();
std::string ffmpegError(int code);

struct CodecDeleter {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct PacketDeleter {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct FrameDeleter {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};

// A file name's extension from its last dot, lower-cased (".mp4"); empty when it has none.
std::string lowerExtension(std::string_view name);

// `name` begins the error text.
bool readStreamInfo(AVFormatContext* format, const std::string& name, std::string& error);

// Demuxes only the stream that is decoded.
void discardOtherStreams(AVFormatContext* format, int keep);

// Sets the codec up from the stream and opens it; an FFmpeg result code.
int openDecoder(AVCodecContext* codec, const AVCodec* decoder, const AVStream* stream);

// The SWS_CS_* matrix for a decoded picture. Decoders may store any number a stream names
// in frame->colorspace, also none of AVColorSpace; the field is read as the integer it holds.
int swsColorspaceOf(const AVFrame* frame);

// The length the container states, stream first; nullopt when it states none.
std::optional<double> statedSeconds(const AVFormatContext* format, const AVStream* stream);

}  // namespace cb::detail
