#pragma once
#include <string>

#include "platform/core/Math.h"
#include "platform/scene/Element.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextAnchor.h"
#include "platform/ui/Toggle.h"

// Small builders the media and e-book scenes share: boxes, fills, labels, themed buttons,
// sliders and toggles, all in reference pixels with the look from the theme.
namespace cb::parts {

inline constexpr Vec2 kCenter{0.5f, 0.5f};

Element* box(Element* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size, Vec2 pivot = kCenter);
Image* fill(Element* e, Color c);
Text* textOn(Element* e, const std::string& s, int size, Color c, TextAnchor align = TextAnchor::MiddleCenter);
// A label filling its parent, with a small inset.
Text* label(Element* parent, const std::string& name, const std::string& s, int size, Color c,
            TextAnchor align = TextAnchor::MiddleCenter);
Button* button(Element* parent, const std::string& name, const std::string& caption, Vec2 anchor, Vec2 pos,
               Vec2 size, Color bg, Color fg, int font);
// A horizontal slider: a track, a fill and a round handle.
Slider* slider(Element* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size);
// A check box with a caption on its right.
Toggle* toggle(Element* parent, const std::string& name, const std::string& caption, Vec2 anchor, Vec2 pos,
               Vec2 size);

}  // namespace cb::parts
