#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace cb {

class Engine;
class HeadlessBackend;
class Scene;

// Random use of the app on the headless engine, to find what no script thought of: clicks on
// the interactable controls, taps, pointer moves, drags and wheel turns anywhere on the
// screen, the back key, typing into input fields, waits, turns of the device and changes to
// any registered scene. The same seed gives the same actions. After every action it checks
// that no exception reached the engine, that no sanitizer reported an error (through the
// sanitizers' summary hook, which this file defines) and that every component's invariants
// hold (Component::checkInvariants); the first failure ends the run.
class Monkey {
public:
    // The engine must run on the headless backend.
    Monkey(Engine& engine, uint32_t seed);
    ~Monkey();
    Monkey(const Monkey&) = delete;
    Monkey& operator=(const Monkey&) = delete;

    // Runs `actions` actions; what went wrong first, if anything. `progress` is called after
    // every `progressEvery` actions (0: never) with the number done.
    std::optional<std::string> run(uint64_t actions, uint64_t progressEvery = 0,
                                   const std::function<void(uint64_t)>& progress = {});

    uint64_t actionsDone() const { return done_; }
    uint64_t framesRun() const { return frames_; }
    // Scenes the monkey has been in, in the order first seen.
    const std::vector<std::string>& scenesVisited() const { return visited_; }
    // What the last action was, for a failure report.
    const std::string& lastAction() const { return last_; }

    // The scenes to change to: every registered name, a numbered one ("InterActive<n>") with
    // the numbers 0 to 2.
    static std::vector<std::string> sceneChoices();

private:
    class ActionSystem;
    void frame();
    void act();
    std::optional<std::string> check();
    int pick(int lo, int hiInclusive);
    float coordinate(float max);
    void pointerTo(float refX, float refY, std::optional<bool> down, float wheel = 0);

    Engine& engine_;
    HeadlessBackend* backend_ = nullptr;
    std::shared_ptr<ActionSystem> actions_;
    std::mt19937 gen_;
    std::vector<std::string> scenes_;
    std::vector<std::string> visited_;
    uint64_t done_ = 0, frames_ = 0;
    size_t logChecked_ = 0;
    uint64_t sanitizerReportsBefore_ = 0;
    std::string last_;
};


}  // namespace cb
