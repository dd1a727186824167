#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/core/Math.h"
#include "platform/device/Screen.h"
#include "platform/resources/MemoryProvider.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"

namespace cb::test {

// The harness of subsystem tests: the app's headless engine (UI and media systems, the
// "Opening URL: <address>" log line of the headless URL opener) with fresh global state
// (log capture, time, screen, application, random seed 1, input, video preparing at the
// next frame) and resources from an
// in-memory provider, or from a folder when one is given.
//
//   TestEngine t;
//   t.memory().addText("xml/data.xml", "<a/>");
//   t.load([](Scene& s) { ... build ... });
//   t.runFrames(1);                      // starts run in the first frame
//   size_t mark = t.logMark();
//   t.clickButton(s.find("NextButton"));
//   EXPECT_EQ(t.logSince(mark), (std::vector<std::string>{"next"}));
//
// Debug lines go to the capture and to stderr (ctest shows them for a failing test only).
class TestEngine {
public:
    struct Options {
        int fps = 60;
        int width = 1440, height = 900;
        RuntimePlatform platform = RuntimePlatform::Desktop;
        // Resources from this folder instead of memory().
        std::string contentDir;
    };

    TestEngine();
    explicit TestEngine(Options options);
    ~TestEngine();
    TestEngine(const TestEngine&) = delete;
    TestEngine& operator=(const TestEngine&) = delete;

    Engine& engine() { return *engine_; }
    Scene& scene() { return engine_->scene(); }
    HeadlessBackend& backend() { return *backend_; }
    // The in-memory resources (empty when Options::contentDir was given).
    MemoryProvider& memory() { return *memory_; }

    // Replaces the scene with one built by `build` (registered under `name` for as long as
    // this harness lives); it starts in the next frame.
    Scene& load(std::function<void(Scene&)> build, const std::string& name = "TestScene");
    // Replaces the scene with a registered one; false when no builder knows the name.
    bool loadScene(const std::string& name);

    void runFrames(int n = 1);
    // Frames until `seconds` of scaled time have passed.
    void runSeconds(double seconds);

    // Marks the log; logSince gives the lines written after the mark.
    size_t logMark() const;
    std::vector<std::string> logSince(size_t mark) const;

    // The primary pointer, in reference pixels (1440 x 900, origin bottom left); each runs
    // one frame. click is press then release at the same point (two frames).
    void press(Vec2 ref);
    void moveTo(Vec2 ref);
    void release(Vec2 ref);
    void click(Vec2 ref);
    // The centre of the element's drawn rectangle, in reference pixels.
    static Vec2 centreOf(const Element& e);

    // Clicks the first active, interactable button on e or below it, as the automation
    // runner does: inside the pointer step of one frame (run either way). False when there
    // was none.
    bool clickButton(Element* e);
    // Runs one frame with f called in its pointer step.
    void duringNextFrame(std::function<void()> f);

private:
    class Hook;
    std::unique_ptr<Engine> engine_;
    HeadlessBackend* backend_ = nullptr;
    std::shared_ptr<MemoryProvider> memory_;
    std::shared_ptr<Hook> hook_;
    std::vector<std::string> loaded_;
};

}  // namespace cb::test
