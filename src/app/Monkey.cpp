#include "app/Monkey.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/core/Log.h"
#include "platform/device/Application.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Component.h"
#include "platform/scene/Engine.h"
#include "platform/scene/FrameSystem.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Selectable.h"

namespace {

// A sanitizer report (AddressSanitizer, UndefinedBehaviorSanitizer, ...) ends with a summary
// line, handed to this hook when the program defines it. A sanitizer that goes on after a
// report (UBSan recovers by default) would leave the run looking clean: the monkey reads the
// count after every action. Fixed storage: the hook may run on any thread, inside the report.
std::atomic<uint64_t> sanitizerReports{0};
char sanitizerSummary[512];

}  // namespace

extern "C" void __sanitizer_report_error_summary(const char* summary) {
    std::fprintf(stderr, "%s\n", summary);
    std::snprintf(sanitizerSummary, sizeof sanitizerSummary, "%s", summary);
    sanitizerReports.fetch_add(1);
}

namespace cb {

// Runs the monkey's typing inside the pointer phase of the next frame, where a user's
// typing lands (as the automation runner does).
class Monkey::ActionSystem : public FrameSystem {
public:
    void pointer(Scene&) override {
        if (!action) return;
        auto a = std::move(action);
        action = nullptr;
        a();
    }
    std::function<void()> action;
};

namespace {

constexpr float kRefWidth = 1440, kRefHeight = 900;
const char* const kEngineException = "Exception in ";

// What a learner might type into a page-number or answer field.
const char* const kTyped[] = {"", "1", "2", "12", "0", "-3", "999999999999", "abc", "  ", "Cat", "3.5", "\xC3\xA9t\xC3\xA9"};

template <class F>
void visitActive(const Scene& scene, F&& f) {
    scene.visit([&](Element& e) {
        if (!e.activeInHierarchy()) return false;
        f(e);
        return true;
    });
}

bool onScreen(Vec2 ref) { return ref.x >= 0 && ref.y >= 0 && ref.x < kRefWidth && ref.y < kRefHeight; }

}  // namespace

std::vector<std::string> Monkey::sceneChoices() {
    std::vector<std::string> out;
    const std::string numbered = "<n>";
    for (const auto& name : SceneManager::sceneNames()) {
        if (name.size() > numbered.size() && name.compare(name.size() - numbered.size(), numbered.size(), numbered) == 0) {
            const std::string prefix = name.substr(0, name.size() - numbered.size());
            for (int n = 0; n <= 2; ++n) out.push_back(prefix + std::to_string(n));
        } else {
            out.push_back(name);
        }
    }
    return out;
}

Monkey::Monkey(Engine& engine, uint32_t seed) : engine_(engine), gen_(seed) {
    backend_ = dynamic_cast<HeadlessBackend*>(&engine.backend());
    actions_ = std::make_shared<ActionSystem>();
    engine.addSystem(actions_);
    scenes_ = sceneChoices();
    logChecked_ = Log::count();
    sanitizerReportsBefore_ = sanitizerReports.load();
}

Monkey::~Monkey() {
    if (actions_) actions_->action = nullptr;
}

int Monkey::pick(int lo, int hiInclusive) { return std::uniform_int_distribution<int>(lo, hiInclusive)(gen_); }

float Monkey::coordinate(float max) { return std::uniform_real_distribution<float>(0, max)(gen_); }

void Monkey::frame() {
    ++frames_;
    if (engine_.frame()) return;
    // The app quit (an exit button): a learner starts it again, in some scene.
    const RuntimePlatform platform = Application::platform();
    Application::reset();
    Application::setPlatform(platform);
    const std::string& name = scenes_.at(size_t(pick(0, int(scenes_.size()) - 1)));
    Log::debug("monkey: the app quit; starting it again in " + name);
    engine_.loadScene(name);
}

void Monkey::pointerTo(float refX, float refY, std::optional<bool> down, float wheel) {
    auto& in = backend_->input();
    in.position = Canvas::referenceToScreen({refX, refY});
    in.tracked = true;
    if (down) in.down = *down;
    in.wheel = wheel;
    frame();
}

void Monkey::act() {
    const Scene& scene = engine_.scene();
    const std::string where = " in " + scene.name();
    // Weights: clicks on controls most, then waits and pointer work, the back key, typing,
    // and now and then another scene or a turn of the device. A learner who stays a while
    // gets deep into a lesson; one who leaves at every turn never does.
    const int roll = pick(0, 99);
    auto tap = [&](float x, float y) {
        pointerTo(x, y, true);
        pointerTo(x, y, false);
    };
    auto tapAnywhere = [&] {
        const float x = coordinate(kRefWidth), y = coordinate(kRefHeight);
        last_ = "tap at " + std::to_string(int(x)) + " " + std::to_string(int(y)) + where;
        tap(x, y);
    };

    if (roll < 40) {
        std::vector<Element*> controls;
        visitActive(scene, [&](Element& e) {
            for (const auto& c : e.components()) {
                auto* s = dynamic_cast<Selectable*>(c.get());
                if (s && s->IsInteractable() && onScreen(Canvas::screenToReference(e.worldRect().center()))) {
                    controls.push_back(&e);
                    break;
                }
            }
        });
        if (controls.empty()) return tapAnywhere();
        Element* e = controls[size_t(pick(0, int(controls.size()) - 1))];
        const Vec2 at = Canvas::screenToReference(e->worldRect().center());
        last_ = "click '" + e->path() + "'" + where;
        tap(at.x, at.y);
    } else if (roll < 45) {
        tapAnywhere();
    } else if (roll < 55) {
        const float x = coordinate(kRefWidth), y = coordinate(kRefHeight);
        last_ = "pointer move to " + std::to_string(int(x)) + " " + std::to_string(int(y)) + where;
        pointerTo(x, y, std::nullopt);
    } else if (roll < 64) {
        const float x1 = coordinate(kRefWidth), y1 = coordinate(kRefHeight);
        const float x2 = coordinate(kRefWidth), y2 = coordinate(kRefHeight);
        const int steps = pick(1, 12);
        last_ = "drag " + std::to_string(int(x1)) + " " + std::to_string(int(y1)) + " to " + std::to_string(int(x2)) +
                " " + std::to_string(int(y2)) + where;
        pointerTo(x1, y1, true);
        for (int i = 1; i <= steps; ++i) {
            const float t = float(i) / float(steps);
            pointerTo(x1 + (x2 - x1) * t, y1 + (y2 - y1) * t, std::nullopt);
        }
        pointerTo(x2, y2, false);
    } else if (roll < 67) {
        const float x = coordinate(kRefWidth), y = coordinate(kRefHeight);
        const int dy = pick(-3, 3);
        last_ = "wheel " + std::to_string(dy) + " at " + std::to_string(int(x)) + " " + std::to_string(int(y)) + where;
        pointerTo(x, y, std::nullopt, float(dy));
    } else if (roll < 71) {
        const int held = pick(1, 3);
        last_ = "back key for " + std::to_string(held) + " frames" + where;
        backend_->input().back = true;
        for (int i = 0; i < held; ++i) frame();
        backend_->input().back = false;
        frame();
    } else if (roll < 74) {
        std::vector<Element*> fields;
        visitActive(scene, [&](Element& e) {
            if (auto* f = e.get<InputField>(); f && f->IsInteractable()) fields.push_back(&e);
        });
        if (fields.empty()) return tapAnywhere();
        Element* e = fields[size_t(pick(0, int(fields.size()) - 1))];
        const std::string text = kTyped[pick(0, int(std::size(kTyped)) - 1)];
        last_ = "type '" + text + "' into '" + e->path() + "'" + where;
        Ref<Element> target(e);
        actions_->action = [target, text] {
            if (Element* t = target.get())
                if (auto* f = t->get<InputField>()) f->setText(text);
        };
        frame();
    } else if (roll < 97) {
        // Short waits, and often long ones: the lesson's navigation opens 100 frames after a
        // move, auto-play moves on 5 seconds after the narration, a video prepares for one.
        const int frames = pick(0, 4) < 2 ? pick(60, 240) : pick(1, 30);
        last_ = "wait " + std::to_string(frames) + " frames" + where;
        for (int i = 0; i < frames; ++i) frame();
    } else if (roll < 99) {
        const std::string& name = scenes_.at(size_t(pick(0, int(scenes_.size()) - 1)));
        last_ = "scene " + name + " from " + scene.name();
        engine_.loadScene(name);
        frame();
    } else {
        last_ = "turn the device" + where;
        backend_->turn();
        frame();
    }
}

std::optional<std::string> Monkey::check() {
    if (sanitizerReports.load() != sanitizerReportsBefore_) return std::string("a sanitizer report: ") + sanitizerSummary;
    // Up to the last line read here: a worker thread may write more meanwhile.
    const size_t from = std::max(logChecked_, Log::first());
    const auto lines = Log::since(from);
    logChecked_ = from + lines.size();
    for (const auto& line : lines)
        if (line.rfind(kEngineException, 0) == 0) return "an exception reached the engine: " + line;

    std::optional<std::string> broken;
    engine_.scene().visit([&](Element& e) {
        if (broken) return false;
        for (const auto& c : e.components()) {
            if (!c || !c->alive()) continue;
            if (auto why = c->checkInvariants()) {
                broken = "'" + e.path() + "' " + c->typeName() + ": " + *why;
                return false;
            }
        }
        return true;
    });
    return broken;
}

std::optional<std::string> Monkey::run(uint64_t actions, uint64_t progressEvery,
                                       const std::function<void(uint64_t)>& progress) {
    if (!backend_) return std::string("the monkey runs on the headless engine");
    if (scenes_.empty()) return std::string("no scenes are registered");
    backend_->input().tracked = false;
    for (uint64_t i = 0; i < actions; ++i) {
        try {
            const std::string& name = engine_.scene().name();
            if (std::find(visited_.begin(), visited_.end(), name) == visited_.end()) visited_.push_back(name);
            act();
        } catch (const std::exception& ex) {
            return std::string("an exception escaped the frame: ") + ex.what();
        }
        ++done_;
        if (auto why = check()) return why;
        if (progressEvery && progress && done_ % progressEvery == 0) progress(done_);
    }
    return std::nullopt;
}

}  // namespace cb
