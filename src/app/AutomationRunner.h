#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/Script.h"

namespace cb {

class Element;
class Engine;
class HeadlessBackend;
class Scene;

// Runs a checked script against a headless engine, frame by frame. `click`, `type`, `set`
// and the pointer commands each run one frame and act in its pointer phase (after the
// frame's starts, before its updates). The first failed command ends the run.
class AutomationRunner {
public:
    // The engine must run on the headless backend.
    explicit AutomationRunner(Engine& engine);
    ~AutomationRunner();
    AutomationRunner(const AutomationRunner&) = delete;
    AutomationRunner& operator=(const AutomationRunner&) = delete;

    // Runs every command in order; the problem of the first that failed, if any.
    std::optional<ScriptProblem> run(const Script& script);
    // Runs one command.
    std::optional<std::string> execute(const ScriptCommand& cmd);

    // expect-log looks at debug lines from this index of the log on (0 by default: the
    // whole log); each match moves it past the matched line.
    void setLogMark(size_t index) { logMark_ = index; }
    size_t logMark() const { return logMark_; }
    // The app quit or its window closed; commands that need a frame then fail.
    bool quit() const { return quit_; }

private:
    class ActionSystem;
    bool step();
    std::optional<std::string> frameWith(std::function<std::optional<std::string>()> action);
    std::optional<std::string> pointerFrame(std::optional<bool> down, double x, double y, float wheel = 0);

    Engine& engine_;
    HeadlessBackend* backend_ = nullptr;
    std::shared_ptr<ActionSystem> actions_;
    size_t logMark_ = 0;
    bool quit_ = false;
    bool keysReleasedUnseen_ = false;
    int currentLine_ = 0;
    int quitLine_ = 0;
};

// How a TARGET names an element: its name; a "/"-separated path that matches the end of the
// element's path at a name boundary; or a label, the text of a button's first text label
// (the button's element is named).
bool targetNames(const Element& e, std::string_view target);
// The first element of the scene, in hierarchy order, that the target names: the first
// active one; with includeInactive, the first inactive one when no match is active.
Element* findTarget(const Scene& scene, std::string_view target, bool includeInactive);

}  // namespace cb
