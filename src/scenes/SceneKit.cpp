/*
 * Builds the common interface pieces from elements and components, styled from the theme. The
 * larger pieces rest on the small ones: box places an element, fill colours it, textOn and label
 * write on it, and button, slider and toggle combine these. Each builder attaches what it makes to
 * the given parent or scene and returns a pointer to the part that callers go on to configure. The
 * last two functions work on finished elements and captions, turning them round for right-to-left
 * screens.
 */
#include "scenes/SceneKit.h"

#include "platform/ui/RectMask2D.h"
#include "platform/scene/Scene.h"
#include "scenes/Theme.h"
#include "shell/ScreenDim.h"
#include "shell/backtoMain.h"

namespace cb::kit {

Element* screenCanvas(Scene& scene, const std::string& name, Color background) {
    Element* canvas = scene.create(name);
    fill(canvas, background);
    canvas->add<ScreenDim>();
    return canvas;
}

Element* box(Element* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size, Vec2 pivot) {
    Element* e = parent->addChild(name);
    e->place(anchor, pos, size, pivot);
    return e;
}

Image* fill(Element* e, Color c) {
    auto* img = e->add<Image>();
    img->color = c;
    return img;
}

Text* textOn(Element* e, const std::string& s, int size, Color c, TextAnchor align) {
    auto* t = e->add<Text>();
    t->text = s;
    t->fontSize = size;
    t->color = c;
    t->alignment = align;
    return t;
}

Text* label(Element* parent, const std::string& name, const std::string& s, int size, Color c, TextAnchor align) {
    Element* e = parent->addChild(name);
    // Offsets from the parent's corners, so the text area is 16 narrower and 8 lower than the
    // parent: 56 x 48 on a 72 x 56 button.
    e->stretch({8, 4}, {-8, -4});
    return textOn(e, s, size, c, align);
}

Button* button(Element* parent, const std::string& name, const std::string& caption, Vec2 anchor, Vec2 pos,
               Vec2 size, Color bg, Color fg, int font) {
    Element* e = box(parent, name, anchor, pos, size);
    fill(e, bg);
    auto* b = e->add<Button>();
    b->colors.highlightedColor = theme::buttonHover;
    b->colors.pressedColor = theme::buttonPressed;
    label(e, "Label", caption, font, fg);
    return b;
}

Element* topStrip(Element* parent, const std::string& name, float height, Color color) {
    Element* strip = parent->addChild(name);
    // Both anchors lie on the parent's top edge, from its left end to its right. A width delta of
    // 0 therefore means the full parent width, and with the pivot at the top the strip extends
    // downwards by its height.
    strip->anchorMin = {0, 1};
    strip->anchorMax = {1, 1};
    strip->pivot = kTop;
    strip->anchoredPosition = {0, 0};
    strip->sizeDelta = {0, height};
    fill(strip, color);
    return strip;
}

Element* topBar(Element* canvas, const std::string& title) {
    Element* bar = topStrip(canvas, "TopBar", theme::topBarHeight, theme::bar);
    // The box has a centred pivot, so half the bar height below the top edge puts the title in the
    // middle of the bar: 40 down in a bar of 80.
    Element* t = box(bar, "Title", kTop, {0, -theme::topBarHeight / 2}, {theme::unitNameWidth, theme::barButtonHeight});
    textOn(t, title, theme::titleFont, theme::barText);
    return bar;
}

Button* backToMainButton(Element* bar, float anchorX, float x) {
    // With the default x of 114 and a width of 180 the button starts 24 from the bar's left end,
    // equal to theme::margin. For the right end pass a negative x along with anchorX 1.
    Button* b = button(bar, "BackToMainButton", "Main menu", {anchorX, 1}, {x, -theme::topBarHeight / 2},
                       {180, theme::barButtonHeight}, theme::barButton, theme::barText, theme::buttonFont);
    auto* loader = b->go().add<backtoMain>();
    // The loader is a component on the button's own element, so the pointer held by the listener
    // belongs to the same element as the button.
    b->onClick.AddPersistentListener([loader] { loader->load_Main_Scene(); });
    return b;
}

// The height passed in is also the handle's width, and the track is a thin line of 8 through the
// middle. The children are created in the order track, fill, handle, so that the handle lies over
// the other two.
Slider* slider(Element* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size) {
    Element* e = box(parent, name, anchor, pos, size);
    Element* track = e->addChild("Background");
    track->anchorMin = {0, 0.5f};
    track->anchorMax = {1, 0.5f};
    track->sizeDelta = {0, 8};
    fill(track, theme::sliderTrack);
    Element* area = e->addChild("Fill Area");
    area->anchorMin = {0, 0.5f};
    area->anchorMax = {1, 0.5f};
    // Shorter than the slider by one handle width, half at each end, to match the handle's travel.
    // A slider of 330 x 28 gets an area 302 wide, from 14 to 316.
    area->sizeDelta = {-size.y, 8};
    Element* fillRect = area->addChild("Fill");
    fillRect->stretch();
    fill(fillRect, theme::sliderFill);
    Element* handleArea = e->addChild("Handle Slide Area");
    // Inset by half a handle at both ends, so the handle's centre stays in this range and its
    // edges do not stick out past the slider.
    handleArea->stretch({size.y / 2, 0}, {-size.y / 2, 0});
    Element* handle = handleArea->addChild("Handle");
    handle->sizeDelta = {size.y, 0};
    auto* knob = fill(handle, theme::sliderHandle);
    auto* s = e->add<Slider>();
    s->targetGraphic = knob;
    s->fillRect = fillRect;
    s->handleRect = handle;
    s->colors.highlightedColor = theme::buttonHover;
    s->colors.pressedColor = theme::buttonPressed;
    return s;
}

ScrollRect* verticalList(Element* parent, const std::string& viewName, const std::string& contentName, Vec2 offsetMin,
                         Vec2 offsetMax) {
    Element* view = parent->addChild(viewName);
    view->stretch(offsetMin, offsetMax);
    // Invisible, but it gives the view a graphic that pointer presses can land on between the
    // entries.
    fill(view, Color::clear());
    view->add<RectMask2D>();
    auto* scroll = view->add<ScrollRect>();
    scroll->horizontal = false;
    scroll->movementType = ScrollRect::MovementType::Clamped;
    scroll->inertia = false;
    Element* content = view->addChild(contentName);
    content->anchorMin = {0, 1};
    content->anchorMax = {1, 1};
    content->pivot = kTop;
    content->anchoredPosition = {0, 0};
    // The content starts with no height. Whoever fills the list has to set sizeDelta.y to the
    // height of the entries, or there is nothing to scroll.
    content->sizeDelta = {0, 0};
    scroll->content = content;
    return scroll;
}

Scrollbar* rightScrollbar(Element* parent, const std::string& name, float y, float heightDelta, ScrollRect* scroll) {
    Element* e = parent->addChild(name);
    e->anchorMin = {1, 0};
    e->anchorMax = {1, 1};
    e->pivot = {1, 0.5f};
    // The pivot is on the bar's right edge, so the margin is measured from that edge. A y of -50
    // with a heightDelta of -100 keeps the top 100 of the parent free and still reaches its
    // bottom.
    e->anchoredPosition = {-theme::margin, y};
    e->sizeDelta = {theme::scrollbarWidth, heightDelta};
    fill(e, theme::scrollTrack);
    auto* bar = e->add<Scrollbar>();
    // Puts the high end of the bar's value at the top, in line with a scroll view whose vertical
    // position is 1 at the top.
    bar->direction = Scrollbar::Direction::BottomToTop;
    Element* handle = e->addChild("Handle");
    handle->stretch();
    bar->targetGraphic = fill(handle, theme::scrollHandle);
    bar->handleRect = handle;
    // Links the list to the bar, so scroll must be a valid list by now.
    scroll->verticalScrollbar = bar;
    return bar;
}

Toggle* toggle(Element* parent, const std::string& name, const std::string& caption, Vec2 anchor, Vec2 pos,
               Vec2 size) {
    Element* e = box(parent, name, anchor, pos, size);
    // A clear fill over the whole box makes the caption clickable as well as the check box, and it
    // is the graphic that takes the toggle's tints.
    auto* hit = fill(e, Color::clear());
    auto* t = e->add<Toggle>();
    t->targetGraphic = hit;
    Element* frame = e->addChild("CheckFrame");
    // Centred 18 from the left edge, so the frame covers 4 to 32 and the caption can start at 38.
    // The inner box leaves a border of 3, and the mark shares the frame's centre.
    frame->place({0, 0.5f}, {18, 0}, {28, 28});
    fill(frame, theme::toggleFrame);
    Element* inner = frame->addChild("CheckInner");
    inner->stretch({3, 3}, {-3, -3});
    fill(inner, theme::toggleBox);
    Element* check = e->addChild("Checkmark");
    check->place({0, 0.5f}, {18, 0}, {16, 16});
    // Only the mark is the toggle's graphic, so the frame and the inner box stay visible when it
    // is off.
    t->graphic = fill(check, theme::toggleCheck);
    Element* cap = e->addChild("Label");
    cap->stretch({38, 0}, {-2, 0});
    textOn(cap, caption, theme::mediaFont, theme::barText, TextAnchor::MiddleLeft);
    return t;
}

// The element placed across its parent's vertical centre line: anchors, pivot and position
// mirrored, size kept.
void mirrorAcross(Element* e) {
    // Both values are read before either is written, since each new anchor comes from the opposite
    // old one: 0 to 0.25 becomes 0.75 to 1. Mirroring twice restores the element.
    const float minX = e->anchorMin.x, maxX = e->anchorMax.x;
    e->anchorMin.x = 1 - maxX;
    e->anchorMax.x = 1 - minX;
    e->pivot.x = 1 - e->pivot.x;
    e->anchoredPosition.x = -e->anchoredPosition.x;
}

// A caption's arrows turned to the other side: "< Previous" reads "Previous >".
std::string mirroredCaption(const std::string& s) {
    auto starts = [&](const char* p) { return s.rfind(p, 0) == 0; };
    // The length test comes first because the subtraction is unsigned and would wrap round for a
    // caption shorter than the arrow.
    auto ends = [&](const std::string& p) { return s.size() >= p.size() && s.compare(s.size() - p.size(), p.size(), p) == 0; };
    // The patterns include the space, so a double arrow is not taken for a single one: "Next >>"
    // becomes "<< Next". The first match returns, and a caption such as "|<" comes back unchanged.
    if (starts("<< ")) return s.substr(3) + " >>";
    if (starts("< ")) return s.substr(2) + " >";
    if (ends(" >>")) return "<< " + s.substr(0, s.size() - 3);
    if (ends(" >")) return "< " + s.substr(0, s.size() - 2);
    return s;
}

}  // namespace cb::kit
