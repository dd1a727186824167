#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace cb {

// Font styles of a text label.
enum class TextStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

// One laid-out line of a text block, in text pixels from the block's top left.
struct TextLine {
    std::string text;
    float x = 0;      // left edge after horizontal alignment
    float y = 0;      // top edge
    float width = 0;  // measured width
};

// A text block broken into lines and aligned inside a box.
struct TextBlock {
    std::vector<TextLine> lines;
    float lineHeight = 0;
    float height = 0;  // of all lines
};

// The text without the rich-text tags a label understands (<b>, <i>, <size=..>, <color=..>
// and their closing tags); anything else that looks like a tag stays as written.
std::string stripRichText(const std::string& text);

// Fonts of one family at pixel sizes (DejaVu Sans unless told otherwise), shared by every
// renderer: lines are measured and laid out here; glyph runs are drawn by the renderer.
// Main thread only.
class FontLibrary {
public:
    static FontLibrary& instance();

    // The default face (COURSEBOOK_DEFAULT_FONT); bold and oblique faces are looked for
    // beside a face ("DejaVuSans-Bold.ttf"), else SDL_ttf emboldens or slants it.
    void setDefaultFace(std::string path);
    const std::string& defaultFace() const { return path_; }

    // The font file `face` ("" = the default) at a pixel size and style, opened once and
    // kept; null when it cannot be opened (logged once). The pointer is a TTF_Font*.
    void* font(const std::string& face, int pixelSize, TextStyle style);

    // Breaks text into lines (at "\n", and at spaces when wrapWidth > 0; a word wider than the
    // box is broken between characters) and aligns them in a box of boxWidth x boxHeight text
    // pixels: hAlign and vAlign are 0 (left/top), 1 (centre) or 2 (right/bottom). Lines outside
    // the box stay (they overflow it), the block moves as its alignment says. Lines are
    // lineSpacing times the font's line height apart. Results are cached.
    TextBlock layout(const std::string& text, const std::string& face, int pixelSize, TextStyle style,
                     float wrapWidth, float boxWidth, float boxHeight, int hAlign, int vAlign, float lineSpacing = 1);

    // Width of one line in pixels (0 when the font is missing).
    float measure(const std::string& line, const std::string& face, int pixelSize, TextStyle style);

    ~FontLibrary();

private:
    FontLibrary();
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string path_;
};

}  // namespace cb
