#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/backends/Backend.h"
#include "platform/scene/FrameSystem.h"
#include "platform/scene/RoutineScheduler.h"
#include "platform/scene/Scene.h"

namespace cb {

class Component;

// The frame loop. One engine is current at a time; components reach it through
// Engine::current() (scene loading, routines, registration).
class Engine {
public:
    explicit Engine(std::unique_ptr<Backend> backend);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* current() { return current_; }

    Backend& backend() { return *backend_; }
    Scene& scene() { return *scene_; }
    RoutineScheduler& routines() { return routines_; }
    void addSystem(std::shared_ptr<FrameSystem> s) { systems_.push_back(std::move(s)); }
    template <class T>
    T* system() const {
        for (auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }
    // How many installed systems are a T (installers must not add a second one).
    template <class T>
    size_t systemCount() const {
        size_t n = 0;
        for (auto& s : systems_)
            if (dynamic_cast<T*>(s.get())) ++n;
        return n;
    }

    // Replaces the scene now (between frames). False when no builder knows the name.
    bool loadScene(const std::string& name);
    // Asks for a load at the end of the current frame, after it has been drawn.
    void requestLoad(const std::string& name) { pendingLoad_ = name; }
    // One whole frame. False once the app should stop.
    bool frame();
    bool running() const;

    // Called by elements and components.
    void registerComponent(Component* c);
    void componentDeactivated(Component* c);
    void reportError(const std::string& where, const std::exception& e);

private:
    void runStarts();
    void runUpdates();
    void endOfFrame();
    void carryOutLoad();
    void replaceScene(const std::string& name);

    static inline Engine* current_ = nullptr;
    std::unique_ptr<Backend> backend_;
    std::unique_ptr<Scene> scene_;
    std::vector<std::shared_ptr<FrameSystem>> systems_;
    RoutineScheduler routines_;
    // Components in creation order, watched through their life tokens.
    struct Entry {
        Component* c;
        std::weak_ptr<Object::Life> life;
    };
    std::vector<Entry> components_;
    std::vector<Entry> pendingStart_;
    std::string pendingLoad_;
    bool inFrame_ = false;
};

}  // namespace cb
