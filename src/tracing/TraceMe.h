#pragma once
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Element.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace cb {

// One letter of a trace board. Its direct children are its circles, in tracing order, named
// MainCirlcelName + their position from 1; each has an image whose alpha shows its state, a
// marker as its first child, a button and a pointer-over detector. The learner traces the
// circles strictly in order, by clicking them or by sliding over them.
class TraceMe : public ComponentOf<TraceMe> {
public:
    bool IsTraceDone = false;
    int32_t TotalCountOfCircles = 0;
    int32_t CurrentCircleID = 0;  // index of the next circle; TotalCountOfCircles once finished
    std::string MainCirlcelName = "Circle";

    TraceMe() = default;
    // A copy's buttons are its own, so it connects them itself.
    TraceMe(const TraceMe& o)
        : ComponentOf<TraceMe>(o),
          IsTraceDone(o.IsTraceDone),
          TotalCountOfCircles(o.TotalCountOfCircles),
          CurrentCircleID(o.CurrentCircleID),
          MainCirlcelName(o.MainCirlcelName) {}

    void Start() override;
    // Sliding: every shown circle, in order, whose detector has the pointer is traced.
    void Update() override;

    // Traces the circle named CName when it is the next one.
    void TraceMeNow(const std::string& CName);
    void ReStart();
    void SetUpAllCircles();
    void AddLitener();
    void ActiveCurrentCicel();
    void CurrentCicelDone();
    static void SetTransparency(Image* p_image, float p_transparency);

    void writeState(Json& out) const override;

private:
    std::vector<Element*> circles() const;
    // Makes the click of the circle's first button (hidden ones too) trace the circle.
    void connect(Element& circle);
    // Buttons already connected: connecting one again would only add calls that do nothing.
    std::vector<Ref<Button>> connected_;
};

}  // namespace cb
