#include "platform/scene/Scene.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "scenes/SceneKit.h"
#include "scenes/ShellScenes.h"
#include "scenes/Theme.h"
#include "shell/ScreenDim.h"
#include "videolinks/YouTubeGoTo.h"

namespace cb {

void buildYouTubeListScene(Scene& scene) {
    using namespace kit;
    Element* canvas = scene.create("YouTubeListCanvas");
    fill(canvas, theme::background);
    canvas->add<ScreenDim>();
    Element* bar = topBar(canvas, "Chapter videos");
    backToMainButton(bar);

    auto* links = canvas->add<YouTubeGoTo>();
    const float entry = float(links->BouttomHight);

    // The list fills the screen under the bar; the scroll bar runs down its right side.
    Element* view = canvas->addChild("ListView");
    view->stretch({theme::margin, theme::margin}, {-theme::margin - theme::scrollbarWidth - 8, -theme::topBarHeight - 8});
    fill(view, Color::clear());  // the wheel and a drag beside or between the entries scroll too
    view->add<RectMask2D>();
    auto* scroll = view->add<ScrollRect>();
    scroll->horizontal = false;
    scroll->movementType = ScrollRect::MovementType::Clamped;
    scroll->inertia = false;

    // Hangs from the view's top (equal vertical anchors): its height is its size's height.
    Element* content = view->addChild("Content");
    content->anchorMin = {0, 1};
    content->anchorMax = {1, 1};
    content->pivot = kTop;
    content->anchoredPosition = {0, 0};
    content->sizeDelta = {0, 0};
    auto* layout = content->add<VerticalLayoutGroup>();
    layout->spacing = 0;
    layout->childAlignment = TextAnchor::UpperCenter;
    layout->childControlWidth = layout->childControlHeight = false;
    layout->childForceExpandWidth = layout->childForceExpandHeight = false;
    scroll->content = content;

    Element* barElement = canvas->addChild("Slider_scrollbar");
    barElement->anchorMin = {1, 0};
    barElement->anchorMax = {1, 1};
    barElement->pivot = {1, 0.5f};
    barElement->anchoredPosition = {-theme::margin, -(theme::topBarHeight + 8 - theme::margin) / 2};
    barElement->sizeDelta = {theme::scrollbarWidth, -(theme::topBarHeight + 8 + theme::margin)};
    fill(barElement, theme::scrollTrack);
    auto* scrollbar = barElement->add<Scrollbar>();
    scrollbar->direction = Scrollbar::Direction::BottomToTop;
    Element* handle = barElement->addChild("Handle");
    handle->stretch();
    scrollbar->targetGraphic = fill(handle, theme::scrollHandle);
    scrollbar->handleRect = handle;
    scroll->verticalScrollbar = scrollbar;

    // The two templates, outside the list and hidden; the copies are shown.
    Element* heading = box(canvas, "PrefAppForUnitBttn", kCenter, {0, 0}, {theme::videoListWidth, entry});
    Element* headingBand = heading->addChild("Band");
    headingBand->stretch({0, 4}, {0, -4});
    fill(headingBand, theme::chapterHeading);
    label(headingBand, "Label", "", theme::chapterFont, theme::headerText, TextAnchor::MiddleLeft)->fontStyle =
        FontStyle::Bold;
    heading->SetActive(false);

    Element* part = box(canvas, "PrefAppForVedioBttn", kCenter, {0, 0}, {theme::videoListWidth, entry});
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
