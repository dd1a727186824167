#include "platform/backends/desktop/TextLayout.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#if defined(__linux__)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif
#include <filesystem>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/text/BidiText.h"

#ifndef COURSEBOOK_DEFAULT_FONT
// Applies only when the build does not define a path of its own.
#define COURSEBOOK_DEFAULT_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
#endif

namespace cb {

namespace {

// What a layout depends on. A new parameter that changes the result of layout() must become a
// member here, or two different layouts would share one entry. The defaulted comparison takes in a
// new member by itself; the hash below does not.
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
        // Each step works on the result of the one before, so the order of the fields counts and
        // swapping boxW and boxH normally gives another hash. A collision costs only time, because
        // operator== decides.
        auto mix = [&](size_t v) { x ^= v + 0x9e3779b97f4a7c15ull + (x << 6) + (x >> 2); };
        mix(size_t(k.size));
        mix(size_t(k.style));
        mix(std::hash<float>()(k.wrap));
        mix(std::hash<float>()(k.boxW));
        mix(std::hash<float>()(k.boxH));
        // Alignments from 0 to 2 give nine distinct numbers this way: h = 1, v = 2 is 5 and h = 2,
        // v = 1 is 7.
        mix(size_t(k.h * 3 + k.v));
        mix(std::hash<float>()(k.spacing));
        return x;
    }
};

// Lengths of the UTF-8 code points of s (a broken byte counts as one).
size_t codePointLength(const std::string& s, size_t at) {
    unsigned char c = static_cast<unsigned char>(s[at]);
    // The top bits of the lead byte tell the length: 0xE2 >> 4 is 0xe, so three bytes. A stray
    // continuation byte matches no case and counts as one, so a caller stepping by the result
    // moves on.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 1;
    // A sequence cut off by the end of the string is shortened: a three-byte lead at 4 in a string
    // of 5 bytes gives 1. This needs at to be below s.size().
    if (at + n > s.size()) n = s.size() - at;
    return n;
}

// The bold/oblique face beside the regular one (DejaVuSans.ttf -> DejaVuSans-Bold.ttf).
std::string styledFace(const std::string& regular, TextStyle style) {
    // Indexed by the TextStyle value, so the order has to follow the enum.
    static const char* suffix[] = {"", "-Bold", "-Oblique", "-BoldOblique"};
    if (style == TextStyle::Normal) return regular;
    std::filesystem::path p(regular);
    auto candidate = p.parent_path() / (p.stem().string() + suffix[int(style)] + p.extension().string());
    std::error_code ec;
    // An empty result tells font() that there is no such file and the style must be made from the
    // regular face. With the error_code, exists() reports a failure as false instead of throwing.
    return std::filesystem::exists(candidate, ec) ? candidate.string() : "";
}

// The code points of s with the byte offset where each begins (and the end).
void codePoints(const std::string& s, std::vector<UChar32>& cps, std::vector<size_t>& offsets) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(s.data());
    int32_t i = 0;
    const int32_t n = int32_t(s.size());
    while (i < n) {
        offsets.push_back(size_t(i));
        UChar32 c;
        // U8_NEXT moves i past the sequence and gives a negative value for a malformed one, which
        // is then treated as U+FFFD.
        U8_NEXT(bytes, i, n, c);
        cps.push_back(c < 0 ? 0xFFFD : c);
    }
    // This extra entry makes offsets one longer than cps, so offsets[i + 1] - offsets[i] is the
    // byte length of the last character too.
    offsets.push_back(s.size());
}

// Characters that take the face of the text around them: spaces, marks that combine with the
// letter before them, and invisible format characters (joiners, direction marks).
bool followsNeighbours(UChar32 c) {
    // ASCII punctuation is neutral like the space, so a full stop after an Arabic word keeps that
    // word's face instead of starting a new piece.
    if (c < 0x80) return !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
    int8_t type = u_charType(c);
    return type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK || type == U_FORMAT_CHAR ||
           type == U_SPACE_SEPARATOR || type == U_COMBINING_SPACING_MARK;
}

TextLine plainLine(const std::string& text, float width) {
    TextLine l;
    l.text = text;
    l.width = width;
    return l;
}

}  // namespace

std::string stripRichText(const std::string& text) {
    if (text.find('<') == std::string::npos) return text;
    static const char* names[] = {"b", "i", "size", "color", "material"};
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '<') {
            // In "a < b <b>x" the first "<" pairs with the ">" of <b>. The text between is no
            // known name, so just that one "<" is copied, and the scan goes on until it meets <b>
            // itself.
            size_t close = text.find('>', i);
            if (close != std::string::npos) {
                std::string tag = text.substr(i + 1, close - i - 1);
                if (!tag.empty() && tag[0] == '/') tag.erase(0, 1);
                size_t eq = tag.find('=');
                std::string name = tag.substr(0, eq);
                bool known = false;
                // A closing tag has lost its slash by now. A tag with "=" also needs a value:
                // <size=20> is dropped, <size=> stays in the text.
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

using FontKey = std::tuple<std::string, int, int>;  // face file, pixel size, style

// Face files mapped into memory, each once for every size opened of it: FreeType reading a
// face through a file does a seek and a read for each glyph it loads. Mapped for as long as
// the program runs, since fonts opened of them may live as long.
class FaceFiles {
public:
    ~FaceFiles() {
#if defined(__linux__)
        for (auto& [path, file] : files_)
            if (file.data) munmap(file.data, file.size);
#endif
    }
    // A font read from the mapped file, or from the file itself when it cannot be mapped.
    // The caller holds the lock under which faces are opened.
    TTF_Font* open(const std::string& path, int pixelSize) {
        auto [it, added] = files_.try_emplace(path);
        if (added) it->second = map(path);
        const File& file = it->second;
        if (!file.data) return TTF_OpenFont(path.c_str(), pixelSize);
        SDL_RWops* rw = SDL_RWFromConstMem(file.data, int(file.size));
        return rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
    }

private:
    struct File {
        void* data = nullptr;
        size_t size = 0;
    };
    static File map(const std::string& path) {
        File file;
#if defined(__linux__)
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return file;
        struct stat st{};
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && st.st_size < (1LL << 31)) {
            void* data = mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (data != MAP_FAILED) file = {data, size_t(st.st_size)};
        }
        ::close(fd);
#else
        (void)path;  // read through the file
#endif
        return file;
    }
    std::map<std::string, File> files_;
};
FaceFiles faceFiles;

// Opens a font of the key; the caller holds the lock under which FreeType faces are opened
// and closed (FreeType allows no two at once on one library).
TTF_Font* openFont(const FontKey& key) {
    const auto& [regular, pixelSize, style] = key;
    std::string styled = styledFace(regular, TextStyle(style));
    TTF_Font* f = faceFiles.open(styled.empty() ? regular : styled, pixelSize);
    if (f && styled.empty()) {
        // No separate face: let SDL_ttf embolden or slant the regular one.
        TTF_SetFontStyle(f, (style & 1 ? TTF_STYLE_BOLD : 0) | (style & 2 ? TTF_STYLE_ITALIC : 0));
    }
    return f;
}

// Fonts opened ahead on a thread of their own. A font object is used by one thread at a time:
// the warmer's until it is handed over in `done`, the main thread's after.
struct FontWarmer {
    std::mutex mutex;  // guards all below, and every FreeType face opened or closed
    std::condition_variable wake;
    std::deque<FontKey> queue;
    std::set<FontKey> asked;
    std::optional<FontKey> busy;
    bool unwanted = false;  // the main thread opened the busy one itself
    std::map<FontKey, TTF_Font*> done;
    std::thread thread;
    bool stop = false;
    int count = 0;

    void run() {
#if defined(__linux__)
        // A frame being drawn comes first. Not the idle class: the drawing thread may wait for
        // the lock this thread holds while it opens a face, which must not wait for an idle core.
        setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), 10);
#endif
        // The glyphs of plain Latin text: what most labels are drawn with.
        std::string latin;
        for (char c = 32; c < 127; ++c) latin += c;
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wake.wait(lock, [&] { return stop || !queue.empty(); });
            if (stop) return;
            FontKey key = queue.front();
            queue.pop_front();
            busy = key;
            TTF_Font* f = openFont(key);
            lock.unlock();
            if (f) SDL_FreeSurface(TTF_RenderUTF8_Blended(f, latin.c_str(), SDL_Color{255, 255, 255, 255}));
            lock.lock();
            busy.reset();
            if (f && unwanted)
                TTF_CloseFont(f);
            else if (f)
                done[key] = f;  // a font that cannot be opened is left to font(), which says so
            unwanted = false;
        }
    }
    // Stops the thread and closes what it prepared; it may be started again.
    void shutDown() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stop = true;
        }
        wake.notify_all();
        if (thread.joinable()) thread.join();
        std::lock_guard<std::mutex> lock(mutex);
        for (auto& [key, f] : done) TTF_CloseFont(f);
        done.clear();
        queue.clear();
        asked.clear();
        stop = false;
    }
};

struct FontLibrary::Impl {
    std::map<FontKey, TTF_Font*> fonts;
    FontWarmer warmer;
    // Faces already logged as not opening, whatever the size or style.
    std::set<std::string> reported;
    std::unordered_map<LayoutKey, TextBlock, LayoutKeyHash> layouts;
    std::unordered_map<std::string, float> widths;  // "size/style/text" -> width
    std::unordered_map<std::string, std::vector<TextRun>> runs;  // "dir/size/style/face/text"
    std::unordered_map<uint32_t, std::string> fallbacks;       // code point -> face ("" = none)
    bool fontconfigStarted = false;
};

FontLibrary& FontLibrary::instance() {
    static FontLibrary library;
    return library;
}

// A failed start is only logged. font() then returns null, and layout() still works, with line
// widths of 0.
FontLibrary::FontLibrary() : impl_(std::make_unique<Impl>()), path_(COURSEBOOK_DEFAULT_FONT) {
    if (!TTF_WasInit() && TTF_Init() != 0) Log::debug(std::string("Fonts: cannot start SDL_ttf: ") + TTF_GetError());
}

FontLibrary::~FontLibrary() {
    impl_->warmer.shutDown();
    std::lock_guard<std::mutex> lock(impl_->warmer.mutex);
    for (auto& [key, f] : impl_->fonts)
        if (f) TTF_CloseFont(f);
    // FcInit's configuration is ours to finish: it holds blocks nothing else frees.
    if (impl_->fontconfigStarted) FcFini();
}

void FontLibrary::setDefaultFace(std::string path) {
    if (path == path_) return;
    impl_->warmer.shutDown();
    {
        std::lock_guard<std::mutex> lock(impl_->warmer.mutex);
        for (auto& [key, f] : impl_->fonts)
            if (f) TTF_CloseFont(f);
    }
    impl_->fonts.clear();
    impl_->layouts.clear();
    impl_->widths.clear();
    impl_->runs.clear();
    path_ = std::move(path);
}

void* FontLibrary::font(const std::string& face, int pixelSize, TextStyle style) {
    pixelSize = std::max(1, pixelSize);
    const std::string& regular = face.empty() ? path_ : face;
    auto key = std::make_tuple(regular, pixelSize, int(style));
    auto it = impl_->fonts.find(key);
    if (it != impl_->fonts.end()) return it->second;
    TTF_Font* f = nullptr;
    {
        FontWarmer& w = impl_->warmer;
        std::lock_guard<std::mutex> lock(w.mutex);
        if (auto d = w.done.find(key); d != w.done.end()) {
            f = d->second;
            w.done.erase(d);
        } else {
            // Not waited for when it is being prepared right now: the frame needs it now, and
            // the spare copy is closed when it is ready.
            w.queue.erase(std::remove(w.queue.begin(), w.queue.end(), key), w.queue.end());
            if (w.busy && *w.busy == key) w.unwanted = true;
            f = openFont(key);
        }
    }
    if (!f && impl_->reported.insert(regular).second)
        Log::debug("Fonts: cannot open " + regular + ": " + TTF_GetError() + "; its texts are not drawn");
    impl_->fonts[key] = f;
    return f;
}

void FontLibrary::warm(const std::string& face, int pixelSize, TextStyle style) {
    pixelSize = std::max(1, pixelSize);
    FontKey key{face.empty() ? path_ : face, pixelSize, int(style)};
    if (impl_->fonts.count(key)) return;
    FontWarmer& w = impl_->warmer;
    std::lock_guard<std::mutex> lock(w.mutex);
    if (w.count >= kMaxWarmed || !w.asked.insert(key).second) return;
    ++w.count;
    w.queue.push_back(std::move(key));
    if (!w.thread.joinable()) w.thread = std::thread([&w] { w.run(); });
    w.wake.notify_one();
}

// Takes the width from the runs when the line is drawn in runs, so that shaping and fallback faces
// count; otherwise the string is measured in one piece. A missing font gives 0, and that is cached
// too.
float FontLibrary::measure(const std::string& line, const std::string& face, int pixelSize, TextStyle style) {
    if (line.empty()) return 0;
    std::string key = face + '/' + std::to_string(pixelSize) + '/' + std::to_string(int(style)) + '/' + line;
    auto it = impl_->widths.find(key);
    if (it != impl_->widths.end()) return it->second;
    auto* f = static_cast<TTF_Font*>(font(face, pixelSize, style));
    int w = 0, h = 0;
    std::vector<TextRun> shaped = f ? runs(line, BidiText::isRightToLeft(line), face, pixelSize, style)
                                    : std::vector<TextRun>{};
    if (!shaped.empty()) {
        // The runs lie side by side from 0, so the right edge of the last one is the width: x 35
        // and width 5 give 40.
        w = int(std::lround(shaped.back().x + shaped.back().width));
    } else if (f && TTF_SizeUTF8(f, line.c_str(), &w, &h) != 0) {
        w = 0;
    }
    // At its limit the cache is emptied whole. Widths are returned by value, so nothing a caller
    // holds is lost.
    if (impl_->widths.size() > 20000) impl_->widths.clear();
    impl_->widths[key] = float(w);
    return float(w);
}

// Accepts null, so runs() can call it without asking whether the piece's font opened.
void FontLibrary::plain(void* font) {
    auto* f = static_cast<TTF_Font*>(font);
    if (!f) return;
    TTF_SetFontDirection(f, TTF_DIRECTION_LTR);
    TTF_SetFontScriptName(f, "Zzzz");  // unknown: what a font starts with
}

// The settings stay on the shared font and would affect plain lines measured or drawn with it
// until plain() resets them. The run's own face goes before the line's.
void* FontLibrary::shapedFont(const TextRun& run, const std::string& face, int pixelSize, TextStyle style) {
    auto* f = static_cast<TTF_Font*>(font(run.face.empty() ? face : run.face, pixelSize, style));
    if (!f) return nullptr;
    TTF_SetFontDirection(f, run.rtl ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    // A script name that is not four characters long, or that SDL_ttf refuses, becomes the unknown
    // script, so the script of an earlier run does not linger.
    if (run.script.size() != 4 || TTF_SetFontScriptName(f, run.script.c_str()) != 0) TTF_SetFontScriptName(f, "Zzzz");
    return f;
}

// Goes through fontconfig's fonts in order of their likeness to a scalable sans-serif and takes
// the first that has the character and a file with an accepted extension.
std::string FontLibrary::fallbackFace(uint32_t codePoint) {
    auto known = impl_->fallbacks.find(codePoint);
    if (known != impl_->fallbacks.end()) return known->second;
    std::string found;
    // Started by the first character that needs a fallback. After a failed start the next uncached
    // character tries again.
    if (!impl_->fontconfigStarted) impl_->fontconfigStarted = FcInit() == FcTrue;
    if (impl_->fontconfigStarted) {
        FcPattern* pattern = FcPatternCreate();
        FcCharSet* wanted = FcCharSetCreate();
        FcCharSetAddChar(wanted, codePoint);
        FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcFontSet* set = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
        for (int i = 0; set && i < set->nfont && found.empty(); ++i) {
            FcCharSet* has = nullptr;
            FcChar8* file = nullptr;
            if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &has) != FcResultMatch || !has) continue;
            // The sort orders the fonts but does not leave out those without the character, hence
            // this check.
            if (!FcCharSetHasChar(has, codePoint)) continue;
            if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch || !file) continue;
            // The string belongs to the font set, so it is copied before the set is destroyed.
            std::string path(reinterpret_cast<const char*>(file));
            std::string ext = std::filesystem::path(path).extension().string();
            if (ext == ".ttf" || ext == ".otf" || ext == ".ttc" || ext == ".TTF" || ext == ".OTF") found = path;
        }
        if (set) FcFontSetDestroy(set);
        FcCharSetDestroy(wanted);
        FcPatternDestroy(pattern);
    }
    if (impl_->fallbacks.size() > 20000) impl_->fallbacks.clear();
    // An empty result is kept too, which spares a new search for a character that no face has.
    impl_->fallbacks[codePoint] = found;
    return found;
}

// Chooses a face per character, lets neutral characters join their neighbours, cuts the visual
// runs from BidiText where the face changes, then measures the pieces and sets them side by side.
// An empty result means the line can go out in one piece, and is also what a font that did not
// open gives.
std::vector<TextRun> FontLibrary::runs(const std::string& line, bool rtlParagraph, const std::string& face,
                                       int pixelSize, TextStyle style) {
    if (line.empty()) return {};
    // Plain ASCII read left to right is one piece, as it always was.
    if (!rtlParagraph &&
        std::all_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return {};
    // The direction is part of the key because the same text can be ordered differently in a
    // right-to-left paragraph. The NUL keeps face and line apart, since a path cannot contain one.
    std::string key = std::string(rtlParagraph ? "R/" : "L/") + std::to_string(pixelSize) + '/' +
                      std::to_string(int(style)) + '/' + face + '\0' + line;
    auto cached = impl_->runs.find(key);
    if (cached != impl_->runs.end()) return cached->second;

    std::vector<TextRun> out;
    auto* base = static_cast<TTF_Font*>(font(face, pixelSize, style));
    if (!base) return out;
    std::vector<UChar32> cps;
    std::vector<size_t> offsets;
    codePoints(line, cps, offsets);
    // The face of each character: the line's own unless it lacks the glyph and another has it.
    std::vector<std::string> faceOf(cps.size());
    bool covered = true;
    // A character that no face has keeps an empty faceOf entry and leaves covered true: it stays
    // with the line's own font and does not by itself force the line into runs.
    for (size_t i = 0; i < cps.size(); ++i) {
        if (followsNeighbours(cps[i]) || TTF_GlyphIsProvided32(base, Uint32(cps[i]))) continue;
        faceOf[i] = fallbackFace(uint32_t(cps[i]));
        if (!faceOf[i].empty()) covered = false;
    }
    if (covered && !BidiText::needsShaping(line)) {
        impl_->runs.emplace(std::move(key), out);
        return out;
    }
    // Neutral characters take the face of the character before them (at the start, after).
    size_t lead = 0;
    while (lead < cps.size() && followsNeighbours(cps[lead])) ++lead;
    // Going upwards means faceOf[i - 1] is already settled, so several marks in a row take the
    // same face. For "(" before a Hebrew letter lead is 1 and the bracket takes the letter's face.
    // A line of neutral characters alone keeps "".
    for (size_t i = 0; i < cps.size(); ++i)
        if (followsNeighbours(cps[i])) faceOf[i] = i < lead ? (lead < cps.size() ? faceOf[lead] : "") : faceOf[i - 1];

    const int baseAscent = TTF_FontAscent(base);
    for (const BidiText::Run& r : BidiText::visualRuns(line, rtlParagraph)) {
        // The run's pieces by face, in reading order, then in drawing order.
        std::vector<TextRun> pieces;
        // r.begin is a byte offset; this finds the index of the character starting there. The
        // closing entry of offsets is left out because no character belongs to it.
        size_t i = size_t(std::lower_bound(offsets.begin(), offsets.end() - 1, r.begin) - offsets.begin());
        for (; i < cps.size() && offsets[i] < r.end; ++i) {
            if (pieces.empty() || pieces.back().face != faceOf[i]) {
                TextRun piece;
                piece.rtl = r.rtl();
                piece.script = r.script;
                piece.face = faceOf[i];
                pieces.push_back(std::move(piece));
            }
            pieces.back().text += line.substr(offsets[i], offsets[i + 1] - offsets[i]);
        }
        // Of a right-to-left run the piece read first stands furthest right. The text inside a
        // piece is not turned, because the shaper does that.
        if (r.rtl()) std::reverse(pieces.begin(), pieces.end());
        for (TextRun& piece : pieces) {
            auto* f = static_cast<TTF_Font*>(shapedFont(piece, face, pixelSize, style));
            int w = 0, h = 0;
            if (f && TTF_SizeUTF8(f, piece.text.c_str(), &w, &h) != 0) w = 0;
            // A font's baseline lies its ascent below the top. With 30 for the line's face and 34
            // for this one the piece starts at -4, and the baselines meet.
            if (f) piece.y = float(baseAscent - TTF_FontAscent(f));
            // Reset at once, as the next piece or measurement may use this same font object.
            plain(f);
            piece.width = float(w);
            out.push_back(std::move(piece));
        }
    }
    float x = 0;
    // Widths of 10, 25 and 5 give x of 0, 10 and 35.
    for (TextRun& run : out) {
        run.x = x;
        x += run.width;
    }
    if (impl_->runs.size() > 8000) impl_->runs.clear();
    impl_->runs.emplace(std::move(key), out);
    return out;
}

// Lines are broken in reading order by measured width first; only finished lines are split into
// runs and aligned. With a wrapWidth of 0 or less a paragraph stays one line.
TextBlock FontLibrary::layout(const std::string& source, const std::string& face, int pixelSize, TextStyle style,
                              float wrapWidth, float boxWidth, float boxHeight, int hAlign, int vAlign,
                              float lineSpacing) {
    LayoutKey key{source, face, pixelSize, int(style), wrapWidth, boxWidth, boxHeight, hAlign, vAlign, lineSpacing};
    auto cached = impl_->layouts.find(key);
    if (cached != impl_->layouts.end()) return cached->second;

    TextBlock block;
    auto* f = static_cast<TTF_Font*>(font(face, pixelSize, style));
    // Without a font the pixel size stands in, so the block still has a height. A lineSpacing of 0
    // or less counts as 1.
    block.lineHeight = (f ? float(TTF_FontLineSkip(f)) : float(pixelSize)) * (lineSpacing > 0 ? lineSpacing : 1.f);
    std::vector<TextLine> lines;
    // Breaking measures the same strings repeatedly, which the cache in measure() makes cheap.
    auto width = [&](const std::string& s) { return measure(s, face, pixelSize, style); };

    // A tab is four spaces wide; other control characters have no glyph and are left out.
    std::string clean;
    clean.reserve(source.size());
    // The cast matters where char is signed: the bytes of UTF-8 sequences would be negative there,
    // fail the comparison with 0x20 and be lost.
    for (char ch : source) {
        if (ch == '\t')
            clean += "    ";
        else if (ch == '\n' || (static_cast<unsigned char>(ch) >= 0x20 && ch != 0x7f))
            clean += ch;
    }
    const std::string& text = clean;

    size_t start = 0;
    // The <= gives an empty text one empty line and keeps the line after a final newline: "a\n"
    // makes two lines.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string paragraph = text.substr(start, end - start);
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
        const size_t paragraphFirstLine = lines.size();
        if (wrapWidth <= 0 || width(paragraph) <= wrapWidth) {
            lines.push_back(plainLine(paragraph, width(paragraph)));
        } else if (BidiText::needsShaping(paragraph)) {
            // Right-to-left and complex scripts break where their rules allow (Thai has no
            // spaces), in reading order; a piece wider than the box is cut between characters.
            auto trimmed = [](std::string s) {
                while (!s.empty() && s.back() == ' ') s.pop_back();
                return s;
            };
            std::string current;
            for (const std::string& piece : BidiText::lineSegments(paragraph)) {
                // Widths are taken without trailing spaces, so a space at the end of a line does
                // not force a break. current itself keeps them, because they are needed once
                // another piece follows.
                std::string candidate = current + piece;
                if (width(trimmed(candidate)) <= wrapWidth) {
                    current = std::move(candidate);
                } else if (!current.empty() && width(trimmed(piece)) <= wrapWidth) {
                    lines.push_back(plainLine(trimmed(current), width(trimmed(current))));
                    current = piece;
                } else {
                    if (!current.empty()) lines.push_back(plainLine(trimmed(current), width(trimmed(current))));
                    std::string part;
                    // The first grapheme is taken even when it is wider than the box; without the
                    // test for an empty part, an empty line would be stored before it. The
                    // remainder becomes current, so the next segment may still join it.
                    for (const std::string& g : BidiText::graphemes(piece)) {
                        std::string next = part + g;
                        if (!part.empty() && width(trimmed(next)) > wrapWidth) {
                            lines.push_back(plainLine(trimmed(part), width(trimmed(part))));
                            part = g;
                        } else {
                            part = std::move(next);
                        }
                    }
                    current = std::move(part);
                }
            }
            lines.push_back(plainLine(trimmed(current), width(trimmed(current))));
        } else {
            // Greedy: as many words as fit; a word wider than the box is cut between characters.
            std::string current;
            size_t i = 0;
            while (i < paragraph.size()) {
                size_t wordEnd = paragraph.find(' ', i);
                if (wordEnd == std::string::npos) wordEnd = paragraph.size();
                std::string word = paragraph.substr(i, wordEnd - i);
                // With room for five equally wide characters, "aa bb cc" grows to "aa bb"; "cc" no
                // longer fits, so that line is stored and "cc" starts the next. Two spaces between
                // words yield an empty word, which puts the second space back.
                std::string candidate = current.empty() ? word : current + ' ' + word;
                if (width(candidate) <= wrapWidth) {
                    current = std::move(candidate);
                } else if (!current.empty() && width(word) <= wrapWidth) {
                    lines.push_back(plainLine(current, width(current)));
                    current = word;
                } else {
                    // The word alone is wider than the box: cut it between code points.
                    if (!current.empty()) lines.push_back(plainLine(current, width(current)));
                    std::string piece;
                    for (size_t c = 0; c < word.size();) {
                        // Whole code points are moved, so a cut does not fall inside a UTF-8
                        // sequence.
                        size_t n = codePointLength(word, c);
                        std::string next = piece + word.substr(c, n);
                        if (!piece.empty() && width(next) > wrapWidth) {
                            lines.push_back(plainLine(piece, width(piece)));
                            piece = word.substr(c, n);
                        } else {
                            piece = std::move(next);
                        }
                        c += n;
                    }
                    // The end of the cut word stays open, so the next word can follow it on the
                    // same line.
                    current = std::move(piece);
                }
                i = wordEnd + 1;
            }
            lines.push_back(plainLine(current, width(current)));
        }
        // The first strong character decides the paragraph's direction; each line is then put
        // in its visual order on its own (lines are broken in reading order first).
        if (BidiText::needsShaping(paragraph)) {
            const bool rtl = BidiText::isRightToLeft(paragraph);
            for (size_t i = paragraphFirstLine; i < lines.size(); ++i) lines[i].rtl = rtl;
        }
        for (size_t i = paragraphFirstLine; i < lines.size(); ++i) {
            TextLine& l = lines[i];
            // measure() judged the direction from the line alone, while here the paragraph's
            // direction applies. The width is therefore taken again from the runs that will be
            // drawn, before alignment uses it.
            l.runs = runs(l.text, l.rtl, face, pixelSize, style);
            if (!l.runs.empty()) l.width = l.runs.back().x + l.runs.back().width;
        }
        if (end == text.size()) break;
        start = end + 1;
    }

    block.height = block.lineHeight * float(lines.size());
    // A block taller than its box gets a negative top: a height of 30 in a box of 20 starts at -5
    // when centred and at -10 when aligned to the bottom.
    float top = vAlign == 0 ? 0 : vAlign == 1 ? (boxHeight - block.height) / 2 : boxHeight - block.height;
    for (size_t i = 0; i < lines.size(); ++i) {
        TextLine& l = lines[i];
        // A right-to-left paragraph starts at the right: its start alignment is the right edge.
        const int align = hAlign == 0 && l.rtl ? 2 : hAlign;
        // A line of 40 in a box of 100 lands at 30 when centred and at 60 when aligned right. One
        // wider than the box gets a negative x in both cases.
        l.x = align == 0 ? 0 : align == 1 ? (boxWidth - l.width) / 2 : boxWidth - l.width;
        l.y = top + block.lineHeight * float(i);
    }
    block.lines = std::move(lines);
    if (impl_->layouts.size() > 4000) impl_->layouts.clear();
    impl_->layouts.emplace(std::move(key), block);
    return block;
}

}  // namespace cb
