/*
 * Plays a script by driving the headless engine one frame at a time, up to the first command that
 * fails. Commands that act on elements are handed as closures to ActionSystem, which calls them
 * inside the frame; pointer and key commands change the backend's input state and then step, so
 * the app meets them as input. Expectations read the scene and the log without stepping. A command
 * answers with nothing on success or with a reason, to which run adds the line and source. Once a
 * frame reports the end, quit_ stays set.
 */
#include "app/AutomationRunner.h"

#include <cmath>
#include <functional>
#include <sstream>

#include "app/ElementDump.h"
#include "app/RunnerUi.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Engine.h"
#include "platform/scene/FrameSystem.h"
#include "platform/scene/Scene.h"

namespace cb {

// Runs the runner's action inside the pointer phase of the next frame, after the frame's
// starts and the EventSystem, before the updates: where a user's click would land.
class AutomationRunner::ActionSystem : public FrameSystem {
public:
    void pointer(Scene&) override {
        if (!action) return;
        auto a = std::move(action);
        // A moved-from std::function is left in an unspecified state, so it is cleared explicitly;
        // otherwise the test above could let it run again in the next frame.
        action = nullptr;
        ran = true;
        result = a();
    }
    std::function<std::optional<std::string>()> action;
    std::optional<std::string> result;
    // Tells an action that ran and succeeded from a frame that never got to the pointer phase;
    // result is empty in both cases.
    bool ran = false;
};

bool targetNames(const Element& e, std::string_view target) {
    if (e.name == target) return true;
    if (target.find('/') != std::string_view::npos) {
        std::string p = e.path();
        if (p == target) return true;
        // The size test keeps the index of the slash check from going below zero. Menu/Play
        // matches Root/Menu/Play but not Root/SubMenu/Play, where the character before the match
        // is a b.
        if (p.size() > target.size() && p.compare(p.size() - target.size(), target.size(), target) == 0 &&
            p[p.size() - target.size() - 1] == '/')
            return true;
    }
    auto label = runnerui::buttonLabel(e);
    return label && *label == target;
}

Element* findTarget(const Scene& scene, std::string_view target, bool includeInactive) {
    Element* firstActive = nullptr;
    Element* firstAny = nullptr;
    scene.visit([&](Element& e) {
        // After an active match each further call returns at once, so the first one in visiting
        // order is kept.
        if (firstActive) return false;
        if (!includeInactive && !e.activeInHierarchy()) return false;
        if (targetNames(e, target)) {
            if (e.activeInHierarchy())
                firstActive = &e;
            else if (!firstAny)
                firstAny = &e;
        }
        return true;
    });
    // The inactive match is a fallback: when an inactive Play comes before an active Play, the
    // active one wins.
    return firstActive ? firstActive : firstAny;
}

namespace {

std::string quoted(const std::string& s) { return "'" + s + "'"; }

std::string number(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// What was written instead, so that a failed expect-log can be read without the log.
std::string linesSince(size_t from) {
    auto lines = Log::since(from);
    if (lines.empty()) return "no lines since the previous match";
    size_t start = lines.size() > 5 ? lines.size() - 5 : 0;
    std::string out = start > 0 ? "the last 5 lines: " : "lines since the previous match: ";
    for (size_t i = start; i < lines.size(); ++i) out += (i > start ? ", " : "") + quoted(lines[i]);
    return out;
}

// The lines after the mark are partly gone from the log's window: nothing can be said of them.
std::optional<std::string> markOutsideWindow(size_t mark) {
    // A mark equal to the oldest line still kept has lost nothing, hence >= and not >.
    if (mark >= Log::first()) return std::nullopt;
    return "the lines after the previous match have left the debug log, which keeps the last " +
           std::to_string(Log::windowLines()) + " lines (line " + std::to_string(mark) + " is older than line " +
           std::to_string(Log::first()) + ")";
}

}  // namespace

AutomationRunner::AutomationRunner(Engine& engine) : engine_(engine) {
    // Null on any other backend. run and execute test for that first, so the code behind them uses
    // backend_ without a check.
    backend_ = dynamic_cast<HeadlessBackend*>(&engine.backend());
    // Like a mouse not yet seen: the pointer has no known place before the first pointer command.
    if (backend_) backend_->input().tracked = false;
    actions_ = std::make_shared<ActionSystem>();
    engine.addSystem(actions_);
}

AutomationRunner::~AutomationRunner() {
    // The system is shared with the engine and can outlive the runner, while its actions capture
    // this.
    if (actions_) actions_->action = nullptr;
}

bool AutomationRunner::step() {
    if (quit_) return false;
    // The coming frame shows the app the current keys, so a release before it no longer counts as
    // unseen.
    keysReleasedUnseen_ = false;
    if (!engine_.frame()) {
        quit_ = true;
        quitLine_ = currentLine_;
    }
    // The frame in which the app quits still counts as run and gives true; false comes from the
    // next call on. A loop that must stop at once tests quit_ as well, as seconds does.
    return true;
}

std::optional<std::string> AutomationRunner::frameWith(std::function<std::optional<std::string>()> action) {
    if (quit_) return "the app quit at line " + std::to_string(quitLine_);
    // The system is reused for each action and would otherwise still hold the answer of the one
    // before.
    actions_->ran = false;
    actions_->result.reset();
    actions_->action = std::move(action);
    step();
    if (!actions_->ran) {
        // An action that did not run is dropped, or it would fire in a later frame that belongs to
        // another command.
        actions_->action = nullptr;
        return std::string("the frame did not reach its pointer phase");
    }
    return actions_->result;
}

// An empty down leaves the button as it is, which keeps it held during the moves of a drag. The
// wheel is written on each call, so the default 0 replaces the turn of an earlier wheel command.
std::optional<std::string> AutomationRunner::pointerFrame(std::optional<bool> down, double x, double y, float wheel) {
    if (quit_) return "the app quit at line " + std::to_string(quitLine_);
    auto& in = backend_->input();
    // Scripts give points in the canvas's reference space, while the input state holds screen
    // positions.
    in.position = Canvas::referenceToScreen({float(x), float(y)});
    in.tracked = true;
    if (down) in.down = *down;
    in.wheel = wheel;
    step();
    return std::nullopt;
}

std::optional<ScriptProblem> AutomationRunner::run(const Script& script) {
    if (!backend_) return ScriptProblem{0, "scripts run on the headless engine"};
    for (auto& cmd : script.commands) {
        if (auto why = execute(cmd)) return ScriptProblem{cmd.line, cmd.source + ": " + *why};
    }
    return std::nullopt;
}

std::optional<std::string> AutomationRunner::execute(const ScriptCommand& cmd) {
    if (!backend_) return std::string("scripts run on the headless engine");
    // step() copies this into quitLine_ when the app quits, so later messages can name the line at
    // which it happened.
    currentLine_ = cmd.line;
    const std::string quitMessage = "the app quit at line ";
    auto needsFrames = [&]() -> std::optional<std::string> {
        if (quit_) return quitMessage + std::to_string(quitLine_);
        return std::nullopt;
    };
    Scene& scene = engine_.scene();
    // Lookups that find inactive elements too.
    auto lookup = [&](const std::string& target) { return findTarget(engine_.scene(), target, true); };
    auto noSuch = [&](const std::string& target) { return "no element is named " + quoted(target); };

    switch (cmd.op) {
        case ScriptOp::Frames:
            if (auto q = needsFrames()) return q;
            // A quit ends the loop early but is no failure here; the next command that needs a
            // frame reports it.
            for (int i = 0; i < cmd.count && step(); ++i) {
            }
            return std::nullopt;

        case ScriptOp::Seconds: {
            if (auto q = needsFrames()) return q;
            // The same tolerance as a routine's WaitForSeconds, so "wait 1, then seconds 1" lines up.
            const double end = Time::time() + cmd.numbers[0];
            while (Time::time() < end - 1e-9) {
                // Tested before each frame, because the app may stop the clock partway and the
                // loop would then not reach its end.
                if (Time::timeScale() <= 0) return std::string("scaled time is not passing (the time scale is 0)");
                if (!step() || quit_) break;
            }
            return std::nullopt;
        }

        case ScriptOp::Click: {
            const std::string target = cmd.target;
            return frameWith([this, target]() -> std::optional<std::string> {
                // Looked up inside the action, so that what this frame's starts created or
                // activated can be clicked. Unlike type and set, a click does not accept an
                // inactive element.
                Element* e = findTarget(engine_.scene(), target, false);
                if (!e) return "no active element is named " + quoted(target);
                if (!runnerui::clickButtonIn(*e)) return "no active, interactable button on " + quoted(target) + " or below it";
                return std::nullopt;
            });
        }

        case ScriptOp::Key: {
            if (auto q = needsFrames()) return q;
            // An empty target means escape. It is held as the back flag and not in keys, so it has
            // no part in the unseen release handled below.
            if (cmd.target.empty() || cmd.target == "escape") {
                backend_->input().back = true;
                for (int i = 0; i < cmd.count && step(); ++i) {
                }
                backend_->input().back = false;
                return std::nullopt;
            }
            // A key let go with no frame since is seen up first, so that two presses stay two.
            if (keysReleasedUnseen_) step();
            // A name without key bits falls back to 0, which holds nothing down but still runs the
            // frames.
            backend_->input().keys = scriptKeyBits(cmd.target).value_or(0);
            for (int i = 0; i < cmd.count && step(); ++i) {
            }
            backend_->input().keys = 0;
            // Set after the frames, since step() clears it; the release just above has not been
            // shown to the app yet.
            keysReleasedUnseen_ = true;
            return std::nullopt;
        }

        case ScriptOp::PointerDown:
            return pointerFrame(true, cmd.numbers[0], cmd.numbers[1]);
        case ScriptOp::PointerMove:
            return pointerFrame(std::nullopt, cmd.numbers[0], cmd.numbers[1]);
        case ScriptOp::PointerUp: {
            // The command has no coordinates, so the last screen position is turned back into
            // reference units, which pointerFrame converts again.
            Vec2 ref = Canvas::screenToReference(backend_->input().position);
            return pointerFrame(false, ref.x, ref.y);
        }
        case ScriptOp::Wheel:
            return pointerFrame(std::nullopt, cmd.numbers[0], cmd.numbers[1], float(cmd.numbers[2]));

        case ScriptOp::Drag: {
            const double x1 = cmd.numbers[0], y1 = cmd.numbers[1], x2 = cmd.numbers[2], y2 = cmd.numbers[3];
            if (auto why = pointerFrame(true, x1, y1)) return why;
            // With a count of 4 from x 0 to 100 the moves go to 25, 50, 75 and 100, so the pointer
            // is on the end point before the release. Press and release make it 6 frames.
            for (int i = 1; i <= cmd.count; ++i) {
                double t = double(i) / cmd.count;
                if (auto why = pointerFrame(std::nullopt, x1 + (x2 - x1) * t, y1 + (y2 - y1) * t)) return why;
            }
            return pointerFrame(false, x2, y2);
        }

        case ScriptOp::Type: {
            const std::string target = cmd.target, text = cmd.text;
            return frameWith([this, target, text, lookup, noSuch]() -> std::optional<std::string> {
                Element* e = lookup(target);
                if (!e) return noSuch(target);
                return runnerui::typeInto(*e, text, target);
            });
        }

        case ScriptOp::Set: {
            const ScriptCommand c = cmd;
            return frameWith([this, c, lookup, noSuch]() -> std::optional<std::string> {
                Element* e = lookup(c.target);
                if (!e) return noSuch(c.target);
                if (c.switchValue) return runnerui::setSwitch(*e, c.on, c.target);
                return runnerui::setNumber(*e, c.numbers[0], c.target);
            });
        }

        case ScriptOp::Scene:
            if (!engine_.loadScene(cmd.target)) return "unknown scene " + quoted(cmd.target);
            return std::nullopt;

        case ScriptOp::ExpectLog: {
            if (auto gone = markOutsideWindow(logMark_)) return gone;
            const auto lines = Log::since(logMark_);
            for (size_t i = 0; i < lines.size(); ++i)
                if (lines[i] == cmd.text) {
                    logMark_ += i + 1;
                    return std::nullopt;
                }
            return "no such line was written (" + linesSince(logMark_) + ")";
        }

        case ScriptOp::ExpectNoLog: {
            if (auto gone = markOutsideWindow(logMark_)) return gone;
            // The mark stays where it is, so a later expect-log can still match the lines looked
            // at here.
            for (const auto& line : Log::since(logMark_))
                if (line == cmd.text) return std::string("the line was written");
            return std::nullopt;
        }

        case ScriptOp::ExpectText: {
            Element* e = lookup(cmd.target);
            if (!e) return noSuch(cmd.target);
            auto shown = runnerui::shownText(*e);
            if (!shown) return "no text label or input field on " + quoted(cmd.target) + " or below it";
            if (*shown != cmd.text) return "it shows " + quoted(*shown);
            return std::nullopt;
        }

        case ScriptOp::ExpectActive: {
            Element* e = lookup(cmd.target);
            if (!e) return noSuch(cmd.target);
            // The hint about a parent is added when the element's own flag is on, as switching the
            // element itself on would then change nothing.
            if (e->activeInHierarchy() != cmd.on)
                return quoted(cmd.target) + " is " + (e->activeInHierarchy() ? "active" : "inactive") +
                       (e->activeSelf() && !e->activeInHierarchy() ? " (a parent is inactive)" : "");
            return std::nullopt;
        }

        case ScriptOp::ExpectInteractable: {
            Element* e = lookup(cmd.target);
            if (!e) return noSuch(cmd.target);
            auto on = runnerui::interactable(*e);
            if (!on) return "no button, slider or toggle on " + quoted(cmd.target) + " or below it";
            if (*on != cmd.on) return quoted(cmd.target) + " is " + (*on ? "" : "not ") + "interactable";
            return std::nullopt;
        }

        case ScriptOp::ExpectValue: {
            Element* e = lookup(cmd.target);
            if (!e) return noSuch(cmd.target);
            auto value = runnerui::valueOf(*e);
            if (!value) return "no slider or scroll bar on " + quoted(cmd.target) + " or below it";
            // Both bounds belong to the range, so 0.5 to 0.5 asks for exactly that value.
            if (*value < cmd.numbers[0] || *value > cmd.numbers[1])
                return "its value is " + number(*value) + ", not from " + number(cmd.numbers[0]) + " to " +
                       number(cmd.numbers[1]);
            return std::nullopt;
        }

        case ScriptOp::Dump: {
            std::string why;
            if (!writeSceneDump(scene, cmd.target, &why)) return why;
            return std::nullopt;
        }

        case ScriptOp::Screenshot: {
            // Separates lines logged by this attempt from older ones, so an unrelated earlier line
            // is not given as the reason.
            size_t before = Log::count();
            if (engine_.backend().screenshot(scene, cmd.target)) return std::nullopt;
            // The renderer logs why.
            std::string last = Log::count() > before ? Log::line(Log::count() - 1) : std::string();
            return "the screenshot was not written" + (last.empty() ? std::string() : " (" + last + ")");
        }
    }
    // Each case above returns by itself, so this is reached for a value of op outside them.
    return std::string("unknown command");
}

}  // namespace cb
