// A walk through the sample lessons at 1920 x 1080, drawn by the software renderer: every
// lesson of units 1 to 5 opened in turn and every step shown by pressing Next, each press after
// the lesson player's 100-frame gate. The 20 frames after each press (the step change with its
// fades) are drawn and timed; the quiet frames of the gate in between are run but not drawn.
// The first frames after a press keep to 60 frames a second, as on the desktop, where the
// renderer may prepare a picture between two frames.
// Prints the worst and the median drawn frame as a share of the 16.7 ms a frame has at 60 fps
// (goals: worst <= 25 %, median <= 8 %), and the headless engine frame (no drawing) beside it.
// Each frame is timed twice: by the clock on the wall and by the processor time of this thread.
// When the system takes the core away in the middle of a frame (an involuntary context switch,
// counted per frame), the wall clock also counts the time it was away, several milliseconds,
// so the worst wall-clock frame says more about the machine than about the frame; the `cpu_`
// figures are what the frame itself cost, and `worst_uninterrupted_ms` is the worst wall-clock
// frame among those the system left alone.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/AutomationRunner.h"
#include "app/Script.h"
#include "catalogue/StartApp.h"
#include "lesson/LessonHanderl.h"
#include "platform/EngineSetup.h"
#include "platform/backends/desktop/Renderer.h"
#include "platform/core/Log.h"
#include "platform/device/Screen.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "scenes/SceneRegistry.h"

using namespace cb;

namespace {

constexpr double kBudgetMs = 1000.0 / 60.0;
constexpr int kUnits = 5;
constexpr int kGateFrames = 100;
constexpr int kDrawnAfterPress = 20;
constexpr int kPacedAfterPress = 5;

double msSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec) / 1e6;
}

struct Walk {
    Walk(Engine& e, Renderer& r) : engine(e), renderer(r) {}
    Engine& engine;
    Renderer& renderer;
    AutomationRunner runner{engine};
    std::vector<double> drawn, drawnCpu, engineFrames;
    std::string error;
    std::string worstWhat, worstCpuWhat;
    double worst = 0, worstCpu = 0, worstUninterrupted = 0;
    int cpuOverQuarter = 0, interrupted = 0;
    std::string lastCommand = "start";
    int sincePress = 0;

    void frame(bool draw) {
        auto t0 = std::chrono::steady_clock::now();
        engine.frame();
        engineFrames.push_back(msSince(t0));
        if (draw) render(lastCommand + " +" + std::to_string(sincePress));
        pace(t0);
    }
    void pace(std::chrono::steady_clock::time_point start) {
        if (sincePress < kPacedAfterPress)
            std::this_thread::sleep_until(start + std::chrono::microseconds(int64_t(kBudgetMs * 1000)));
    }
    void render(const std::string& what) {
        rusage before{}, after{};
        getrusage(RUSAGE_THREAD, &before);
        const double c0 = threadCpuMs();
        const auto t0 = std::chrono::steady_clock::now();
        renderer.render(engine.scene());
        const double ms = msSince(t0), cpu = threadCpuMs() - c0;
        getrusage(RUSAGE_THREAD, &after);
        if (after.ru_nivcsw != before.ru_nivcsw)
            ++interrupted;
        else
            worstUninterrupted = std::max(worstUninterrupted, ms);
        drawn.push_back(ms);
        drawnCpu.push_back(cpu);
        if (ms > worst) {
            worst = ms;
            worstWhat = what;
        }
        if (cpu > worstCpu) {
            worstCpu = cpu;
            worstCpuWhat = what;
        }
        if (cpu > kBudgetMs / 4) ++cpuOverQuarter;
        if (getenv("CB_PROF")) fprintf(stderr, "FRAME %s %.3f %.3f\n", what.c_str(), ms, cpu);
    }
    void frames(int n) {
        for (int i = 0; i < n && error.empty(); ++i, ++sincePress) frame(sincePress < kDrawnAfterPress);
    }
    // One command, which runs one frame, drawn.
    void command(const std::string& line) {
        if (!error.empty()) return;
        auto parsed = parseScript(line);
        if (!parsed.ok()) {
            error = parsed.error->text();
            return;
        }
        lastCommand = line;
        sincePress = 0;
        auto t0 = std::chrono::steady_clock::now();
        std::optional<std::string> problem = runner.execute(parsed.script.commands.at(0));
        engineFrames.push_back(msSince(t0));
        if (problem) error = line + ": " + *problem;
        render(line);
        pace(t0);
        ++sincePress;
    }
};

double percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(q * double(v.size() - 1) + 0.5))];
}

void BM_SampleLessonWalkDrawn1920x1080(benchmark::State& state) {
    constexpr int kW = 1920, kH = 1080;
    registerAppScenes();
    auto engine = createEngine({.contentDir = std::string(COURSEBOOK_SOURCE_DIR) + "/content", .width = kW,
                                .height = kH, .echoLog = false});
    Log::setStderr(false);
    Screen::setSize(kW, kH);
    auto renderer = Renderer::software(kW, kH);
    if (!engine->loadScene("InterActive0")) {
        state.SkipWithError("no InterActive scene");
        return;
    }
    Walk w(*engine, *renderer);
    w.frames(2);
    auto* app = engine->scene().findComponent<StartApp>(true);
    auto* player = engine->scene().findComponent<LessonHanderl>(true);
    if (!app || !player || app->LessonsName2D_List.size() < size_t(kUnits)) {
        state.SkipWithError("the scene has no catalogue of five units");
        return;
    }
    w.command("set AoutPToggleCom off");
    int steps = 0;
    for (auto _ : state) {
        for (int unit = 1; unit <= kUnits && w.error.empty(); ++unit) {
            const int lessons = int(app->LessonsName2D_List.at(size_t(unit - 1)).size());
            w.command("click UnitsButtonsArray" + std::to_string(unit));
            if (lessons > 1) {
                w.frames(2);
                w.command("click LessonsButtons2DimList" + std::to_string(unit) + "_1");
            }
            for (int lesson = 1; lesson <= lessons && w.error.empty(); ++lesson) {
                w.frames(kGateFrames);
                for (int32_t p = 0; p < player->CountOfParagraphes && w.error.empty(); ++p) {
                    const int32_t inParagraph =
                        player->NumberOfTextPartesForEachParagraph_Array[size_t(player->currentDataIndex())];
                    for (int32_t s = 1; s < inParagraph && w.error.empty(); ++s) {
                        w.command("click NextButton");
                        ++steps;
                        w.frames(kGateFrames);
                    }
                    if (p + 1 < player->CountOfParagraphes) {
                        w.command("click NextParagraphButton");
                        ++steps;
                        w.frames(kGateFrames);
                    }
                }
                if (lesson < lessons) w.command("click NextLessonButton");
            }
            w.frames(kGateFrames);
            w.command("key escape 1");
            if (lessons > 1) w.command("key escape 1");
            w.frames(2);
        }
    }
    if (!w.error.empty()) {
        state.SkipWithError(w.error.c_str());
        return;
    }
    const double worst = w.worst, median = percentile(w.drawn, 0.5);
    state.counters["steps"] = steps;
    state.counters["drawn_frames"] = double(w.drawn.size());
    state.counters["worst_ms"] = worst;
    state.counters["median_ms"] = median;
    state.counters["p99_ms"] = percentile(w.drawn, 0.99);
    state.counters["worst_share"] = worst / kBudgetMs;
    state.counters["median_share"] = median / kBudgetMs;
    const double cpuWorst = w.worstCpu, cpuMedian = percentile(w.drawnCpu, 0.5);
    state.counters["cpu_worst_ms"] = cpuWorst;
    state.counters["cpu_frames_over_25pct"] = w.cpuOverQuarter;
    state.counters["cpu_median_ms"] = cpuMedian;
    state.counters["cpu_worst_share"] = cpuWorst / kBudgetMs;
    state.counters["worst_uninterrupted_ms"] = w.worstUninterrupted;
    state.counters["worst_uninterrupted_share"] = w.worstUninterrupted / kBudgetMs;
    state.counters["frames_interrupted"] = w.interrupted;
    state.counters["cpu_median_share"] = cpuMedian / kBudgetMs;
    state.counters["headless_frame_median_ms"] = percentile(w.engineFrames, 0.5);
    state.counters["headless_frame_worst_ms"] = percentile(w.engineFrames, 1.0);
    state.SetLabel("worst: " + w.worstWhat + "; by processor time: " + w.worstCpuWhat);
}
BENCHMARK(BM_SampleLessonWalkDrawn1920x1080)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
