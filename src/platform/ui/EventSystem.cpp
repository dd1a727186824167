/*
 * Each frame pointer() reads the input, finds the topmost hit and runs hover, press, drag, release
 * and scroll in that order, with data_ as the shared event record. Receivers are found by climbing
 * from the hit with findHandler() and called through execute(). The press stores the targets that
 * drag and release use later, so a gesture stays with the elements it began on. layout() then
 * removes hover members hidden since, and sceneUnloading() drops what refers to the old scene.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>

#include "platform/device/Input.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/RectMask2D.h"

namespace cb {
namespace {

const char* kindName(PointerEventKind k) {
    switch (k) {
        case PointerEventKind::Enter: return "OnPointerEnter";
        case PointerEventKind::Exit: return "OnPointerExit";
        case PointerEventKind::Down: return "OnPointerDown";
        case PointerEventKind::Up: return "OnPointerUp";
        case PointerEventKind::Click: return "OnPointerClick";
        case PointerEventKind::InitializePotentialDrag: return "OnInitializePotentialDrag";
        case PointerEventKind::BeginDrag: return "OnBeginDrag";
        case PointerEventKind::Drag: return "OnDrag";
        case PointerEventKind::EndDrag: return "OnEndDrag";
        case PointerEventKind::Scroll: return "OnScroll";
    }
    return "pointer event";
}

// A component takes a kind when it has the matching interface and, if it is also a filter, when
// the filter accepts that kind at this moment.
bool implements(Component* c, PointerEventKind k) {
    bool has = false;
    switch (k) {
        case PointerEventKind::Enter: has = dynamic_cast<IPointerEnterHandler*>(c); break;
        case PointerEventKind::Exit: has = dynamic_cast<IPointerExitHandler*>(c); break;
        case PointerEventKind::Down: has = dynamic_cast<IPointerDownHandler*>(c); break;
        case PointerEventKind::Up: has = dynamic_cast<IPointerUpHandler*>(c); break;
        case PointerEventKind::Click: has = dynamic_cast<IPointerClickHandler*>(c); break;
        case PointerEventKind::InitializePotentialDrag: has = dynamic_cast<IInitializePotentialDragHandler*>(c); break;
        case PointerEventKind::BeginDrag: has = dynamic_cast<IBeginDragHandler*>(c); break;
        case PointerEventKind::Drag: has = dynamic_cast<IDragHandler*>(c); break;
        case PointerEventKind::EndDrag: has = dynamic_cast<IEndDragHandler*>(c); break;
        case PointerEventKind::Scroll: has = dynamic_cast<IScrollHandler*>(c); break;
    }
    if (!has) return false;
    if (auto* f = dynamic_cast<IPointerEventFilter*>(c)) return f->handlesPointerEvent(k);
    return true;
}

// The casts are not checked for null, so the component must have passed implements() for the same
// kind.
void call(Component* c, PointerEventKind k, PointerEventData& d) {
    switch (k) {
        case PointerEventKind::Enter: dynamic_cast<IPointerEnterHandler*>(c)->OnPointerEnter(d); break;
        case PointerEventKind::Exit: dynamic_cast<IPointerExitHandler*>(c)->OnPointerExit(d); break;
        case PointerEventKind::Down: dynamic_cast<IPointerDownHandler*>(c)->OnPointerDown(d); break;
        case PointerEventKind::Up: dynamic_cast<IPointerUpHandler*>(c)->OnPointerUp(d); break;
        case PointerEventKind::Click: dynamic_cast<IPointerClickHandler*>(c)->OnPointerClick(d); break;
        case PointerEventKind::InitializePotentialDrag:
            dynamic_cast<IInitializePotentialDragHandler*>(c)->OnInitializePotentialDrag(d);
            break;
        case PointerEventKind::BeginDrag: dynamic_cast<IBeginDragHandler*>(c)->OnBeginDrag(d); break;
        case PointerEventKind::Drag: dynamic_cast<IDragHandler*>(c)->OnDrag(d); break;
        case PointerEventKind::EndDrag: dynamic_cast<IEndDragHandler*>(c)->OnEndDrag(d); break;
        case PointerEventKind::Scroll: dynamic_cast<IScrollHandler*>(c)->OnScroll(d); break;
    }
}

// Calls the handlers on a list taken beforehand: handlers may add or remove components.
void callAll(const std::vector<std::pair<Component*, std::weak_ptr<Object::Life>>>& handlers, PointerEventKind k,
             PointerEventData& d) {
    for (auto& [c, life] : handlers) {
        // An earlier handler may have led to this component being freed. Its life is tested before
        // the raw pointer is used.
        auto l = life.lock();
        if (!l) continue;
        // A standard exception ends only the handler that threw it; it is reported and the rest of
        // the list still runs.
        try {
            call(c, k, d);
        } catch (const std::exception& ex) {
            if (auto* eng = Engine::current())
                eng->reportError(c->typeName() + "." + kindName(k), ex);
        }
    }
}

}  // namespace

EventSystem* EventSystem::current() {
    auto* eng = Engine::current();
    return eng ? eng->system<EventSystem>() : nullptr;
}

bool EventSystem::isRaycastTarget(const Element& e) {
    if (!e.activeInHierarchy()) return false;
    for (auto* g : e.getAll<Graphic>())
        if (g->enabled && g->raycastTarget) return true;
    return false;
}

std::vector<Element*> EventSystem::raycastAll(const Scene& scene, Vec2 p) {
    std::vector<Element*> hits;
    // Depth first is drawing order: what is visited later is drawn on top.
    scene.visit([&](Element& e) {
        // Returning false keeps the walk out of this element's subtree.
        if (!e.activeInHierarchy()) return false;
        // Each graphic says where it takes the pointer: a line along its band, a circle
        // inside its ellipse, anything else inside its element's rectangle.
        for (auto& c : e.components()) {
            if (!c->alive() || !c->enabled) continue;
            auto* g = dynamic_cast<const Graphic*>(c.get());
            if (g && g->raycastTarget && g->hitTest(p)) {
                hits.push_back(&e);
                // One hit is enough: an element with several graphics is listed once.
                break;
            }
        }
        // Outside a clipping element nothing below it is drawn, so nothing is hit.
        if (RectMask2D::clips(e) && !e.containsScreenPoint(p)) return false;
        return true;
    });
    // The walk collected in drawing order; reversed, the topmost element comes first, as raycast()
    // expects.
    std::reverse(hits.begin(), hits.end());
    return hits;
}

Element* EventSystem::raycast(const Scene& scene, Vec2 p) {
    auto hits = raycastAll(scene, p);
    return hits.empty() ? nullptr : hits.front();
}

bool EventSystem::hasHandler(const Element& e, PointerEventKind kind) {
    if (!e.alive() || !e.activeInHierarchy()) return false;
    for (auto& c : e.components())
        if (c->alive() && c->enabled && implements(c.get(), kind)) return true;
    return false;
}

// The search starts at e itself and passes over inactive elements and disabled components. A null
// e gives nullptr, so a miss of the raycast needs no check by the caller.
Element* EventSystem::findHandler(Element* e, PointerEventKind kind) {
    for (; e; e = e->parent())
        if (hasHandler(*e, kind)) return e;
    return nullptr;
}

// Null, dead and inactive elements are accepted and give false, so callers can pass a Ref's
// pointer directly. The result says that handlers were found, even if one of them threw.
bool EventSystem::execute(Element* e, PointerEventKind kind, PointerEventData& data) {
    if (!e || !e->alive() || !e->activeInHierarchy()) return false;
    std::vector<std::pair<Component*, std::weak_ptr<Object::Life>>> handlers;
    for (auto& c : e->components())
        if (c->alive() && c->enabled && implements(c.get(), kind)) handlers.push_back({c.get(), c->life()});
    callAll(handlers, kind, data);
    return !handlers.empty();
}

bool EventSystem::isHovered(const Element* e) const {
    // The life is checked along with the address, since a new element could occupy the memory of a
    // freed one.
    for (auto& h : hover_)
        if (h.e == e && !h.life.expired()) return true;
    return false;
}

InputField* EventSystem::focusedInputField() const { return focused_.get(); }

void EventSystem::setFocus(InputField* field) {
    InputField* old = focused_.get();
    if (old == field) return;
    // The focus moves before onEndEdit runs, so a handler that asks for the focused field gets the
    // new one.
    focused_ = field;
    if (old) {
        old->setFocusedFlag(false);
        try {
            old->onEndEdit.Invoke(old->text());
        } catch (const std::exception& ex) {
            if (auto* eng = Engine::current()) eng->reportError("InputField.onEndEdit", ex);
        }
    }
    if (field) field->setFocusedFlag(true);
}

// Exit goes to a member leaving the set even when it was just hidden or destroyed (its
// memory lives until the end of the frame), so that no hover flag outlives it.
static void deliverExit(Element* e, PointerEventData& data) {
    // Same collection as in execute() but without the alive and active tests, which would turn
    // away the very elements that need this exit.
    std::vector<std::pair<Component*, std::weak_ptr<Object::Life>>> handlers;
    for (auto& c : e->components())
        if (c->enabled && implements(c.get(), PointerEventKind::Exit)) handlers.push_back({c.get(), c->life()});
    callAll(handlers, PointerEventKind::Exit, data);
}

// Compares the old hover chain with the one from the new hit upwards. Moving from button A to its
// sibling B exits A and enters B, while their common ancestors get neither event. A null hit makes
// the new chain empty, so every member leaves.
void EventSystem::updateHover(Element* hit) {
    std::vector<Element*> next;
    for (Element* e = hit; e; e = e->parent()) next.push_back(e);
    std::reverse(next.begin(), next.end());  // ancestors first, like hover_

    // Leaving: deepest first.
    std::vector<Hover> kept;
    for (auto it = hover_.rbegin(); it != hover_.rend(); ++it) {
        auto life = it->life.lock();
        // The life must be tested before it->e is touched, because the element pointer is raw and
        // may dangle.
        if (!life) continue;  // already freed
        bool stays = life->alive && it->e->activeInHierarchy() &&
                     std::find(next.begin(), next.end(), it->e) != next.end();
        if (stays)
            kept.push_back(*it);
        else
            deliverExit(it->e, data_);
    }
    // The members were gathered deepest first; this restores the ancestors-first order.
    std::reverse(kept.begin(), kept.end());
    hover_ = std::move(kept);
    // Set between the two phases: exit handlers still see the previous hovered element, enter
    // handlers the new one.
    data_.pointerEnter = hit;

    // Joining: deepest first.
    std::vector<Hover> joined;
    for (auto it = next.rbegin(); it != next.rend(); ++it) {
        Element* e = *it;
        // Elements that stayed are skipped, so they get no second enter.
        if (isHovered(e)) continue;
        joined.push_back({e, e->life()});
    }
    for (auto& j : joined) {
        hover_.push_back(j);
    }
    // Keep the set ordered ancestors first.
    std::vector<Hover> ordered;
    for (Element* e : next)
        for (auto& h : hover_)
            if (h.e == e) ordered.push_back(h);
    // The set is complete before the first enter is sent, so isHovered() already answers for the
    // new chain inside handlers. An element freed by an earlier handler is skipped below.
    hover_ = std::move(ordered);
    for (auto& j : joined)
        if (!j.life.expired()) execute(j.e, PointerEventKind::Enter, data_);
}

// The leaving half of updateHover() without a new raycast. If the chain is root, panel, button and
// the panel is hidden, the button and then the panel get their exit, and root becomes the hovered
// element.
void EventSystem::dropHidden() {
    std::vector<Hover> kept;
    bool removed = false;
    for (auto it = hover_.rbegin(); it != hover_.rend(); ++it) {
        auto life = it->life.lock();
        // A freed member can no longer be called; it just leaves the set.
        if (!life) {
            removed = true;
            continue;
        }
        if (life->alive && it->e->activeInHierarchy()) {
            kept.push_back(*it);
            continue;
        }
        removed = true;
        deliverExit(it->e, data_);
    }
    // With nothing removed, pointerEnter and the set stay as the pointer step left them.
    if (!removed) return;
    std::reverse(kept.begin(), kept.end());
    hover_ = std::move(kept);
    data_.pointerEnter = hover_.empty() ? nullptr : hover_.back().e;
}

void EventSystem::processPress(Element* hit) {
    data_.pressed = true;
    data_.eligibleForClick = true;
    data_.dragging = false;
    // Switched on for each press, before the InitializePotentialDrag handlers run, so that one of
    // them can switch it off for this gesture.
    data_.useDragThreshold = true;
    data_.pressPosition = data_.position;
    data_.pressScreenPosition = data_.screenPosition;
    data_.rawPointerPress = hit;

    // The nearest element that handles presses (or releases).
    Element* press = nullptr;
    for (Element* e = hit; e && !press; e = e->parent())
        if (hasHandler(*e, PointerEventKind::Down) || hasHandler(*e, PointerEventKind::Up)) press = e;

    // A press anywhere but on the focused field ends its edit.
    if (auto* f = focused_.get(); f && f->element() != press) setFocus(nullptr);

    // Press and click targets are stored before the Down handlers run, so these can read them from
    // the event data.
    data_.pointerPress = press;
    data_.pointerClick = findHandler(hit, PointerEventKind::Click);
    execute(press, PointerEventKind::Down, data_);

    // Looked up after the Down handlers, so listeners they added or removed are taken into
    // account. The kinds are resolved separately because they may sit on different ancestors.
    data_.pointerDrag = findHandler(hit, PointerEventKind::Drag);
    beginDrag_ = findHandler(hit, PointerEventKind::BeginDrag);
    endDrag_ = findHandler(hit, PointerEventKind::EndDrag);
    if (Element* init = findHandler(hit, PointerEventKind::InitializePotentialDrag))
        execute(init, PointerEventKind::InitializePotentialDrag, data_);
}

void EventSystem::processDrag() {
    // A held pointer that rests sends no drag events, even when a drag is under way.
    if (!data_.pressed || !data_.IsPointerMoving()) return;
    Element* drag = data_.pointerDrag.get();
    if (!data_.dragging) {
        // Nothing under the press listens for a drag: moving is no drag, and still clicks.
        if (!drag && !beginDrag_ && !endDrag_) return;
        // The distance is taken from the press point, not per frame, so slow movement adds up:
        // three steps of 4 in one direction reach 12 and pass the threshold of 10.
        if (data_.useDragThreshold && Vec2::distance(data_.pressPosition, data_.position) < dragThreshold) return;
        data_.dragging = true;
        // A begun drag rules out the click for good, even if the pointer returns to where it was
        // pressed.
        data_.eligibleForClick = false;
        execute(beginDrag_.get(), PointerEventKind::BeginDrag, data_);
        // A press on something that does not take part in the drag is released: the drag took over.
        Element* press = data_.pointerPress.get();
        if (press && press != data_.pointerDrag.get() && press != beginDrag_.get() && press != endDrag_.get()) {
            execute(press, PointerEventKind::Up, data_);
            // A button inside a dragged list gets its Up here. Clearing the press target keeps
            // processRelease() from sending it a second one.
            data_.pointerPress = nullptr;
            data_.rawPointerPress = nullptr;
        }
    }
    // The target is read again because the BeginDrag handlers may have changed or destroyed it.
    // The frame that begins a drag also sends its first Drag.
    execute(data_.pointerDrag.get(), PointerEventKind::Drag, data_);
}

// Sends Up, then Click or EndDrag, then resets the gesture. For a click, the release hit must
// climb to the same element as the press hit did: pressing a button's label and releasing on its
// icon still clicks the button.
void EventSystem::processRelease(Element* hit) {
    Element* press = data_.pointerPress.get();
    execute(press, PointerEventKind::Up, data_);
    // A button checks its own interactable state when clicked.
    if (Element* click = data_.pointerClick.get();
        click && data_.eligibleForClick && findHandler(hit, PointerEventKind::Click) == click)
        execute(click, PointerEventKind::Click, data_);
    // Runs before the reset, so the handlers still see dragging and the gesture's targets.
    if (data_.dragging) execute(endDrag_.get(), PointerEventKind::EndDrag, data_);
    data_.pressed = false;
    data_.eligibleForClick = false;
    data_.dragging = false;
    data_.pointerPress = nullptr;
    data_.pointerClick = nullptr;
    data_.rawPointerPress = nullptr;
    data_.pointerDrag = nullptr;
    beginDrag_ = nullptr;
    endDrag_ = nullptr;
}

// Only the nearest scroll listener is called, so an inner scrolling element keeps the wheel from
// an outer one.
void EventSystem::processScroll(Element* hit, float wheel) {
    data_.scrollDelta = {0, wheel};
    if (Element* h = findHandler(hit, PointerEventKind::Scroll)) execute(h, PointerEventKind::Scroll, data_);
}

void EventSystem::pointer(Scene& scene) {
    const InputState& in = Input::current();
    float f = Canvas::scaleFactor();
    Vec2 screen = in.position;
    // Computed before the stored position is overwritten. The first frame has no earlier position
    // and reports no movement.
    data_.screenDelta = hadFrame_ ? screen - data_.screenPosition : Vec2();
    data_.screenPosition = screen;
    // Positions and deltas in event data are in canvas units, while the raycast works in screen
    // pixels. At a scale factor of 2, a move of 20 pixels is a delta of 10.
    data_.position = screen / f;
    data_.delta = data_.screenDelta / f;
    data_.scrollDelta = {0, 0};
    data_.used = false;
    hadFrame_ = true;

    Element* hit = raycast(scene, screen);
    data_.pointerCurrentRaycast = hit;
    // Hover comes first, so an element gets its enter before a press that arrives in the same
    // frame.
    updateHover(hit);
    if (Input::GetMouseButtonDown(0)) processPress(hit);
    processDrag();
    // A press and release within one frame are both handled. The pressed check ignores a release
    // whose press was dropped by a scene change.
    if (Input::GetMouseButtonUp(0) && data_.pressed) processRelease(hit);
    if (in.wheel != 0) processScroll(hit, in.wheel);
}

void EventSystem::layout(Scene&) { dropHidden(); }

void EventSystem::sceneUnloading(Scene&) {
    // The sets are simply cleared: no exit, up or end-edit is sent to the scene being unloaded.
    hover_.clear();
    focused_ = nullptr;
    beginDrag_ = endDrag_ = nullptr;
    // The last position survives the reset, so the next frame's delta is the real movement and not
    // a jump from zero.
    Vec2 pos = data_.position, screen = data_.screenPosition;
    data_ = PointerEventData{};
    data_.position = pos;
    data_.screenPosition = screen;
}

}  // namespace cb
