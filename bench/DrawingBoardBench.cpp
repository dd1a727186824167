// The drawing board when a teacher has filled it: 20,000 free-draw segments (100 strokes of
// 200) and 500 shapes of every other mode, masks among them. Measured: the headless frame while
// one more stroke is drawn (one segment a frame) and the software-rendered frame (what
// screenshots use; the window's renderer is faster), both beside the 16.7 ms of a frame at
// 60 fps, and DeleteAllShapes with the frame that frees what it destroyed.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "drawing/DrawShape.h"
#include "platform/backends/desktop/Renderer.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/core/Log.h"
#include "platform/device/Input.h"
#include "platform/resources/DirectoryProvider.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"
#include "scenes/DrawingOverlay.h"
#include "scenes/SceneRegistry.h"

using namespace cb;

namespace {

constexpr int kWidth = 1440, kHeight = 900;
constexpr double kBudgetMs = 1000.0 / 60.0;
constexpr int kStrokes = 100, kSegmentsPerStroke = 200, kShapes = 500;

// The board of the app's scenes, opened, in an engine of its own.
struct Board {
    Engine engine{std::make_unique<HeadlessBackend>(60, kWidth, kHeight)};
    DrawShape* draw = nullptr;
    Element* overlay = nullptr;

    HeadlessBackend& backend() { return static_cast<HeadlessBackend&>(engine.backend()); }
    void pointer(Vec2 p, bool down) {
        backend().input().position = p;
        backend().input().down = down;
    }

    Board() {
        Log::setStderr(false);
        Resources::setProvider(std::make_shared<DirectoryProvider>(std::string(COURSEBOOK_SOURCE_DIR) + "/content"));
        registerAppComponents();
        installUiSystems(engine);
        overlay = buildDrawingOverlay(engine.scene());
        drawingPenButton(engine.scene().create("Canvas"), overlay, {0.5f, 0.5f}, {0, 0})->Press();
        engine.frame();
        draw = overlay->get<DrawShape>();
        // Strokes through the press, move and release of the real frames would take a
        // minute to set up; the same operations run directly, the pointer set for each.
        MouseOverDetector* over = draw->_MouseOverDetector.get();
        const bool wasOver = over->isOver;
        over->isOver = true;
        auto at = [](Vec2 p) {
            InputState s;
            s.position = p;
            s.down = true;
            Input::beginFrame(s);
        };
        for (int s = 0; s < kStrokes; ++s) {
            draw->SetActiveDrawMod(0);
            ++draw->CurrentShapeSorting;
            float y = 40 + float(s % 70) * 10;
            at({40, y});
            draw->CreateNewFreeDrawParentShape("FreeDraw");
            draw->SetOnClickPoint();
            draw->StartNew_Drawing_Shape();
            for (int k = 1; k <= kSegmentsPerStroke; ++k) {
                at({40 + float(k) * 6.5f, y + float((k * 7) % 23)});
                draw->ChangeEndOfDraw();
                if (k < kSegmentsPerStroke) {
                    draw->SetOnClickPoint();
                    draw->StartNew_Drawing_Shape();
                }
            }
            draw->IsDrawing = false;
        }
        int made = 0;
        for (int i = 0; made < kShapes; ++i) {
            int mode = 1 + i % 15;
            if (mode == 13) continue;
            draw->SetActiveDrawMod(mode);
            ++draw->CurrentShapeSorting;
            Vec2 from{float(60 + (i * 37) % 1200), float(120 + (i * 53) % 600)};
            at(from);
            draw->SetOnClickPoint();
            draw->StartNew_Drawing_Shape();
            at(from + Vec2{float(30 + i % 90), float(-(30 + (i * 3) % 90))});
            draw->ChangeEndOfDraw();
            draw->IsDrawing = false;
            ++made;
        }
        over->isOver = wasOver;
        Input::reset();
        engine.frame();
    }
};

double msSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void BM_DrawingBoardFrameWhileDrawing(benchmark::State& state) {
    Board b;
    b.pointer({100, 500}, false);
    b.engine.frame();
    b.draw->SetActiveDrawMod(0);
    b.pointer({100, 500}, true);
    b.engine.frame();
    float x = 100;
    double ms = 0;
    for (auto _ : state) {
        x = x >= 1300 ? 100 : x + 1;
        b.pointer({x, 500 + float(int(x) % 40)}, true);
        auto t0 = std::chrono::steady_clock::now();
        b.engine.frame();
        ms += msSince(t0);
    }
    if (!b.draw->IsDrawing) state.SkipWithError("the stroke is not being drawn");
    state.counters["frame_ms"] = state.iterations() ? ms / double(state.iterations()) : 0;
    state.counters["budget_ms"] = kBudgetMs;
    state.counters["shapes"] = double(b.draw->AllShapesList.size());
}
BENCHMARK(BM_DrawingBoardFrameWhileDrawing)->Unit(benchmark::kMillisecond)->Iterations(300);

void BM_DrawingBoardSoftwareRender(benchmark::State& state) {
    Board b;
    auto renderer = Renderer::software(kWidth, kHeight);
    renderer->render(b.engine.scene());
    double ms = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        renderer->render(b.engine.scene());
        ms += msSince(t0);
    }
    state.counters["frame_ms"] = state.iterations() ? ms / double(state.iterations()) : 0;
    state.counters["budget_ms"] = kBudgetMs;
    state.counters["quads"] = renderer->stats().quads;
    // Where the time goes: the same frame without the masks, and without the strokes.
    auto timed = [&](const char* prefix, bool masks, bool strokes) {
        for (auto& e : b.draw->AllShapesList) {
            bool mask = e->name.rfind("Mask", 0) == 0, stroke = e->name.rfind("FreeDraw", 0) == 0;
            e->SetActive(mask ? masks : stroke ? strokes : true);
        }
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < 3; ++i) renderer->render(b.engine.scene());
        state.counters[prefix] = msSince(t0) / 3;
    };
    timed("no_masks_ms", false, true);
    timed("no_strokes_ms", true, false);
    timed("neither_ms", false, false);
}
BENCHMARK(BM_DrawingBoardSoftwareRender)->Unit(benchmark::kMillisecond);

void BM_DrawingBoardDeleteAllShapes(benchmark::State& state) {
    double deleteMs = 0, freeMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto b = std::make_unique<Board>();
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        b->draw->DeleteAllShapes();
        deleteMs += msSince(t0);
        auto t1 = std::chrono::steady_clock::now();
        b->engine.frame();  // the destroyed elements are freed at the end of this frame
        freeMs += msSince(t1);
        if (!b->draw->AllShapesList.empty()) state.SkipWithError("shapes left");
        state.PauseTiming();
        b.reset();
        state.ResumeTiming();
    }
    state.counters["delete_ms"] = deleteMs / double(state.iterations());
    state.counters["free_frame_ms"] = freeMs / double(state.iterations());
}
BENCHMARK(BM_DrawingBoardDeleteAllShapes)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
