#include "platform/backends/desktop/TextLayout.h"

#include <SDL_ttf.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>

#include "platform/core/Log.h"

#ifndef COURSEBOOK_DEFAULT_FONT
#define COURSEBOOK_DEFAULT_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
#endif

namespace cb {

namespace {

struct LayoutKey {
    std::string text;
    std::string face;
    int size;
    int style;
    float wrap, boxW, boxH;
    int h, v;
    float spacing;
    bool operator==(const LayoutKey&) const = default;
};

struct LayoutKeyHash {
    size_t operator()(const LayoutKey& k) const {
        size_t x = std::hash<std::string>()(k.text) ^ (std::hash<std::string>()(k.face) << 1);
        auto mix = [&](size_t v) { x ^= v + 0x9e3779b97f4a7c15ull + (x << 6) + (x >> 2); };
        mix(size_t(k.size));
        mix(size_t(k.style));
        mix(std::hash<float>()(k.wrap));
        mix(std::hash<float>()(k.boxW));
        mix(std::hash<float>()(k.boxH));
        mix(size_t(k.h * 3 + k.v));
        mix(std::hash<float>()(k.spacing));
        return x;
    }
};

// Lengths of the UTF-8 code points of s (a broken byte counts as one).
size_t codePointLength(const std::string& s, size_t at) {
    unsigned char c = static_cast<unsigned char>(s[at]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 1;
    if (at + n > s.size()) n = s.size() - at;
    return n;
}

// The bold/oblique face beside the regular one (DejaVuSans.ttf -> DejaVuSans-Bold.ttf).
std::string styledFace(const std::string& regular, TextStyle style) {
    static const char* suffix[] = {"", "-Bold", "-Oblique", "-BoldOblique"};
    if (style == TextStyle::Normal) return regular;
    std::filesystem::path p(regular);
    auto candidate = p.parent_path() / (p.stem().string() + suffix[int(style)] + p.extension().string());
    std::error_code ec;
    return std::filesystem::exists(candidate, ec) ? candidate.string() : "";
}

}  // namespace

std::string stripRichText(const std::string& text) {
    if (text.find('<') == std::string::npos) return text;
    static const char* names[] = {"b", "i", "size", "color", "material"};
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '<') {
            size_t close = text.find('>', i);
            if (close != std::string::npos) {
                std::string tag = text.substr(i + 1, close - i - 1);
                if (!tag.empty() && tag[0] == '/') tag.erase(0, 1);
                size_t eq = tag.find('=');
                std::string name = tag.substr(0, eq);
                bool known = false;
                for (const char* n : names)
                    if (name == n && (eq == std::string::npos || eq + 1 < tag.size())) known = true;
                if (known) {
                    i = close + 1;
                    continue;
                }
            }
        }
        out += text[i++];
    }
    return out;
}

struct FontLibrary::Impl {
    std::map<std::tuple<std::string, int, int>, TTF_Font*> fonts;
    std::set<std::string> reported;
    std::unordered_map<LayoutKey, TextBlock, LayoutKeyHash> layouts;
    std::unordered_map<std::string, float> widths;  // "size/style/text" -> width
};

FontLibrary& FontLibrary::instance() {
    static FontLibrary library;
    return library;
}

FontLibrary::FontLibrary() : impl_(std::make_unique<Impl>()), path_(COURSEBOOK_DEFAULT_FONT) {
    if (!TTF_WasInit() && TTF_Init() != 0) Log::debug(std::string("Fonts: cannot start SDL_ttf: ") + TTF_GetError());
}

FontLibrary::~FontLibrary() {
    for (auto& [key, f] : impl_->fonts)
        if (f) TTF_CloseFont(f);
}

void FontLibrary::setDefaultFace(std::string path) {
    if (path == path_) return;
    for (auto& [key, f] : impl_->fonts)
        if (f) TTF_CloseFont(f);
    impl_->fonts.clear();
    impl_->layouts.clear();
    impl_->widths.clear();
    path_ = std::move(path);
}

void* FontLibrary::font(const std::string& face, int pixelSize, TextStyle style) {
    pixelSize = std::max(1, pixelSize);
    const std::string& regular = face.empty() ? path_ : face;
    auto key = std::make_tuple(regular, pixelSize, int(style));
    auto it = impl_->fonts.find(key);
    if (it != impl_->fonts.end()) return it->second;
    std::string styled = styledFace(regular, style);
    TTF_Font* f = TTF_OpenFont(styled.empty() ? regular.c_str() : styled.c_str(), pixelSize);
    if (!f) {
        if (impl_->reported.insert(regular).second)
            Log::debug("Fonts: cannot open " + regular + ": " + TTF_GetError() + "; its texts are not drawn");
    } else if (styled.empty()) {
        // No separate face: let SDL_ttf embolden or slant the regular one.
        TTF_SetFontStyle(f, (int(style) & 1 ? TTF_STYLE_BOLD : 0) | (int(style) & 2 ? TTF_STYLE_ITALIC : 0));
    }
    impl_->fonts[key] = f;
    return f;
}

float FontLibrary::measure(const std::string& line, const std::string& face, int pixelSize, TextStyle style) {
    if (line.empty()) return 0;
    std::string key = face + '/' + std::to_string(pixelSize) + '/' + std::to_string(int(style)) + '/' + line;
    auto it = impl_->widths.find(key);
    if (it != impl_->widths.end()) return it->second;
    auto* f = static_cast<TTF_Font*>(font(face, pixelSize, style));
    int w = 0, h = 0;
    if (f && TTF_SizeUTF8(f, line.c_str(), &w, &h) != 0) w = 0;
    if (impl_->widths.size() > 20000) impl_->widths.clear();
    impl_->widths[key] = float(w);
    return float(w);
}

TextBlock FontLibrary::layout(const std::string& source, const std::string& face, int pixelSize, TextStyle style,
                              float wrapWidth, float boxWidth, float boxHeight, int hAlign, int vAlign,
                              float lineSpacing) {
    LayoutKey key{source, face, pixelSize, int(style), wrapWidth, boxWidth, boxHeight, hAlign, vAlign, lineSpacing};
    auto cached = impl_->layouts.find(key);
    if (cached != impl_->layouts.end()) return cached->second;

    TextBlock block;
    auto* f = static_cast<TTF_Font*>(font(face, pixelSize, style));
    block.lineHeight = (f ? float(TTF_FontLineSkip(f)) : float(pixelSize)) * (lineSpacing > 0 ? lineSpacing : 1.f);
    std::vector<TextLine> lines;
    auto width = [&](const std::string& s) { return measure(s, face, pixelSize, style); };

    // A tab is four spaces wide; other control characters have no glyph and are left out.
    std::string clean;
    clean.reserve(source.size());
    for (char ch : source) {
        if (ch == '\t')
            clean += "    ";
        else if (ch == '\n' || (static_cast<unsigned char>(ch) >= 0x20 && ch != 0x7f))
            clean += ch;
    }
    const std::string& text = clean;

    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string paragraph = text.substr(start, end - start);
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
        if (wrapWidth <= 0 || width(paragraph) <= wrapWidth) {
            lines.push_back({paragraph, 0, 0, width(paragraph)});
        } else {
            // Greedy: as many words as fit; a word wider than the box is cut between characters.
            std::string current;
            size_t i = 0;
            while (i < paragraph.size()) {
                size_t wordEnd = paragraph.find(' ', i);
                if (wordEnd == std::string::npos) wordEnd = paragraph.size();
                std::string word = paragraph.substr(i, wordEnd - i);
                std::string candidate = current.empty() ? word : current + ' ' + word;
                if (width(candidate) <= wrapWidth) {
                    current = std::move(candidate);
                } else if (!current.empty() && width(word) <= wrapWidth) {
                    lines.push_back({current, 0, 0, width(current)});
                    current = word;
                } else {
                    // The word alone is wider than the box: cut it between code points.
                    if (!current.empty()) lines.push_back({current, 0, 0, width(current)});
                    std::string piece;
                    for (size_t c = 0; c < word.size();) {
                        size_t n = codePointLength(word, c);
                        std::string next = piece + word.substr(c, n);
                        if (!piece.empty() && width(next) > wrapWidth) {
                            lines.push_back({piece, 0, 0, width(piece)});
                            piece = word.substr(c, n);
                        } else {
                            piece = std::move(next);
                        }
                        c += n;
                    }
                    current = std::move(piece);
                }
                i = wordEnd + 1;
            }
            lines.push_back({current, 0, 0, width(current)});
        }
        if (end == text.size()) break;
        start = end + 1;
    }

    block.height = block.lineHeight * float(lines.size());
    float top = vAlign == 0 ? 0 : vAlign == 1 ? (boxHeight - block.height) / 2 : boxHeight - block.height;
    for (size_t i = 0; i < lines.size(); ++i) {
        TextLine& l = lines[i];
        l.x = hAlign == 0 ? 0 : hAlign == 1 ? (boxWidth - l.width) / 2 : boxWidth - l.width;
        l.y = top + block.lineHeight * float(i);
    }
    block.lines = std::move(lines);
    if (impl_->layouts.size() > 4000) impl_->layouts.clear();
    impl_->layouts.emplace(std::move(key), block);
    return block;
}

}  // namespace cb
