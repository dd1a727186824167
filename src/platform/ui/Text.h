#pragma once
#include <string>

#include "platform/ui/Graphic.h"
#include "platform/ui/TextAnchor.h"

namespace cb {

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

// A text label. Not a pointer target unless raycastTarget is turned on, so a label on a
// button never blocks the button.
class Text : public Graphic {
public:
    Text();

    std::string text;  // UTF-8
    int fontSize = 14;
    // Font resource or file; empty = the default font.
    std::string font;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float lineSpacing = 1;
    bool richText = true;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;

    std::unique_ptr<Component> cloneComponent() const override { return std::make_unique<Text>(*this); }
    // text, fontSize, color, alignment, fontStyle, horizontalOverflow, alpha, raycastTarget.
    void writeState(Json& out) const override;
};

const char* fontStyleName(FontStyle s);

}  // namespace cb
