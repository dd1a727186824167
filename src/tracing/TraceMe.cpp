/*
 * Leads the pointer through a letter's circles in order. Update polls the pointer detectors of the
 * active circles, and button clicks come in through connect; both call TraceMeNow, which accepts
 * only the next circle. CurrentCircleID is the index of the child now waiting to be traced, so it
 * also counts the circles done.
 */
#include "tracing/TraceMe.h"

#include "platform/core/Log.h"
#include "platform/scene/Element.h"
#include "platform/text/StringUtil.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "shell/PointerOverDetector.h"

namespace cb {

std::vector<Element*> TraceMe::circles() const { return go().children(); }

void TraceMe::Start() {
    TotalCountOfCircles = int32_t(go().childCount());
    CurrentCircleID = 0;
    IsTraceDone = false;
    SetUpAllCircles();
    ActiveCurrentCicel();
    AddLitener();
}

void TraceMe::Update() {
    // The next circle is activated during this loop and comes later in it, so one frame can
    // advance several circles if their flags are set.
    for (Element* circle : circles()) {
        if (!circle->alive() || !circle->activeSelf()) continue;
        auto* detector = circle->findInChildren<PointerOverDetector>(true);
        if (detector && detector->IsMousOver) TraceMeNow(circle->name);
    }
}

void TraceMe::TraceMeNow(const std::string& CName) {
    if (CurrentCircleID >= TotalCountOfCircles) return;
    // A name whose rest is no number can never be the next circle.
    std::optional<int32_t> n = parseInt(replaceAll(CName, MainCirlcelName, ""));
    // Names count from 1 and the index from 0: with CurrentCircleID 2, only the circle numbered 3
    // is accepted. The wider type keeps the + 1 from overflowing.
    if (!n || int64_t(*n) != int64_t(CurrentCircleID) + 1) return;
    // This works on the child at CurrentCircleID, so it must run before the increment.
    CurrentCicelDone();
    ++CurrentCircleID;
    if (CurrentCircleID >= TotalCountOfCircles) {
        IsTraceDone = true;
        Log::debug("All Trace Done Successfully: " + std::to_string(CurrentCircleID));
        return;
    }
    ActiveCurrentCicel();
    IsTraceDone = false;
}

void TraceMe::ReStart() {
    IsTraceDone = false;
    CurrentCircleID = 0;
    SetUpAllCircles();
    ActiveCurrentCicel();
}

void TraceMe::SetUpAllCircles() {
    for (Element* circle : circles()) {
        circle->SetActive(false);
        // Connecting on every setup picks up buttons added since; connect ignores those it already
        // knows.
        connect(*circle);
    }
}

void TraceMe::AddLitener() {
    for (Element* circle : circles()) connect(*circle);
}

void TraceMe::connect(Element& circle) {
    Button* button = circle.findInChildren<Button>(true);
    if (!button) return;
    // A second listener on the same button would call TraceMeNow twice per click.
    for (const auto& done : connected_)
        if (done.get() == button) return;
    // Drops entries whose button is gone, so the list does not grow as circles are replaced.
    std::erase_if(connected_, [](const Ref<Button>& r) { return !r; });
    connected_.emplace_back(button);
    Ref<TraceMe> self(this);
    button->onClick.AddListener([self, name = circle.name] {
        if (TraceMe* me = self.get()) me->TraceMeNow(name);
    });
}

void TraceMe::ActiveCurrentCicel() {
    // A negative index would turn into a huge one in the cast below.
    if (CurrentCircleID < 0) return;
    Element* circle = go().child(size_t(CurrentCircleID));
    if (!circle) return;  // a letter without circles
    circle->SetActive(true);
    // The waiting circle is fully transparent and shows its marker; CurrentCicelDone reverses
    // both. Setting 0 here also clears a circle finished in an earlier round, which
    // SetUpAllCircles only hides.
    SetTransparency(circle->get<Image>(), 0);
    if (Element* marker = circle->child(0)) marker->SetActive(true);
}

void TraceMe::CurrentCicelDone() {
    if (CurrentCircleID < 0) return;
    Element* circle = go().child(size_t(CurrentCircleID));
    if (!circle) return;
    SetTransparency(circle->get<Image>(), 1);
    if (Element* marker = circle->child(0)) marker->SetActive(false);
}

void TraceMe::SetTransparency(Image* p_image, float p_transparency) {
    if (!p_image) return;
    p_image->color.a = p_transparency;
}

void TraceMe::writeState(Json& out) const {
    out["IsTraceDone"] = IsTraceDone;
    out["TotalCountOfCircles"] = TotalCountOfCircles;
    out["CurrentCircleID"] = CurrentCircleID;
    out["MainCirlcelName"] = MainCirlcelName;
}

}  // namespace cb
