#pragma once
#include <memory>
#include <vector>

#include "platform/scene/FrameSystem.h"
#include "platform/scene/Ref.h"
#include "platform/ui/PointerEventData.h"

namespace cb {

class Component;
class Element;
class InputField;
class Scene;

// Turns the primary pointer into pointer events, in the frame's pointer step. The hit is
// the topmost raycast target under the pointer (drawn last: depth first, later siblings over
// earlier ones, later roots over earlier ones; only inside clipping ancestors). The hover set
// is the hit and its ancestors: joining elements get enter, leaving ones exit (also when
// hidden or destroyed, in the same frame). Each kind goes to the nearest listener of that kind
// from the hit upwards: the press to the nearest press or release listener; the click to the
// nearest click listener above the press's hit, when the release resolves to the same one and
// no drag began; begin-drag, drag and end-drag each to their own. It also keeps the focused
// input field.
class EventSystem : public FrameSystem {
public:
    // Reference pixels the held pointer must move before a drag begins.
    static constexpr float dragThreshold = 10;

    // The running engine's event system, or nullptr.
    static EventSystem* current();

    void pointer(Scene& scene) override;
    // Late in the frame: hover members hidden or destroyed since the pointer step leave it.
    void layout(Scene& scene) override;
    void sceneUnloading(Scene& scene) override;

    // The topmost raycast target at a screen point, or nullptr.
    static Element* raycast(const Scene& scene, Vec2 screenPoint);
    // Every raycast target at the point, topmost first.
    static std::vector<Element*> raycastAll(const Scene& scene, Vec2 screenPoint);
    // Is the element a raycast target (an active, enabled graphic with raycastTarget on)?
    static bool isRaycastTarget(const Element& e);

    // The nearest element from e upwards with an active handler of the kind.
    static Element* findHandler(Element* e, PointerEventKind kind);
    static bool hasHandler(const Element& e, PointerEventKind kind);
    // Calls every active handler of the kind on the element; false when there was none.
    static bool execute(Element* e, PointerEventKind kind, PointerEventData& data);

    // The pointer as of this frame.
    const PointerEventData& pointerData() const { return data_; }
    // The topmost hovered element, or nullptr.
    Element* hovered() const { return data_.pointerEnter.get(); }
    // Is the element in the hover set?
    bool isHovered(const Element* e) const;
    // Is the pointer over any raycast target?
    bool IsPointerOverGameObject() const { return hovered() != nullptr; }

    InputField* focusedInputField() const;
    // Focuses a field (nullptr: none); the previously focused one ends its edit.
    void setFocus(InputField* field);

private:
    struct Hover {
        Element* e;
        std::weak_ptr<Object::Life> life;
    };
    void updateHover(Element* hit);
    void dropHidden();
    void processPress(Element* hit);
    void processRelease(Element* hit);
    void processDrag();
    void processScroll(Element* hit, float wheel);

    PointerEventData data_;
    // The press's listeners of drag begin and end (the drag itself is data_.pointerDrag).
    Ref<Element> beginDrag_, endDrag_;
    std::vector<Hover> hover_;  // ancestors first
    Ref<InputField> focused_;
    bool hadFrame_ = false;
};

}  // namespace cb
