#pragma once
#include <string>

#include "platform/core/Math.h"
#include "platform/scene/Element.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

// Small building blocks of the scenes (menu, start-up video, video list, debug, media, e-book), with
// the look of scenes/Theme.h.
namespace cb {
class Scene;
}

namespace cb::kit {

inline constexpr Vec2 kCenter{0.5f, 0.5f};
inline constexpr Vec2 kTop{0.5f, 1};

// The root of a screen, filled with its background colour, that keeps the display awake
// while the scene runs.
Element* screenCanvas(Scene& scene, const std::string& name, Color background);
// A child of a fixed size at an anchored point.
Element* box(Element* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size, Vec2 pivot = kCenter);
Image* fill(Element* e, Color c);
Text* textOn(Element* e, const std::string& s, int size, Color c, TextAnchor align = TextAnchor::MiddleCenter);
// A label filling its parent, with a small inset.
Text* label(Element* parent, const std::string& name, const std::string& s, int size, Color c,
            TextAnchor align = TextAnchor::MiddleCenter);
// A filled button with a "Label" child and the theme's hover and press tints.
Button* button(Element* parent, const std::string& name, const std::string& caption, Vec2 anchor, Vec2 pos,
               Vec2 size, Color bg, Color fg, int font);
// A strip as wide as its parent and `height` high along its top, filled with `color`.
Element* topStrip(Element* parent, const std::string& name, float height, Color color);
// The bar across the top of a screen, with a title in its middle; returns the bar.
Element* topBar(Element* canvas, const std::string& title);
// The button on a top bar that leads back to the main menu ("BackToMainButton"), centred at
// x from the bar's left (anchorX 0) or right (anchorX 1) end.
Button* backToMainButton(Element* bar, float anchorX = 0, float x = 114);
// A horizontal slider: a track, a fill and a round handle.
Slider* slider(Element* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size);
// A list that scrolls up and down only (wheel and drag, no inertia, no pull past its ends): a
// clipped view stretched over its parent with these insets, where a press anywhere starts a
// drag, and its content ("contentName"), hung from the view's top and as high as its size says.
ScrollRect* verticalList(Element* parent, const std::string& viewName, const std::string& contentName, Vec2 offsetMin,
                         Vec2 offsetMax);
// The scroll bar of such a list down its parent's right side, theme::margin in from the edge,
// centred at y and as high as the parent plus heightDelta.
Scrollbar* rightScrollbar(Element* parent, const std::string& name, float y, float heightDelta, ScrollRect* scroll);
// A check box with a caption on its right.
Toggle* toggle(Element* parent, const std::string& name, const std::string& caption, Vec2 anchor, Vec2 pos,
               Vec2 size);

// For right-to-left screens: the element placed across its parent's vertical centre line
// (anchors, pivot and position mirrored, size kept), and a caption with its arrows turned to
// the other side ("< Previous" reads "Previous >").
void mirrorAcross(Element* e);
std::string mirroredCaption(const std::string& s);

}  // namespace cb::kit
