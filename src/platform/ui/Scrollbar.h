#pragma once
#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace cb {

class ScrollRect;

// A value 0..1 and a handle whose size is a fraction of the bar. Dragging the handle moves
// the value; a press on the track jumps the handle there. A scroll view drives it and is
// driven by it.
class Scrollbar : public Selectable,
                  public IInitializePotentialDragHandler,
                  public IBeginDragHandler,
                  public IDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Ref<Element> handleRect;
    Direction direction = Direction::LeftToRight;
    // Fires only when the value actually changes.
    Event<float> onValueChanged;

    float value() const { return value_; }
    // Clamped to 0..1 (and snapped to steps when numberOfSteps > 1).
    void setValue(float v);
    void SetValueWithoutNotify(float v);
    // The handle's fraction of the bar, 0..1.
    float size() const { return size_; }
    void setSize(float s);
    // 0 or 1: continuous; more: the value snaps to that many positions.
    int numberOfSteps() const { return numberOfSteps_; }
    void setNumberOfSteps(int n);

    void OnPointerDown(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void Start() override;

    // Places handleRect for the value and size.
    void updateVisuals();

    std::unique_ptr<Component> cloneComponent() const override { return std::make_unique<Scrollbar>(*this); }
    // value, size, numberOfSteps, direction plus the selectable state.
    void writeState(Json& out) const override;

private:
    friend class ScrollRect;
    void set(float v, bool notify);
    float stepped(float v) const;
    Element* container() const;
    void dragTo(Vec2 screenPoint);
    float value_ = 0;
    float size_ = 0.2f;
    int numberOfSteps_ = 0;
    float offset_ = 0;
    // The scroll view that this bar moves (set by the scroll view that links it); held as
    // a Component so that this header need not see ScrollRect.
    Ref<Component> linkedScrollRect_;
    int linkedAxis_ = 0;
};

}  // namespace cb
