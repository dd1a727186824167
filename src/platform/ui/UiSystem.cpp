/*
 * Drives the UI components in two steps, tweens and layout, passing over inactive elements. Except
 * for fitters and layout groups, components are collected first and called after the visit, with
 * alive() tested before each call because an earlier call may have ended a later entry. Calls go
 * through guarded(), so one component's exception does not keep the others from running. The order
 * of the passes in layout matters, because later ones build on what earlier ones have set.
 */
#include "platform/ui/UiSystem.h"

#include <memory>
#include <vector>

#include "platform/core/Time.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/ui/AspectRatioFitter.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/VerticalLayoutGroup.h"

namespace cb {
namespace {

// Runs one component's step; a failure is logged against it and the frame goes on.
template <class F>
void guarded(Component* c, const char* step, F&& f) {
    // Only exceptions derived from std::exception are caught. The report is labelled with the type
    // name, a dot and the step; with no current engine there is no report, but the loop still goes
    // on.
    try {
        f();
    } catch (const std::exception& ex) {
        if (auto* eng = Engine::current()) eng->reportError(c->typeName() + "." + step, ex);
    }
}

template <class T>
void collect(Element& e, std::vector<T*>& out) {
    for (auto* t : e.getAll<T>())
        if (t->enabled) out.push_back(t);
}

}  // namespace

void UiSystem::tweens(Scene& scene) {
    std::vector<Selectable*> selectables;
    std::vector<Graphic*> graphics;
    scene.visit([&](Element& e) {
        if (!e.activeInHierarchy()) return false;
        collect(e, selectables);
        // Unlike the selectables, graphics are taken even when disabled, so their tweens keep
        // advancing.
        for (auto* g : e.getAll<Graphic>()) graphics.push_back(g);
        return true;
    });
    // States first, so a tint fade started this frame also advances this frame.
    for (auto* s : selectables)
        if (s->alive()) guarded(s, "transition", [&] { s->updateTransition(); });
    float scaled = Time::deltaTime(), unscaled = Time::unscaledDeltaTime();
    for (auto* g : graphics)
        if (g->alive()) guarded(g, "tween", [&] { g->advanceTweens(scaled, unscaled); });
}

void UiSystem::layout(Scene& scene) {
    // Parents before children: a fitter or group sizes an element before its own
    // children are laid out inside it.
    std::vector<Component*> sized;
    // Fitters and groups are applied during the visit, not from a collected list, so a nested
    // group reads the size its parent's group has just given it.
    scene.visit([&](Element& e) {
        if (!e.activeInHierarchy()) return false;
        for (auto& c : e.components()) {
            if (!c->alive() || !c->enabled) continue;
            if (auto* f = dynamic_cast<AspectRatioFitter*>(c.get()))
                guarded(f, "layout", [&] { f->apply(); });
            else if (auto* g = dynamic_cast<VerticalLayoutGroup*>(c.get()))
                guarded(g, "layout", [&] { g->apply(); });
        }
        return true;
    });

    std::vector<ScrollRect*> scrollRects;
    // This visit starts once the fitters and groups have run, so the scroll views work with this
    // frame's sizes.
    scene.visit([&](Element& e) {
        if (!e.activeInHierarchy()) return false;
        collect(e, scrollRects);
        return true;
    });
    float dt = Time::deltaTime();
    for (auto* s : scrollRects)
        if (s->alive()) guarded(s, "layout", [&] { s->lateUpdate(dt); });

    std::vector<Slider*> sliders;
    std::vector<Scrollbar*> bars;
    std::vector<InputField*> fields;
    // Handles come after the scroll views, so a linked bar that a scroll view has just moved is
    // drawn at its new place in the same frame.
    scene.visit([&](Element& e) {
        if (!e.activeInHierarchy()) return false;
        collect(e, sliders);
        collect(e, bars);
        collect(e, fields);
        return true;
    });
    for (auto* s : sliders)
        if (s->alive()) guarded(s, "layout", [&] { s->updateVisuals(); });
    for (auto* b : bars)
        if (b->alive()) guarded(b, "layout", [&] { b->updateVisuals(); });
    for (auto* f : fields)
        if (f->alive()) guarded(f, "layout", [&] { f->syncLabel(); });
}

void installUiSystems(Engine& engine) {
    // Each system is added only when the engine has none of that type, so a second call changes
    // nothing.
    if (!engine.system<EventSystem>()) engine.addSystem(std::make_shared<EventSystem>());
    if (!engine.system<UiSystem>()) engine.addSystem(std::make_shared<UiSystem>());
}

}  // namespace cb
