#pragma once
#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/PointerHandlers.h"

namespace cb {

class Scrollbar;

// A scroll view: content moved inside a viewport by dragging, the wheel or linked scroll
// bars. Elastic content follows a pull past an edge at a reduced rate and springs back over
// about `elasticity` seconds of scaled time; released content keeps moving with inertia and
// slows by decelerationRate per second.
class ScrollRect : public ComponentOf<ScrollRect>,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };
    // One wheel step moves the content this many reference pixels times scrollSensitivity.
    static constexpr float wheelStepPixels = 30;

    Ref<Element> content;
    // The visible area; empty means this element. Give it a RectMask2D to clip.
    Ref<Element> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float scrollSensitivity = 1;
    // Linked both ways: their value is the normalised position, their size the visible
    // fraction of the content.
    Ref<Scrollbar> horizontalScrollbar;
    Ref<Scrollbar> verticalScrollbar;
    // The normalised position, whenever the content or the bounds moved.
    Event<Vec2> onValueChanged;

    // 0 = left / bottom, 1 = right / top; outside 0..1 while pulled past an edge.
    Vec2 normalizedPosition() const;
    void setNormalizedPosition(Vec2 p);
    float horizontalNormalizedPosition() const;
    float verticalNormalizedPosition() const;
    void setHorizontalNormalizedPosition(float v);
    void setVerticalNormalizedPosition(float v);

    Vec2 velocity() const { return velocity_; }
    void setVelocity(Vec2 v) { velocity_ = v; }
    void StopMovement() { velocity_ = {0, 0}; }
    bool dragging() const { return dragging_; }

    Element* viewElement() const;
    // The viewport's rectangle and the content's bounds, in the viewport's local units.
    Rect viewBounds() const;
    Rect contentBounds() const;

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;
    void OnEnable() override;
    void OnDisable() override;

    // UiSystem, layout step: elastic spring, inertia, linked bars, value-changed.
    void lateUpdate(float deltaTime);

    // normalizedPosition, velocity, horizontal, vertical, movementType.
    void writeState(Json& out) const override;

private:
    friend class Scrollbar;
    struct Bounds {
        Rect view, content;
    };
    Bounds bounds() const;
    Vec2 calculateOffset(const Bounds& b, Vec2 delta) const;
    void setContentAnchoredPosition(Vec2 p);
    void setNormalized(int axis, float v);
    void updateScrollbars(const Bounds& b, Vec2 offset);
    void linkScrollbars();
    void scrollbarMoved(int axis, float value);
    bool cursorInView(Vec2 screen, Vec2& local) const;

    Vec2 velocity_;
    bool dragging_ = false;
    bool scrolling_ = false;
    bool updatingBars_ = false;
    Vec2 pointerStartCursor_;
    Vec2 contentStartPosition_;
    bool hasPrev_ = false;
    Rect prevView_, prevContent_;
    Vec2 prevPosition_;
};

}  // namespace cb
