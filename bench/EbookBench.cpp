// Turning 200 pages of a book of print-size pages (1240 x 1754 PNG, made in a temporary
// folder) in the EBook scene, one turn and one frame at a time: the time per turn beside
// decoding one page picture and beside the 16.7 ms a frame has at 60 fps, and the memory
// after the last turn beside that after the first (it stays flat: each turn releases the
// picture it replaces).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "ebook/Ebook.h"
#include "platform/EngineSetup.h"
#include "platform/core/Log.h"
#include "platform/resources/DirectoryProvider.h"
#include "platform/resources/ImageDecoder.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "scenes/SceneRegistry.h"

using namespace cb;
namespace fs = std::filesystem;

namespace {

constexpr int kPages = 12;
constexpr int kTurns = 200;
constexpr int kPageWidth = 1240, kPageHeight = 1754;

struct GeneratedBook {
    fs::path root;
    GeneratedBook() {
        root = fs::temp_directory_path() / ("coursebook-ebook-bench-" + std::to_string(::getpid()));
        fs::path pages = root / "ebook0" / "pages";
        fs::create_directories(pages);
        for (int n = 1; n <= kPages; ++n) writePage(pages / ("p_" + std::to_string(n) + ".png"), n);
    }
    ~GeneratedBook() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // Paper with bands of "text", so the file compresses like a scanned page, not like noise.
    static void writePage(const fs::path& file, int seed) {
        RgbaImage img;
        img.width = kPageWidth;
        img.height = kPageHeight;
        img.pixels.resize(size_t(kPageWidth) * kPageHeight * 4);
        for (int y = 0; y < kPageHeight; ++y)
            for (int x = 0; x < kPageWidth; ++x) {
                uint8_t* px = &img.pixels[(size_t(y) * kPageWidth + x) * 4];
                bool ink = (y / 24) % 2 == 1 && x > 100 && x < kPageWidth - 100 - ((y / 48 + seed) % 5) * 60;
                uint8_t paper = uint8_t(240 - (x + y + seed * 13) % 16);
                px[0] = ink ? 60 : paper;
                px[1] = ink ? 50 : paper;
                px[2] = ink ? 45 : uint8_t(paper - 20);
                px[3] = 255;
            }
        std::string error;
        if (!writePng(file.string(), img, &error)) {
            std::fprintf(stderr, "cannot write %s: %s\n", file.c_str(), error.c_str());
            std::exit(1);
        }
    }
};

GeneratedBook& book() {
    static GeneratedBook b;
    return b;
}

// Resident memory in MiB.
double residentMiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void BM_EbookPageTurns(benchmark::State& state) {
    GeneratedBook& content = book();
    registerAppScenes();
    auto engine = createEngine({.contentDir = content.root.string(), .headless = true, .echoLog = false});
    Log::setStderr(false);
    engine->loadScene("EBook0");
    engine->frame();  // starts the reader and counts the pages
    Ebook* reader = engine->scene().findComponent<Ebook>(true);
    if (!reader || reader->totalPagesCounter != kPages) {
        state.SkipWithError("the book did not open");
        return;
    }
    double afterFirst = 0, afterLast = 0;
    double turnSeconds = 0;
    for (auto _ : state) {
        for (int i = 0; i < kTurns; ++i) {
            auto begin = std::chrono::steady_clock::now();
            if (reader->currentPageID == kPages)
                reader->OpenPage(1);
            else
                reader->NextPage();
            engine->frame();
            turnSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
            if (i == 0 && afterFirst == 0) afterFirst = residentMiB();
        }
        afterLast = residentMiB();
    }
    const double turns = double(state.iterations()) * kTurns;
    state.counters["turn_ms"] = turnSeconds / turns * 1000;
    state.counters["frame_budget_ms"] = 1000.0 / 60;
    state.counters["rss_after_first_turn_MiB"] = afterFirst;
    state.counters["rss_after_last_turn_MiB"] = afterLast;
    state.counters["cached_assets"] = double(Resources::cachedCount());
}
BENCHMARK(BM_EbookPageTurns)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// One page picture decoded, as a turn does it.
void BM_EbookDecodeOnePage(benchmark::State& state) {
    GeneratedBook& content = book();
    Resources::setProvider(std::make_shared<DirectoryProvider>(content.root.string()));
    for (auto _ : state) {
        auto t = Resources::decodeTexture("ebook0/pages/p_3");
        if (!t) {
            state.SkipWithError("no page picture");
            return;
        }
        benchmark::DoNotOptimize(t->pixels.data());
    }
    Resources::setProvider(nullptr);
}
BENCHMARK(BM_EbookDecodeOnePage)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
