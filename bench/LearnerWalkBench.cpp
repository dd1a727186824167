// A learner walking the interactive lessons of the bundled content, round after round, on the
// headless engine (no rendering): every lesson of units 1 to 5 opened in turn, every step
// forward, some back, paragraph jumps, next lesson, the back key to the unit list. Reports the
// resident memory after the first and the last round and the growth per round, and the mean
// and worst time of an engine frame beside the 16.7 ms a frame has at 60 fps (the label names
// the command whose frame was the worst).
//
// The resident size also moves with freed memory that malloc keeps (pictures are decoded on
// worker threads, each with its own arena), so the bytes in use and the trace label's length
// are reported beside it: they tell a real growth from the allocator's. The debug log is kept
// as the app keeps it (its capture holds a bounded window of the newest lines), so it counts.
// `rss_ratio` is the resident size after the last round over that after a tenth of the rounds
// (1000 rounds beside 100, run with COURSEBOOK_LONG_BENCH=1: the goal is <= 1.05). Auto-play
// is switched off so that the walk moves only when the learner presses.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/AutomationRunner.h"
#include "app/Script.h"
#include "catalogue/StartApp.h"
#include "lesson/LessonHanderl.h"
#include "platform/EngineSetup.h"
#include "platform/core/Log.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Text.h"
#include "scenes/SceneRegistry.h"

using namespace cb;

namespace {

constexpr double kBudgetMs = 1000.0 / 60.0;
constexpr int kUnits = 5;
// Frames the lesson player and the catalogue ignore presses for after a move or a launch.
constexpr int kGateFrames = 100;

double residentMiB() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Bytes malloc has handed out and not had back (arenas and mapped blocks): finer than the
// resident size, which also counts freed memory the allocator keeps for later.
double heapInUseMiB() {
    struct mallinfo2 m = ::mallinfo2();
    return double(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}
// Memory the allocator holds from the system, in use or not.
double heapHeldMiB() {
    struct mallinfo2 m = ::mallinfo2();
    return double(m.arena + m.hblkhd) / (1024.0 * 1024.0);
}

// Drives the app through the automation runner and times every engine frame it runs.
class Walker {
public:
    explicit Walker(Engine& engine) : engine_(engine), runner_(engine) {}

    void frames(int n) {
        for (int i = 0; i < n && ok(); ++i) timed("frames", [&] { engine_.frame(); });
    }
    // One command that runs one frame (click, set, key escape 1). The runner's target lookup
    // runs inside that frame, as a user's press would.
    void command(const std::string& line) {
        if (!ok()) return;
        auto parsed = parseScript(line);
        if (!parsed.ok()) {
            fail(parsed.error->text());
            return;
        }
        std::optional<std::string> problem;
        timed(line, [&] { problem = runner_.execute(parsed.script.commands.at(0)); });
        if (problem) fail(line + ": " + *problem);
    }
    void fail(const std::string& why) {
        if (error_.empty()) error_ = why;
    }
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    size_t frameCount() const { return frames_; }
    double meanMs() const { return frames_ ? totalMs_ / double(frames_) : 0; }
    double worstMs() const { return worstMs_; }
    const std::string& worstFrame() const { return worstWhat_; }

private:
    template <class F>
    void timed(const std::string& what, F&& f) {
        auto start = std::chrono::steady_clock::now();
        f();
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        ++frames_;
        totalMs_ += ms;
        if (ms > worstMs_) {
            worstMs_ = ms;
            worstWhat_ = what;
        }
    }

    Engine& engine_;
    AutomationRunner runner_;
    std::string error_;
    size_t frames_ = 0;
    double totalMs_ = 0, worstMs_ = 0;
    std::string worstWhat_;
};

// One press after the gate; the step counter must then read `expected`.
void press(Walker& w, const LessonHanderl& player, const char* button, int expected) {
    w.frames(kGateFrames);
    w.command(std::string("click ") + button);
    if (w.ok() && player.CurrentStep != expected)
        w.fail(std::string(button) + " in unit " + std::to_string(player.UnitID) + " lesson " +
               std::to_string(player.lessonID) + ": step " + std::to_string(player.CurrentStep) + ", not " +
               std::to_string(expected));
}

// Every step of the open lesson: forward through each paragraph, one step back and forward
// again at its end, to the next paragraph by its button; at the end one paragraph back and
// forward again.
void walkLesson(Walker& w, const LessonHanderl& player) {
    if (player.TotalSteps == 0) {
        w.fail("unit " + std::to_string(player.UnitID) + " lesson " + std::to_string(player.lessonID) + " has no steps");
        return;
    }
    for (int32_t p = 0; p < player.CountOfParagraphes && w.ok(); ++p) {
        const int32_t steps = player.NumberOfTextPartesForEachParagraph_Array[size_t(player.currentDataIndex())];
        for (int32_t s = 1; s < steps && w.ok(); ++s) press(w, player, "NextButton", player.CurrentStep + 1);
        if (steps > 1) {
            press(w, player, "PrevButton", player.CurrentStep - 1);
            press(w, player, "NextButton", player.CurrentStep + 1);
        }
        if (p + 1 < player.CountOfParagraphes) press(w, player, "NextParagraphButton", player.CurrentStep + 1);
    }
    if (player.CountOfParagraphes > 1 && w.ok()) {
        const int32_t last = player.CurrentStep;
        const int32_t lastParagraphSteps =
            player.NumberOfTextPartesForEachParagraph_Array[size_t(player.currentDataIndex())];
        const int32_t beforeSteps =
            player.NumberOfTextPartesForEachParagraph_Array[size_t(player.randomParagraphsIIDsList.at(
                size_t(player.CurrentParagraphID - 1)))];
        const int32_t lastFirst = last - (lastParagraphSteps - 1);
        press(w, player, "PrevParagraphButton", lastFirst - beforeSteps);
        press(w, player, "NextParagraphButton", lastFirst);
    }
}

// One round: every lesson of units 1 to 5, ending on the unit list.
void walkRound(Walker& w, const StartApp& app, const LessonHanderl& player) {
    for (int unit = 1; unit <= kUnits && w.ok(); ++unit) {
        const int lessons = int(app.LessonsName2D_List.at(size_t(unit - 1)).size());
        w.command("click UnitsButtonsArray" + std::to_string(unit));
        if (lessons > 1) {
            w.frames(2);
            w.command("click LessonsButtons2DimList" + std::to_string(unit) + "_1");
        }
        for (int lesson = 1; lesson <= lessons && w.ok(); ++lesson) {
            if (player.UnitID != unit || player.lessonID != lesson) {
                w.fail("unit " + std::to_string(unit) + " lesson " + std::to_string(lesson) + " did not open");
                return;
            }
            walkLesson(w, player);
            if (lesson < lessons) {
                w.frames(kGateFrames);
                w.command("click NextLessonButton");
            }
        }
        // Back to the lesson list, then to the unit list; a one-lesson unit goes there at once.
        w.frames(kGateFrames);
        w.command("key escape 1");
        if (lessons > 1) w.command("key escape 1");
        w.frames(2);
        if (w.ok() && app.CurrentApplicationCase != 0)
            w.fail("unit " + std::to_string(unit) + ": the back key left the app in case " +
                   std::to_string(app.CurrentApplicationCase));
    }
}

void BM_LearnerWalk(benchmark::State& state) {
    const int rounds = int(state.range(0));
    registerAppScenes();
    auto engine = createEngine({.contentDir = std::string(COURSEBOOK_SOURCE_DIR) + "/content", .echoLog = false});
    Log::setStderr(false);  // the walk writes thousands of lines; the capture is enough
    if (!engine->loadScene("InterActive0")) {
        state.SkipWithError("no InterActive scene");
        return;
    }
    // The scene's start (catalogue, buttons) is not part of the walk.
    engine->frame();
    engine->frame();
    Walker w(*engine);
    auto* app = engine->scene().findComponent<StartApp>(true);
    auto* player = engine->scene().findComponent<LessonHanderl>(true);
    if (!app || !player || app->LessonsName2D_List.size() < size_t(kUnits)) {
        state.SkipWithError("the scene has no catalogue of five units");
        return;
    }
    w.command("set AoutPToggleCom off");

    // The controllers' trace label (hidden) keeps every trace line in its text.
    const Text* traceLabel = app->TraceTXT.get();
    auto traceKiB = [&] { return traceLabel ? double(traceLabel->text.size()) / 1024.0 : 0.0; };
    double rssFirst = 0, rssLast = 0, heapFirst = 0, heapLast = 0, heldFirst = 0, heldLast = 0, rssTenth = 0;
    const int tenth = std::max(1, rounds / 10);
    double traceFirst = 0, traceLast = 0;
    size_t cachedFirst = 0, cachedLast = 0, logLinesLast = 0;
    for (auto _ : state) {
        for (int r = 1; r <= rounds && w.ok(); ++r) {
            walkRound(w, *app, *player);
            logLinesLast = Log::count();
            rssLast = residentMiB();
            if (r == tenth) rssTenth = rssLast;
            heapLast = heapInUseMiB();
            heldLast = heapHeldMiB();
            traceLast = traceKiB();
            cachedLast = Resources::cachedCount();
            if (r == 1) {
                rssFirst = rssLast;
                heapFirst = heapLast;
                heldFirst = heldLast;
                traceFirst = traceLast;
                cachedFirst = cachedLast;
            }
        }
    }
    if (!w.ok()) {
        state.SkipWithError(w.error().c_str());
        return;
    }
    const double perRound = rounds > 1 ? 1.0 / double(rounds - 1) : 0;
    state.counters["rounds"] = rounds;
    state.counters["frames"] = double(w.frameCount());
    state.counters["rss_round1_MiB"] = rssFirst;
    state.counters["rss_last_MiB"] = rssLast;
    state.counters["rss_growth_KiB_per_round"] = (rssLast - rssFirst) * 1024.0 * perRound;
    state.counters["heap_round1_MiB"] = heapFirst;
    state.counters["heap_growth_KiB_per_round"] = (heapLast - heapFirst) * 1024.0 * perRound;
    state.counters["heap_held_round1_MiB"] = heldFirst;
    state.counters["heap_held_last_MiB"] = heldLast;
    state.counters["trace_label_KiB_per_round"] = (traceLast - traceFirst) * perRound;
    state.counters["cached_round1"] = double(cachedFirst);
    state.counters["cached_last"] = double(cachedLast);
    state.counters["log_lines"] = double(logLinesLast);
    state.counters["log_window_lines"] = double(Log::lines().size());
    state.counters["rss_tenth_MiB"] = rssTenth;
    state.counters["rss_ratio"] = rssTenth > 0 ? rssLast / rssTenth : 0;
    state.counters["frame_mean_ms"] = w.meanMs();
    state.counters["frame_worst_ms"] = w.worstMs();
    state.counters["budget_ms"] = kBudgetMs;
    state.SetLabel("worst frame: " + w.worstFrame());
}
BENCHMARK(BM_LearnerWalk)->Arg(6)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
// 1000 rounds take about 40 minutes: only when asked for (COURSEBOOK_LONG_BENCH=1).
const bool kLongWalk = [] {
    if (const char* on = std::getenv("COURSEBOOK_LONG_BENCH"); on && std::string(on) == "1")
        benchmark::RegisterBenchmark("BM_LearnerWalk/1000", BM_LearnerWalk)
            ->Arg(1000)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    return true;
}();

}  // namespace
