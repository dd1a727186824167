/*
 * Builds the chapter video screen as a tree of elements under one canvas. The YouTubeGoTo
 * component is added early because its BouttomHight sizes the entry templates, and it is wired up
 * last, once the templates, the list content and the scroll bar exist. The templates hang off the
 * canvas rather than the list content, so the layout group there does not place them.
 */
#include "platform/scene/Scene.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "scenes/SceneKit.h"
#include "scenes/ShellScenes.h"
#include "scenes/Theme.h"
#include "videolinks/YouTubeGoTo.h"

namespace cb {

void buildYouTubeListScene(Scene& scene) {
    using namespace kit;
    Element* canvas = screenCanvas(scene, "YouTubeListCanvas", theme::background);
    Element* bar = topBar(canvas, "Chapter videos");
    backToMainButton(bar);

    auto* links = canvas->add<YouTubeGoTo>();
    const float entry = float(links->BouttomHight);

    // The list fills the screen under the bar; the scroll bar runs down its right side.
    // The wheel and a drag beside or between the entries scroll too.
    ScrollRect* scroll = verticalList(canvas, "ListView", "Content", {theme::margin, theme::margin},
                                      {-theme::margin - theme::scrollbarWidth - 8, -theme::topBarHeight - 8});
    Element* content = scroll->content.get();
    auto* layout = content->add<VerticalLayoutGroup>();
    // Entries keep the width and height of their template, as the layout neither controls nor
    // stretches them. With no spacing, the gaps come from the insets inside each entry.
    layout->spacing = 0;
    layout->childAlignment = TextAnchor::UpperCenter;
    layout->childControlWidth = layout->childControlHeight = false;
    layout->childForceExpandWidth = layout->childForceExpandHeight = false;
    // The bar leaves topBarHeight + 8 free above and margin below: its height shrinks by their sum
    // and its centre drops by half their difference. With a top bar of 100 and a margin of 20,
    // that is 128 shorter and 44 lower.
    Scrollbar* scrollbar = rightScrollbar(canvas, "Slider_scrollbar", -(theme::topBarHeight + 8 - theme::margin) / 2,
                                          -(theme::topBarHeight + 8 + theme::margin), scroll);

    // The two templates, outside the list and hidden; the copies are shown.
    Element* heading = box(canvas, "PrefAppForUnitBttn", kCenter, {0, 0}, {theme::videoListWidth, entry});
    Element* headingBand = heading->addChild("Band");
    headingBand->stretch({0, 4}, {0, -4});
    fill(headingBand, theme::chapterHeading);
    label(headingBand, "Label", "", theme::chapterFont, theme::headerText, TextAnchor::MiddleLeft)->fontStyle =
        FontStyle::Bold;
    heading->SetActive(false);

    Element* part = box(canvas, "PrefAppForVedioBttn", kCenter, {0, 0}, {theme::videoListWidth, entry});
    // The face is 10 shorter than its entry and centred in height, which leaves 5 free above and
    // below.
    Element* face = box(part, "Face", {0, 0.5f}, {48, 0}, {theme::partButtonWidth, entry - 10}, {0, 0.5f});
    auto* partButton = part->add<Button>();
    partButton->targetGraphic = fill(face, theme::partButton);
    partButton->colors.highlightedColor = theme::buttonHover;
    partButton->colors.pressedColor = theme::buttonPressed;
    label(face, "Label", "", theme::partFont, theme::barText);
    part->SetActive(false);

    links->PrefAppForUnitBttn = heading;
    links->PrefAppForVedioBttn = part;
    links->Content = content;
    links->Slider_scrollbar = scrollbar;
}

}  // namespace cb
