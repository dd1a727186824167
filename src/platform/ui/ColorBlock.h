#pragma once
#include "platform/core/Json.h"
#include "platform/core/Math.h"

namespace cb {

// The tints a selectable puts on its target graphic in each state.
struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor = Color::rgba8(245, 245, 245);
    Color pressedColor = Color::rgba8(200, 200, 200);
    Color selectedColor = Color::rgba8(245, 245, 245);
    Color disabledColor = Color::rgba8(200, 200, 200, 128);
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;  // seconds, unscaled

    static ColorBlock defaultColorBlock() { return {}; }
    bool operator==(const ColorBlock&) const = default;
    // {normal, highlighted, pressed, selected, disabled, colorMultiplier, fadeDuration}
    Json toJson() const;
};

}  // namespace cb
