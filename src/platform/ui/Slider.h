#pragma once
#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace cb {

// A value between minValue and maxValue set by dragging its handle or pressing its track.
// fillRect and handleRect follow the value (their anchors are set along the direction).
class Slider : public Selectable, public IInitializePotentialDragHandler, public IDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Ref<Element> fillRect;
    Ref<Element> handleRect;
    Direction direction = Direction::LeftToRight;
    // Fires only when the value actually changes.
    Event<float> onValueChanged;

    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    bool wholeNumbers() const { return wholeNumbers_; }
    // Changing a bound or wholeNumbers re-clamps the value (firing when it changes).
    void setMinValue(float v);
    void setMaxValue(float v);
    void setWholeNumbers(bool on);

    float value() const { return value_; }
    // Clamped to the bounds (and rounded with wholeNumbers).
    void setValue(float v);
    void SetValueWithoutNotify(float v);
    // 0..1 between the bounds.
    float normalizedValue() const;
    void setNormalizedValue(float n);

    void OnPointerDown(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void Start() override;

    // Places fillRect and handleRect for the current value.
    void updateVisuals();

    std::unique_ptr<Component> cloneComponent() const override { return std::make_unique<Slider>(*this); }
    // value, minValue, maxValue, wholeNumbers, direction plus the selectable state.
    void writeState(Json& out) const override;

private:
    void set(float v, bool notify);
    float clampValue(float v) const;
    Element* clickRect() const;
    void dragTo(Vec2 screenPoint);
    float minValue_ = 0;
    float maxValue_ = 1;
    bool wholeNumbers_ = false;
    float value_ = 0;
    float offset_ = 0;  // where on the handle it was grabbed, along the axis
};

}  // namespace cb
