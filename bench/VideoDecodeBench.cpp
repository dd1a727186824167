// VideoDecoder reading a 1280 x 720 H.264 clip with B-frames and a key frame every second,
// frame after frame as playback asks for them (decodeFrame 0, 1, 2, ...), beside the ffmpeg
// tool decoding the same file to RGBA with the same thread count:
//   ffmpeg -threads N -i clip -pix_fmt rgba -f null -
// N is the number of cores this process may run on (its affinity mask). Both sides run
// alternately in one benchmark; `speed_ratio` is ffmpeg's time over ours (>= 0.95 is the goal).
// The clip is made by ffmpeg in a temporary folder, once.

#include <benchmark/benchmark.h>
#include <sched.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/media/VideoDecoder.h"

using namespace cb;
namespace fs = std::filesystem;

namespace {

int affinityCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return std::max(1, CPU_COUNT(&set));
}

struct Clip {
    fs::path dir;
    fs::path file;
    bool ok = false;
    Clip() {
        dir = fs::temp_directory_path() / ("coursebook-video-bench-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        file = dir / "clip.mp4";
        // x264's defaults give B-frames; -g 30 at 30 fps puts a key frame every second.
        const std::string cmd = "ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc2=size=1280x720:rate=30:duration=10"
                                " -c:v libx264 -preset veryfast -g 30 -pix_fmt yuv420p '" +
                                file.string() + "'";
        ok = std::system(cmd.c_str()) == 0 && fs::exists(file);
    }
    ~Clip() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

Clip& clip() {
    static Clip c;
    return c;
}

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_VideoDecoderBesideFfmpegTool(benchmark::State& state) {
    Clip& c = clip();
    if (!c.ok) {
        state.SkipWithError("cannot make the clip with ffmpeg (libx264)");
        return;
    }
    const int threads = affinityCores();
    const std::string tool = "ffmpeg -hide_banner -loglevel error -threads " + std::to_string(threads) + " -i '" +
                             c.file.string() + "' -pix_fmt rgba -f null -";
    double ours = 0, theirs = 0;
    int64_t frames = 0;
    std::vector<uint8_t> rgba;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        if (std::system(tool.c_str()) != 0) {
            state.SkipWithError("the ffmpeg tool failed");
            return;
        }
        theirs += seconds(t0);

        t0 = std::chrono::steady_clock::now();
        VideoDecoder decoder;
        std::string error;
        if (!decoder.open(c.file.string(), &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        const int64_t count = decoder.info().frameCount;
        for (int64_t f = 0; f < count; ++f) {
            if (!decoder.decodeFrame(f, rgba)) {
                state.SkipWithError(decoder.lastError().c_str());
                return;
            }
        }
        benchmark::DoNotOptimize(rgba.data());
        ours += seconds(t0);
        frames = count;
    }
    state.counters["threads"] = threads;
    state.counters["frames"] = double(frames);
    state.counters["ours_ms"] = ours / double(state.iterations()) * 1000;
    state.counters["ffmpeg_ms"] = theirs / double(state.iterations()) * 1000;
    state.counters["speed_ratio"] = ours > 0 ? theirs / ours : 0;
}
BENCHMARK(BM_VideoDecoderBesideFfmpegTool)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
