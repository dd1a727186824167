/*
 * Prepares FFmpeg for decoding: the log is silenced, stream information is read, unwanted streams
 * are dropped, and a codec is opened from the parameters of the one that is kept. Failures come
 * back as FFmpeg's negative codes or as text. Contexts and streams stay the caller's; nothing here
 * frees them.
 */
#include "platform/media/FfmpegCommon.h"

#include <cctype>
#include <cstring>
#include <mutex>

extern "C" {
#include <libswscale/swscale.h>
}

namespace cb::detail {

// FFmpeg would print its own diagnostics on stderr for every bad file; callers get the
// reason as an error text instead.
void prepareFfmpeg() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

std::string ffmpegError(int code) {
    char buffer[AV_ERROR_MAX_STRING_SIZE] = {};
    // For an unknown code av_strerror still writes a generic text, so the buffer is usable without
    // checking its result.
    av_strerror(code, buffer, sizeof buffer);
    return buffer;
}

std::string lowerExtension(std::string_view name) {
    const size_t slash = name.find_last_of('/');
    const size_t dot = name.find_last_of('.');
    // A dot before the last slash belongs to a folder: "clips.v2/intro" gives an empty text,
    // "a/B.MP4" gives ".mp4".
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
    std::string ext(name.substr(dot));
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

bool readStreamInfo(AVFormatContext* format, const std::string& name, std::string& error) {
    const int rc = avformat_find_stream_info(format, nullptr);
    if (rc < 0) {
        error = name + ": cannot read stream information (" + ffmpegError(rc) + ")";
        return false;
    }
    return true;
}

void discardOtherStreams(AVFormatContext* format, int keep) {
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        if (static_cast<int>(i) != keep) format->streams[i]->discard = AVDISCARD_ALL;
    }
}

int openDecoder(AVCodecContext* codec, const AVCodec* decoder, const AVStream* stream) {
    const int rc = avcodec_parameters_to_context(codec, stream->codecpar);
    if (rc < 0) return rc;
    // The codec parameters carry no time base, so it is set separately, before opening, for the
    // decoder to read packet timestamps by.
    codec->pkt_timebase = stream->time_base;
    return avcodec_open2(codec, decoder, nullptr);
}

int swsColorspaceOf(const AVFrame* frame) {
    static_assert(sizeof(frame->colorspace) == sizeof(int));
    int value = 0;
    std::memcpy(&value, &frame->colorspace, sizeof value);
    switch (value) {
        case AVCOL_SPC_BT709: return SWS_CS_ITU709;
        case AVCOL_SPC_FCC: return SWS_CS_FCC;
        case AVCOL_SPC_BT470BG: return SWS_CS_ITU601;
        case AVCOL_SPC_SMPTE170M: return SWS_CS_SMPTE170M;
        case AVCOL_SPC_SMPTE240M: return SWS_CS_SMPTE240M;
        case AVCOL_SPC_BT2020_NCL:
        case AVCOL_SPC_BT2020_CL: return SWS_CS_BT2020;
        default: return SWS_CS_DEFAULT;
    }
}

std::optional<double> statedSeconds(const AVFormatContext* format, const AVStream* stream) {
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0) {
        // Stream durations count in time_base units, so 180000 at 1/90000 is 2 s; the container's
        // count in AV_TIME_BASE units, so 2500000 is 2.5 s.
        return static_cast<double>(stream->duration) * av_q2d(stream->time_base);
    }
    if (format->duration != AV_NOPTS_VALUE && format->duration > 0) {
        return static_cast<double>(format->duration) / AV_TIME_BASE;
    }
    return std::nullopt;
}

}  // namespace cb::detail
