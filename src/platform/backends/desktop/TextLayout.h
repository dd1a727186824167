#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace cb {

// Font styles of a text label.
enum class TextStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

// A piece of a line shaped in one direction, script and face; drawn at the line's x + x.
struct TextRun {
    std::string text;    // in reading order; shaping puts a right-to-left run's glyphs right to left
    float x = 0;         // left edge from the line's left edge
    float width = 0;
    float y = 0;         // down from the line's top, so that its baseline is the line's
    bool rtl = false;
    std::string script;  // ISO 15924 code for the shaper
    std::string face;    // "" = the line's face
};

// One laid-out line of a text block, in text pixels from the block's top left.
struct TextLine {
    std::string text;
    float x = 0;      // left edge after horizontal alignment
    float y = 0;      // top edge
    float width = 0;  // measured width
    bool rtl = false;  // of a right-to-left paragraph: it reads, and its caret ends, at the left
    // Empty for a plain left-to-right line in the line's face (drawn as one piece); else the
    // runs in the order they are drawn from the left.
    std::vector<TextRun> runs;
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

    // Asks for the font at this size and style to be opened, with the glyphs of plain Latin
    // text loaded, on a thread of the library's own, so that the first frame that draws at that
    // size does not wait for it. A later font() of it takes the prepared one. Only so many are
    // prepared in the library's life; asking again for one that is open costs nothing.
    void warm(const std::string& face, int pixelSize, TextStyle style);
    static constexpr int kMaxWarmed = 64;

    // Breaks text into lines (at "\n", and at spaces when wrapWidth > 0; a word wider than the
    // box is broken between characters) and aligns them in a box of boxWidth x boxHeight text
    // pixels: hAlign and vAlign are 0 (left/top), 1 (centre) or 2 (right/bottom). Lines outside
    // the box stay (they overflow it), the block moves as its alignment says. Lines are
    // lineSpacing times the font's line height apart. Results are cached.
    TextBlock layout(const std::string& text, const std::string& face, int pixelSize, TextStyle style,
                     float wrapWidth, float boxWidth, float boxHeight, int hAlign, int vAlign, float lineSpacing = 1);

    // Width of one line in pixels (0 when the font is missing).
    float measure(const std::string& line, const std::string& face, int pixelSize, TextStyle style);

    // The runs a line is drawn in (empty when it is plain left-to-right text the face covers).
    // A right-to-left run is shaped right to left, every run with its script, and characters the
    // face lacks come from a fallback face that has them.
    std::vector<TextRun> runs(const std::string& line, bool rtlParagraph, const std::string& face, int pixelSize,
                              TextStyle style);

    // The font of a run, its shaping direction and script set; plain() puts a font back to the
    // shaping SDL_ttf does by itself. Pointers are TTF_Font*.
    void* shapedFont(const TextRun& run, const std::string& face, int pixelSize, TextStyle style);
    static void plain(void* font);

    // A face that has the character, found through fontconfig ("" when none does). Cached.
    std::string fallbackFace(uint32_t codePoint);

    ~FontLibrary();

private:
    FontLibrary();
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string path_;
};

}  // namespace cb
