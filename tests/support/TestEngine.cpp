/*
 * Sets up a headless engine on reset global state and drives it frame by frame. Scenes given to
 * load go into a static map and are built by a registered lambda that looks them up by name.
 * Pointer methods change the backend's input and then run a frame, so that the engine sees the
 * change. Work that has to happen inside a frame is handed to a hook system added by the
 * constructor.
 */
#include "support/TestEngine.h"

#include <map>

#include "app/RunnerUi.h"
#include "platform/EngineSetup.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/device/Application.h"
#include "platform/media/VideoPlayer.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/SceneManager.h"
#include "scenes/SceneRegistry.h"

namespace cb::test {

namespace {
// Builders given to load(), by scene name; the registered builder calls the one here, so
// that a builder never outlives the test that gave it.
std::map<std::string, std::function<void(Scene&)>>& testBuilders() {
    static std::map<std::string, std::function<void(Scene&)>> b;
    return b;
}
}  // namespace

class TestEngine::Hook : public FrameSystem {
public:
    void pointer(Scene&) override {
        // The action is taken out before it is called, so it runs once and later frames find
        // nothing to do.
        if (auto f = std::exchange(action, nullptr)) f();
    }
    std::function<void()> action;
};

TestEngine::TestEngine() : TestEngine(Options{}) {}

TestEngine::TestEngine(Options o) {
    // This state is shared by the whole process, so what an earlier test left is cleared before
    // the engine is created.
    Log::clear();
    Screen::reset();
    Random::setSource(nullptr);
    Random::seed(1);
    registerAppComponents();
    VideoPlayer::setPrepareDelay(0);
    engine_ = createEngine({.contentDir = o.contentDir,
                            .headless = true,
                            .fps = o.fps,
                            .width = o.width,
                            .height = o.height,
                            .platform = o.platform,
                            .echoLog = false});
    Log::setStderr(true);
    // The cast is unchecked and relies on headless being set above.
    backend_ = static_cast<HeadlessBackend*>(&engine_->backend());
    memory_ = std::make_shared<MemoryProvider>();
    if (o.contentDir.empty()) Resources::setProvider(memory_);
    hook_ = std::make_shared<Hook>();
    engine_->addSystem(hook_);
}

TestEngine::~TestEngine() {
    // The engine goes first, before the builders and the resource provider are taken away.
    engine_.reset();
    for (auto& name : loaded_) testBuilders().erase(name);
    Resources::setProvider(nullptr);
    Application::reset();
    VideoPlayer::setPrepareDelay(0);
}

Scene& TestEngine::load(std::function<void(Scene&)> build, const std::string& name) {
    testBuilders()[name] = std::move(build);
    loaded_.push_back(name);
    // Once the destructor has erased the entry, the lookup finds nothing and the scene is left as
    // it is.
    SceneManager::registerScene(name, [name](Scene& s) {
        auto it = testBuilders().find(name);
        if (it != testBuilders().end() && it->second) it->second(s);
    });
    engine_->loadScene(name);
    return scene();
}

bool TestEngine::loadScene(const std::string& name) { return engine_->loadScene(name); }

void TestEngine::runFrames(int n) {
    for (int i = 0; i < n; ++i) engine_->frame();
}

void TestEngine::runSeconds(double seconds) {
    // The margin of 1e-9 below absorbs rounding: with steps of 1/60 second, 0.5 seconds takes 30
    // frames, and a sum falling just short of the end would otherwise cost a 31st.
    const double end = Time::time() + seconds;
    // A stopped clock would never get there.
    while (Time::time() < end - 1e-9 && Time::timeScale() > 0) engine_->frame();
}

size_t TestEngine::logMark() const { return Log::count(); }

std::vector<std::string> TestEngine::logSince(size_t mark) const { return Log::since(mark); }

void TestEngine::press(Vec2 ref) {
    backend_->input().position = Canvas::referenceToScreen(ref);
    backend_->input().down = true;
    runFrames(1);
}

void TestEngine::moveTo(Vec2 ref) {
    backend_->input().position = Canvas::referenceToScreen(ref);
    runFrames(1);
}

void TestEngine::release(Vec2 ref) {
    backend_->input().position = Canvas::referenceToScreen(ref);
    backend_->input().down = false;
    runFrames(1);
}

void TestEngine::click(Vec2 ref) {
    press(ref);
    release(ref);
}

Vec2 TestEngine::centreOf(const Element& e) { return Canvas::screenToReference(e.worldRect().center()); }

void TestEngine::duringNextFrame(std::function<void()> f) {
    // The frame runs before this returns, so f may capture the caller's locals by reference, as
    // clickButton does.
    hook_->action = std::move(f);
    runFrames(1);
}

bool TestEngine::clickButton(Element* e) {
    // The reference is tested again inside the frame; if it is empty then, nothing is clicked and
    // the result stays false.
    Ref<Element> target(e);
    bool clicked = false;
    // Looked up in the frame, after its starts, like the runner's click.
    duringNextFrame([&] { clicked = target && runnerui::clickButtonIn(*target); });
    return clicked;
}

}  // namespace cb::test
