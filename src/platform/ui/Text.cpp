/*
 * Sets the defaults of a text graphic and writes its properties out as JSON, with enum values as
 * readable names.
 */
#include "platform/ui/Text.h"

namespace cb {

Text::Text() {
    raycastTarget = false;
    color = Color::rgba8(50, 50, 50);
}

const char* fontStyleName(FontStyle s) {
    switch (s) {
        case FontStyle::Normal: return "Normal";
        case FontStyle::Bold: return "Bold";
        case FontStyle::Italic: return "Italic";
        case FontStyle::BoldAndItalic: return "BoldAndItalic";
    }
    // Reached just for a value outside the enumerators, which is then reported as Normal.
    return "Normal";
}

void Text::writeState(Json& out) const {
    out["text"] = text;
    out["fontSize"] = fontSize;
    Graphic::writeState(out);
    out["alignment"] = textAnchorName(alignment);
    out["fontStyle"] = fontStyleName(fontStyle);
    out["horizontalOverflow"] = horizontalOverflow == HorizontalWrapMode::Wrap ? "Wrap" : "Overflow";
}

}  // namespace cb
