/*
 * Runs the app one frame at a time over a scene, its components, the installed systems and the
 * waiting routines. frame() fixes the order: time, Start calls, pointer events, Update calls,
 * routines, tweens, layout, freeing of destroyed objects, drawing, and last a requested scene
 * load. A registered component enters two lists, one waiting for Start and one for Update. Their
 * entries hold weak life tokens, which are checked before the raw component pointer is touched.
 */
#include "platform/scene/Engine.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/device/Application.h"
#include "platform/device/Input.h"
#include "platform/resources/Resources.h"
#include "platform/scene/SceneManager.h"

namespace cb {

Engine::Engine(std::unique_ptr<Backend> backend) : backend_(std::move(backend)), scene_(std::make_unique<Scene>()) {
    current_ = this;
    Time::reset();
    Input::reset();
}

Engine::~Engine() {
    // The systems hear of the teardown while the scene still exists, and are themselves released
    // only after it is gone.
    for (auto& s : systems_) s->sceneUnloading(*scene_);
    routines_.clear();
    for (auto* r : scene_->roots()) r->destroy();
    scene_.reset();
    systems_.clear();
    // A newer engine may have become current in the meantime; its pointer must stay.
    if (current_ == this) current_ = nullptr;
}

void Engine::reportError(const std::string& where, const std::exception& e) {
    Log::debug("Exception in " + where + ": " + e.what());
}

void Engine::registerComponent(Component* c) {
    components_.push_back({c, c->life()});
    pendingStart_.push_back({c, c->life()});
}

void Engine::componentDeactivated(Component* c) { routines_.stopOwner(c); }

void Engine::runStarts() {
    // Index loop: a Start may add components, which start in the same pass when active.
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        auto& p = pendingStart_[i];
        auto life = p.life.lock();
        if (!life || !life->alive) continue;
        // Copied out of the entry because Start may register components, and the growing vector
        // would leave p dangling.
        Component* c = p.c;
        // A component that is disabled or inactive now stays in the list and is tried again in
        // later frames.
        if (c->started_ || !c->enabled || !c->element_ || !c->element_->activeInHierarchy()) continue;
        // Set before the call, so a Start that throws is not repeated; the component still gets
        // its updates.
        c->started_ = true;
        try {
            c->Start();
        } catch (const std::exception& ex) {
            reportError(c->typeName() + ".Start", ex);
        }
    }
    std::erase_if(pendingStart_, [](const Entry& p) {
        auto life = p.life.lock();
        return !life || !life->alive || p.c->started_;
    });
}

void Engine::runUpdates() {
    // Components added by an Update lie beyond this count and wait for the next frame, where Start
    // comes first.
    size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
        auto& p = components_[i];
        auto life = p.life.lock();
        if (!life || !life->alive) continue;
        Component* c = p.c;
        if (!c->started_ || !c->enabled || !c->element_->activeInHierarchy()) continue;
        try {
            c->Update();
        } catch (const std::exception& ex) {
            reportError(c->typeName() + ".Update", ex);
        }
    }
}

void Engine::endOfFrame() {
    scene_->collectGarbage();
    std::erase_if(components_, [](const Entry& p) { return p.life.expired() || !p.life.lock()->alive; });
}

void Engine::carryOutLoad() {
    if (pendingLoad_.empty()) return;
    // The request is taken out before the build, so a load asked for by the builder itself is kept
    // for the end of the next frame. The clear is needed because a moved-from string has no
    // specified value.
    std::string name = std::move(pendingLoad_);
    pendingLoad_.clear();
    replaceScene(name);
}

void Engine::replaceScene(const std::string& name) {
    for (auto& s : systems_) s->sceneUnloading(*scene_);
    routines_.clear();
    for (auto* r : scene_->roots()) r->destroy();
    // Emptied before the build, which registers the new scene's components in these same lists.
    components_.clear();
    pendingStart_.clear();
    scene_ = std::make_unique<Scene>(name);
    // What only the old scene used goes with it, as the pictures of an e-book that was left.
    Resources::UnloadUnusedAssets();
    // A builder that throws leaves the new scene as far as it got, and the engine runs on with it.
    try {
        SceneManager::build(name, *scene_);
    } catch (const std::exception& ex) {
        reportError("building scene " + name, ex);
    }
}

bool Engine::loadScene(const std::string& name) {
    // Checked first, so that an unknown name leaves the current scene untouched.
    if (!SceneManager::exists(name)) return false;
    replaceScene(name);
    return true;
}

bool Engine::frame() {
    inFrame_ = true;
    double dt = backend_->beginFrame();
    Time::advance(dt);
    for (auto& s : systems_) s->beginFrame(*scene_, dt);
    runStarts();
    for (auto& s : systems_) {
        try {
            s->pointer(*scene_);
        } catch (const std::exception& ex) {
            reportError("pointer events", ex);
        }
    }
    runUpdates();
    routines_.step();
    for (auto& s : systems_) s->tweens(*scene_);
    for (auto& s : systems_) s->layout(*scene_);
    endOfFrame();
    backend_->render(*scene_);
    // After the drawing: what the frame showed for the load (a loading sign) is seen while
    // the next scene is built.
    carryOutLoad();
    inFrame_ = false;
    return running();
}

bool Engine::running() const { return !Application::quitRequested() && !backend_->closeRequested(); }

}  // namespace cb
