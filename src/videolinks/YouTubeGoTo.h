#pragma once
#include <cstdint>
#include <string>

#include "platform/scene/Component.h"
#include "platform/scene/Element.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Scrollbar.h"

namespace cb {

// The chapter video list: a heading per chapter and a button per part, built from
// iStaticYouTubeLinks when the scene starts; a part button opens its address outside the app.
class YouTubeGoTo : public ComponentOf<YouTubeGoTo> {
public:
    Ref<Element> PrefAppForUnitBttn;
    Ref<Element> PrefAppForVedioBttn;
    // The scroll view's content: receives every heading and button.
    Ref<Element> Content;
    Ref<Scrollbar> Slider_scrollbar;
    int32_t BouttomHight = 60;

    int32_t ContentVedioHight = 0;
    int32_t CurrentunitID = 0;
    int32_t CurrentLessonID = 0;

    void Start() override;
    void IntiateResourse();
    // The click of a part button, given the button's element name ("chapter_part", from 0).
    void SetUnitID(const std::string& _Name);
    void OpenURL();

    void writeState(Json& out) const override;
};

}  // namespace cb
