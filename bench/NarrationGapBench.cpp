// Narration on the desktop mixer: a step's list of tones of known length played by SoundPlayer
// through the AudioMixer on SDL's disk audio driver (SDL_AUDIODRIVER=disk writes every mixed
// sample to a file), the engine's frames kept to 60 a second on the wall clock as on the
// desktop. The file is read back and the silences between the tones measured. Prints the
// longest and the mean silence beside one frame (16.7 ms; goal: every silence <= one frame),
// and how many tones followed the one before with no silence at all.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "media/SoundPlayer.h"
#include "platform/backends/desktop/AudioMixer.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/core/Log.h"
#include "platform/media/AudioSource.h"
#include "platform/media/MediaSystem.h"
#include "platform/resources/MemoryProvider.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Engine.h"

using namespace cb;
namespace fs = std::filesystem;

namespace {

constexpr double kFrameMs = 1000.0 / 60.0;

PcmAudio tone(double seconds, double hz, int rate) {
    PcmAudio pcm;
    pcm.channels = 1;
    pcm.sampleRate = rate;
    const size_t n = size_t(std::llround(seconds * rate));
    pcm.samples.resize(n);
    // Never exactly zero inside the tone, so silence is told from sound sample by sample.
    for (size_t i = 0; i < n; ++i) pcm.samples[i] = float(0.5 * std::sin(2 * M_PI * hz * double(i) / rate) + 0.01);
    return pcm;
}

struct Silences {
    std::vector<double> gapsMs;  // between sounds
    int sounds = 0;
};

// Runs of exact zeros between the first and the last sound of the file.
Silences measure(const fs::path& file, int rate, int channels) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t frames = raw.size() / (sizeof(float) * size_t(channels));
    const auto* f = reinterpret_cast<const float*>(raw.data());
    Silences out;
    bool inSound = false, seenSound = false;
    size_t silentFrom = 0;
    for (size_t i = 0; i < frames; ++i) {
        bool loud = false;
        for (int c = 0; c < channels; ++c) loud = loud || f[i * size_t(channels) + size_t(c)] != 0.f;
        if (loud && !inSound) {
            if (seenSound) out.gapsMs.push_back(double(i - silentFrom) * 1000.0 / rate);
            ++out.sounds;
            seenSound = true;
        }
        if (!loud && inSound) silentFrom = i;
        inSound = loud;
    }
    return out;
}

void BM_NarrationGapsOnTheDiskAudioDriver(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / ("coursebook-narration-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / "mixed.raw";
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    Log::setStderr(false);
    // Lengths that end anywhere inside a mixer period and a frame.
    const std::vector<double> lengths = {0.31,  0.437, 0.2501, 0.5233, 0.359, 0.271,
                                         0.4444, 0.3017, 0.2873, 0.3911, 0.2208, 0.3333};
    double worst = 0, sum = 0;
    int gaps = 0, sounds = 0, round = 0;
    std::string problem;
    for (auto _ : state) {
        // Each round starts the frames at another point of the device's blocks.
        std::this_thread::sleep_for(std::chrono::microseconds(3700 * (round++ % 7)));
        auto mixer = std::make_shared<AudioMixer>();
        std::string why;
        if (!mixer->openDevice(&why)) {
            problem = "no disk audio device: " + why;
            break;
        }
        auto provider = std::make_shared<MemoryProvider>();
        auto paths = std::make_shared<std::vector<std::string>>();
        for (size_t i = 0; i < lengths.size(); ++i) {
            const std::string path = "sounds/tone" + std::to_string(i);
            provider->addAudio(path + ".wav", tone(lengths[i], 330 + 40 * double(i), 44100));
            paths->push_back(path);
        }
        Resources::setProvider(provider);
        {
            Engine engine(std::make_unique<HeadlessBackend>(60));
            installMediaSystems(engine);
            engine.system<MediaSystem>()->setOutput(mixer);
            Element* e = engine.scene().create("Lesson");
            e->add<AudioSource>();
            auto* player = e->add<SoundPlayer>();
            engine.frame();
            std::this_thread::sleep_for(std::chrono::microseconds(2300 * (round % 5)));
            player->PlaySounds(paths);
            auto next = std::chrono::steady_clock::now();
            const auto deadline = next + std::chrono::seconds(20);
            while (!player->EndOfAllSound && std::chrono::steady_clock::now() < deadline) {
                engine.frame();
                next += std::chrono::microseconds(int64_t(kFrameMs * 1000));
                std::this_thread::sleep_until(next);
            }
            // The last tone out of the device.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            engine.system<MediaSystem>()->setOutput(nullptr);
        }
        const int rate = mixer->sampleRate(), channels = mixer->channels();
        mixer->closeDevice();
        Resources::setProvider(nullptr);
        Silences s = measure(file, rate, channels);
        sounds += s.sounds;
        for (double g : s.gapsMs) {
            worst = std::max(worst, g);
            sum += g;
            ++gaps;
        }
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    if (!problem.empty()) {
        state.SkipWithError(problem.c_str());
        return;
    }
    state.counters["tones"] = double(sounds);
    // Tones that followed the one before with no silence at all read back as one sound.
    state.counters["gapless_joins"] = double(int64_t(lengths.size()) * state.iterations() - sounds);
    state.counters["gaps"] = gaps;
    state.counters["gap_worst_ms"] = worst;
    state.counters["gap_mean_ms"] = gaps ? sum / gaps : 0;
    state.counters["frame_ms"] = kFrameMs;
    state.counters["worst_over_frame"] = worst / kFrameMs;
}
BENCHMARK(BM_NarrationGapsOnTheDiskAudioDriver)->Iterations(6)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
