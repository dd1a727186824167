#include "platform/backends/desktop/Renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/backends/desktop/SoftwareBlend.h"
#include "platform/backends/desktop/TextLayout.h"
#include "platform/text/BidiText.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/device/Screen.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Outline.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/Text.h"
#include "platform/ui/UICircle.h"
#include "platform/ui/UILine.h"

namespace cb {

namespace {

// Text runs not drawn for this many frames are let go.
constexpr uint64_t kTextIdleFrames = 120;

Uint8 toByte(float v) { return Uint8(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

SDL_Color toSdlColor(Color c) { return {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)}; }

bool nearly(float a, float b) { return std::abs(a - b) < 1e-4f; }

struct TextKey {
    std::string text;
    std::string face;
    int size;
    int style;
    bool operator==(const TextKey&) const = default;
};
struct TextKeyHash {
    size_t operator()(const TextKey& k) const {
        return std::hash<std::string>()(k.text) ^ (std::hash<std::string>()(k.face) << 1) ^
               (size_t(k.size) * 1000003u) ^ (size_t(k.style) << 20);
    }
};

TextStyle toTextStyle(FontStyle s) {
    switch (s) {
        case FontStyle::Bold: return TextStyle::Bold;
        case FontStyle::Italic: return TextStyle::Italic;
        case FontStyle::BoldAndItalic: return TextStyle::BoldAndItalic;
        default: return TextStyle::Normal;
    }
}

}  // namespace

namespace {

// Buffers for scaled copies, allocated and first written on a thread of their own: the first
// writes to new memory fault its pages in, which costs several times the stretch itself, and
// would land on the frame that first shows a picture. Until its buffer is there a picture is
// stretched into a buffer kept for that, each frame.
class BufferMaker {
public:
    ~BufferMaker() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }
    // A buffer of `bytes` made ahead, or null (it is then asked for, once).
    std::unique_ptr<uint8_t[]> take(size_t bytes) {
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto it = ready_.begin(); it != ready_.end(); ++it)
            if (it->first == bytes) {
                std::unique_ptr<uint8_t[]> b = std::move(it->second);
                ready_.erase(it);
                return b;
            }
        if (std::find(queue_.begin(), queue_.end(), bytes) == queue_.end() && queue_.size() < kMaxAsked) {
            queue_.push_back(bytes);
            if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
            wake_.notify_one();
        }
        return nullptr;
    }

private:
    static constexpr size_t kMaxAsked = 8, kMaxReady = 4;
    void run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
            if (stop_) return;
            const size_t bytes = queue_.front();
            lock.unlock();
            std::unique_ptr<uint8_t[]> b(new (std::nothrow) uint8_t[bytes]);
            if (b) {
                volatile uint8_t* touch = b.get();
                for (size_t i = 0; i < bytes; i += 4096) touch[i] = 0;
            }
            lock.lock();
            queue_.pop_front();
            if (!b) continue;
            // Buffers nobody took (the picture went) make room for new ones.
            if (ready_.size() >= kMaxReady) ready_.pop_front();
            ready_.emplace_back(bytes, std::move(b));
        }
    }
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<size_t> queue_;
    std::deque<std::pair<size_t, std::unique_ptr<uint8_t[]>>> ready_;
    std::thread thread_;
    bool stop_ = false;
};

}  // namespace

struct Renderer::Impl {
    SDL_Renderer* target = nullptr;
    // Software targets own their surface and renderer.
    SDL_Surface* surface = nullptr;
    bool owned = false;
    int width = 0, height = 0;
    int maxTextureWidth = 0, maxTextureHeight = 0;
    // Pixel formats textures are made in (UNKNOWN = as the source comes). Software targets
    // are ARGB8888, for which SDL has fast blitters with colour and alpha modulation (it falls
    // back to its slow per-pixel blitter for an ABGR8888 target); pictures match the target and
    // text runs keep the other channel order, so each copy takes the same blitter, with the
    // same arithmetic, as on the former ABGR8888 target: the pixels are identical.
    Uint32 pictureFormat = SDL_PIXELFORMAT_UNKNOWN, textFormat = SDL_PIXELFORMAT_UNKNOWN;
    uint64_t frame = 0;
    Stats stats;

    struct CachedTexture {
        std::weak_ptr<Texture> owner;
        uint64_t version = 0;
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;      // of the device texture
        int srcWidth = 0, srcHeight = 0;  // of the picture (larger when it was scaled down)
        bool opaque = false;              // every pixel has alpha 255
        bool refused = false;             // past the picture limits: no device texture
        // The picture's shape in white with its alpha, for outlines; made when first asked for.
        SDL_Texture* silhouette = nullptr;
        uint64_t silhouetteVersion = 0;
        // Software renderers: copies of a part of the picture at the size it is drawn, made
        // once, so that a picture drawn smaller than it is is not scaled again every frame.
        struct Scaled {
            SDL_Rect source{0, 0, 0, 0};
            int width = 0, height = 0;
            SDL_Surface* pixels = nullptr;   // in the pictures' format
            SDL_Texture* texture = nullptr;  // made from it for a target other than our own surface
            uint64_t lastUsed = 0;
            std::unique_ptr<uint8_t[]> buffer;  // the pixels `pixels` borrows, when it borrows
        };
        std::vector<Scaled> scaled;
        // Software renderers: the silhouette's own pixels (white with the picture's alpha), as a
        // picture and as a surface, and its scaled copies, so outlines are scaled once too.
        Texture silhouetteSource;
        SDL_Surface* silhouettePixels = nullptr;
        uint64_t silhouettePixelsVersion = 0;
        std::vector<Scaled> silhouetteScaled;
        static void releaseOne(Scaled& s) {
            if (s.texture) SDL_DestroyTexture(s.texture);
            if (s.pixels) SDL_FreeSurface(s.pixels);
            s.texture = nullptr;
            s.pixels = nullptr;
            s.buffer.reset();
        }
        void releaseScaled() {
            for (Scaled& s : scaled) releaseOne(s);
            scaled.clear();
            for (Scaled& s : silhouetteScaled) releaseOne(s);
            silhouetteScaled.clear();
        }
        void releaseSilhouettePixels() {
            if (silhouettePixels) SDL_FreeSurface(silhouettePixels);  // before the pixels it borrows
            silhouettePixels = nullptr;
            silhouetteSource = Texture();
            for (Scaled& s : silhouetteScaled) releaseOne(s);
            silhouetteScaled.clear();
        }
        void release() {
            if (texture) SDL_DestroyTexture(texture);
            if (silhouette) SDL_DestroyTexture(silhouette);
            texture = silhouette = nullptr;
            releaseSilhouettePixels();
            releaseScaled();
        }
    };
    std::unordered_map<const Texture*, CachedTexture> textures;
    // Sizes a picture is kept at besides its own (a picture shown in two places, or one that
    // changes size during a fade or a layout change).
    static constexpr size_t kScaledCopies = 3;
    // Software renderers scale on the processor: pictures drawn smaller are kept at that size.
    bool scaledCopies = false;

    // A picture is drawn in one of these ways: a texture (part of it), plain colour, or nothing.
    struct CachedText;
    struct Paint {
        SDL_Texture* texture = nullptr;  // null with `entry` set: the picture is made on demand
        // Source rectangle in texture pixels, rows from the top.
        SDL_FRect source{0, 0, 0, 0};
        int textureWidth = 0, textureHeight = 0;
        bool opaque = false;  // the texture has no transparent pixel
        SDL_Rect ink{0, 0, -1, -1};  // the texels that are not fully transparent (w < 0: all)
        Color color;
        // A picture's cache entry (not for text runs); with `silhouette`, `picture` is the
        // entry's silhouette and `texture` its device texture.
        CachedTexture* entry = nullptr;
        const Texture* picture = nullptr;
        bool silhouette = false;
        // A text run (its texture made on demand on our own surface).
        CachedText* text = nullptr;
        // The texture's pixels in memory, when kept (software targets).
        SDL_Surface* pixels = nullptr;
    };

    struct CachedText {
        SDL_Texture* texture = nullptr;
        SDL_Surface* pixels = nullptr;  // software targets: the run's pixels, blended directly
        int width = 0, height = 0;
        SDL_Rect ink{0, 0, 0, 0};  // the glyphs' texels; the rest is fully transparent
        uint64_t lastUsed = 0;
    };
    std::unordered_map<TextKey, CachedText, TextKeyHash> texts;
    std::unordered_set<std::string> reportedTexts;
    // Font names of labels and the face file each stands for ("" = the default).
    std::unordered_map<std::string, std::string> faces;

    // The current clip in SDL pixels (top-down); none = the whole target.
    bool clipping = false;
    SDL_Rect clip{0, 0, 0, 0};
    // While outlines are drawn: the pixels their graphic will cover next (none = draw whole).
    const SDL_Rect* hole = nullptr;
    bool clearPending = false;
    // Opaque fills of our own surface not written yet, none overlapping another: a later
    // opaque drawing may cover some of one (a panel over the background), and that part is
    // then never written. Each is written before anything else is drawn over it.
    struct PendingFill {
        SDL_Rect rect;  // in pixels, inside the clip it was drawn under
        SDL_Color color;
    };
    std::vector<PendingFill> pendingFills, splitFills;
    static constexpr size_t kMaxPendingFills = 64;
    BufferMaker buffers;
    // Text labels of focused input fields get a caret.
    std::unordered_set<const Text*> caretLabels;

    ~Impl() {
        if (stretchView) SDL_FreeSurface(stretchView);
        for (auto& [k, t] : textures) t.release();
        for (auto& [k, t] : texts) {
            if (t.texture) SDL_DestroyTexture(t.texture);
            if (t.pixels) SDL_FreeSurface(t.pixels);
        }
        if (owned) {
            if (target) SDL_DestroyRenderer(target);
            if (surface) SDL_FreeSurface(surface);
        }
    }

    void readLimits() {
        SDL_RendererInfo info{};
        if (SDL_GetRendererInfo(target, &info) == 0) {
            maxTextureWidth = info.max_texture_width;
            maxTextureHeight = info.max_texture_height;
        }
        if (maxTextureWidth <= 0) maxTextureWidth = 16384;
        if (maxTextureHeight <= 0) maxTextureHeight = 16384;
    }

    // The one place where engine positions (origin bottom left) become SDL's (top left).
    // Positions a rounding error short of a whole pixel are that pixel: the canvas scale is
    // rarely exact in floats, and SDL's software drawing truncates, so an edge meant to lie on
    // the screen's border (1440 reference pixels at 1920) would end a pixel early.
    static float snapped(float v) {
        const float whole = std::round(v);
        return std::fabs(v - whole) < 1e-3f ? whole : v;
    }
    SDL_FPoint toSdl(Vec2 p) const { return {snapped(p.x), snapped(float(height) - p.y)}; }

    // ---- device textures ----

    // The picture's cache entry with its device texture, made or brought up to date. With
    // `lazy`, a new or changed picture gets its entry (size, opacity) but the device texture is
    // left for fullTexture() to make, since a picture drawn smaller needs only a scaled copy.
    // Null (and *out null) when it cannot be drawn.
    SDL_Texture* deviceTexture(const std::shared_ptr<Texture>& tex, CachedTexture** out, bool lazy = false) {
        *out = nullptr;
        if (!tex || tex->width <= 0 || tex->height <= 0 ||
            tex->pixels.size() < size_t(tex->width) * size_t(tex->height) * 4)
            return nullptr;
        auto it = textures.find(tex.get());
        if (it != textures.end() && (it->second.owner.expired() || it->second.owner.lock() != tex)) {
            it->second.release();
            textures.erase(it);
            it = textures.end();
        }
        if (it != textures.end() && it->second.version == tex->version) {
            if (!lazy && !it->second.texture && !it->second.refused) return fullTexture(*tex, it->second, out);
            *out = it->second.refused ? nullptr : &it->second;
            return it->second.texture;  // null when refused below, or not made yet
        }
        // SDL's surfaces and blits index their bytes with int: a picture of more than 2^31
        // bytes crashes the scaled copy. Decoded pictures never pass the limits; one made in
        // code that does is not drawn (one line per picture and version).
        if (std::string problem = pictureSizeProblem(tex->width, tex->height); !problem.empty()) {
            const bool told = it != textures.end() && it->second.refused;
            if (it != textures.end()) it->second.release();
            CachedTexture& c = textures[tex.get()];
            c.owner = tex;
            c.version = tex->version;
            c.refused = true;
            if (!told)
                Log::debug("Renderer: cannot draw " + (tex->path.empty() ? std::string("a picture") : tex->path) + ": " +
                       problem);
            return nullptr;
        }
        if (it != textures.end()) it->second.releaseScaled();  // of the former pixels
        if (lazy && (it == textures.end() || !it->second.texture)) {
            CachedTexture& c = textures[tex.get()];
            c.release();
            c.owner = tex;
            c.version = tex->version;
            c.refused = false;
            c.width = c.srcWidth = tex->width;
            c.height = c.srcHeight = tex->height;
            c.opaque = isOpaque(*tex);
            *out = &c;
            return nullptr;
        }
        return makeDeviceTexture(tex, it, out);
    }

    static bool isOpaque(const Texture& tex) {
        if (tex.opaqueVersion && *tex.opaqueVersion == tex.version) return true;
        return allOpaque(tex.pixels.data(), tex.pixels.size() / 4);
    }

    // The device texture of an entry made lazily.
    SDL_Texture* fullTexture(const Texture& tex, CachedTexture& c, CachedTexture** out) {
        auto it = textures.find(&tex);
        std::shared_ptr<Texture> owner = c.owner.lock();
        if (it == textures.end() || !owner) return nullptr;
        return makeDeviceTexture(owner, it, out);
    }

    SDL_Texture* makeDeviceTexture(const std::shared_ptr<Texture>& tex,
                                   std::unordered_map<const Texture*, CachedTexture>::iterator it, CachedTexture** out) {
        *out = nullptr;
        // A picture larger than the device allows is scaled down to fit.
        int w = tex->width, h = tex->height;
        float shrink = std::min({1.f, float(maxTextureWidth) / float(w), float(maxTextureHeight) / float(h)});
        int dw = std::max(1, int(float(w) * shrink)), dh = std::max(1, int(float(h) * shrink));
        SDL_Surface* upload = uploadSurface(tex->pixels.data(), w, h, dw, dh);
        if (!upload) return nullptr;
        SDL_Texture* device = nullptr;
        if (it != textures.end() && it->second.texture && it->second.width == dw && it->second.height == dh) {
            // Same size (a video's next frame): update in place.
            device = it->second.texture;
            SDL_UpdateTexture(device, nullptr, upload->pixels, upload->pitch);
        } else {
            // An entry made lazily for these very pixels keeps its scaled copies and opacity.
            const bool lazyEntry = it != textures.end() && !it->second.texture && !it->second.refused &&
                                   it->second.version == tex->version && it->second.owner.lock() == tex;
            if (it != textures.end() && !lazyEntry) {
                it->second.release();
                textures.erase(it);
            }
            device = SDL_CreateTextureFromSurface(target, upload);
            if (device) {
                SDL_SetTextureBlendMode(device, SDL_BLENDMODE_BLEND);
                SDL_SetTextureScaleMode(device, SDL_ScaleModeLinear);
            }
        }
        SDL_FreeSurface(upload);
        if (!device) return nullptr;
        CachedTexture& c = textures[tex.get()];
        const bool known = !c.texture && !c.refused && c.version == tex->version && c.owner.lock() == tex &&
                           c.srcWidth == w && c.srcHeight == h;
        c.owner = tex;
        c.version = tex->version;
        c.texture = device;
        c.refused = false;
        c.width = dw;
        c.height = dh;
        c.srcWidth = w;
        c.srcHeight = h;
        if (!known) c.opaque = isOpaque(*tex);
        *out = &c;
        return device;
    }

    // The part `source` of a picture at w x h, as a device texture in the picture's format,
    // kept with the picture. The stretch is the one SDL makes when it scales a copy (linear,
    // into the copy's format, then copied 1:1 with the copy's blending), so the pixels drawn
    // are the same. Null when it cannot be made.
    CachedTexture::Scaled* scaledCopy(const Texture& tex, CachedTexture& c, const SDL_Rect& source, int w, int h,
                                      bool silhouette = false) {
        std::vector<CachedTexture::Scaled>& copies = silhouette ? c.silhouetteScaled : c.scaled;
        for (auto& s : copies)
            if (s.width == w && s.height == h && s.source.x == source.x && s.source.y == source.y &&
                s.source.w == source.w && s.source.h == source.h) {
                s.lastUsed = frame;
                return &s;
            }
        if (source.x < 0 || source.y < 0 || source.w <= 0 || source.h <= 0 || source.x + source.w > tex.width ||
            source.y + source.h > tex.height || w > 65535 || h > 65535)
            return nullptr;
        // For the ARGB8888 target the copy is stretched, red and blue changing places on the way,
        // straight into a buffer of ours (SDL would clear it first); on our own surface, one
        // made ahead.
        const bool inPlace = pictureFormat == SDL_PIXELFORMAT_ARGB8888;
        std::unique_ptr<uint8_t[]> buffer;
        if (inPlace && surface) {
            // Nothing is asked for ahead on a renderer's first frame: a screenshot has no second.
            if (frame > 1) buffer = buffers.take(size_t(w) * 4 * size_t(h));
            if (!buffer) return nullptr;
        }
        SDL_Surface* whole = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(tex.pixels.data()), tex.width,
                                                                tex.height, 32, tex.width * 4, SDL_PIXELFORMAT_RGBA32);
        SDL_Surface* part = inPlace ? nullptr : SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_Surface* kept = nullptr;
        SDL_Texture* device = nullptr;
        if (whole && inPlace) {
            const int pitch = w * 4;
            if (!buffer) buffer.reset(new (std::nothrow) uint8_t[size_t(pitch) * size_t(h)]);
            if (buffer) {
                stretchLinearRows(whole, source, buffer.get(), pitch, w, h, 0, h, true);
                kept = SDL_CreateRGBSurfaceWithFormatFrom(buffer.get(), w, h, 32, pitch, SDL_PIXELFORMAT_ARGB8888);
            }
        } else if (whole && part) {
            SDL_Rect from = source, to{0, 0, w, h};
            if (SDL_SoftStretchLinear(whole, &from, part, &to) == 0) {
                if (pictureFormat != SDL_PIXELFORMAT_UNKNOWN && pictureFormat != part->format->format) {
                    kept = SDL_ConvertSurfaceFormat(part, pictureFormat, 0);
                } else {
                    kept = part;
                }
            }
        }
        if (part && part != kept) SDL_FreeSurface(part);
        if (whole) SDL_FreeSurface(whole);
        if (!kept) return nullptr;
        if (!surface) {
            device = SDL_CreateTextureFromSurface(target, kept);
            if (!device) {
                SDL_FreeSurface(kept);
                return nullptr;
            }
            SDL_SetTextureBlendMode(device, SDL_BLENDMODE_BLEND);
        }
        if (copies.size() >= kScaledCopies) {
            auto oldest = std::min_element(copies.begin(), copies.end(),
                                           [](const auto& a, const auto& b) { return a.lastUsed < b.lastUsed; });
            CachedTexture::releaseOne(*oldest);
            copies.erase(oldest);
        }
        copies.push_back({source, w, h, kept, device, frame, std::move(buffer)});
        return &copies.back();
    }

    // A part of a picture drawn larger than the window, stretched to w x h as SDL does for
    // every such copy (the whole stretch, then cut to the target when copied), into a buffer kept
    // for the next one (SDL makes a new one each time), and only the rows that land on the
    // target at row `top`. Valid until the next call; null when it cannot be made.
    std::unique_ptr<uint8_t[]> stretchBuffer;
    size_t stretchCapacity = 0;
    SDL_Surface* stretchView = nullptr;
    SDL_Surface* stretchedForNow(const Texture& tex, const SDL_Rect& source, int w, int h, int top) {
        if (pictureFormat != SDL_PIXELFORMAT_ARGB8888 || source.x < 0 || source.y < 0 || source.w <= 0 ||
            source.h <= 0 || source.x + source.w > tex.width || source.y + source.h > tex.height || w > 65535 ||
            h > 65535)
            return nullptr;
        const size_t pitch = size_t(w) * 4, bytes = pitch * size_t(h);
        if (bytes > stretchCapacity) {
            stretchBuffer.reset(new (std::nothrow) uint8_t[bytes]);
            stretchCapacity = stretchBuffer ? bytes : 0;
            if (!stretchBuffer) return nullptr;
        }
        SDL_Rect bounds{0, 0, width, height}, area = drawable(), visible;
        if (!SDL_IntersectRect(&bounds, &area, &visible)) return nullptr;
        const int y0 = std::clamp(visible.y - top, 0, h), y1 = std::clamp(visible.y + visible.h - top, 0, h);
        if (y0 >= y1) return nullptr;
        SDL_Surface* whole = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(tex.pixels.data()), tex.width,
                                                                tex.height, 32, tex.width * 4, SDL_PIXELFORMAT_RGBA32);
        if (!whole) return nullptr;
        stretchLinearRows(whole, source, stretchBuffer.get(), int(pitch), w, h, y0, y1, true);
        SDL_FreeSurface(whole);
        if (stretchView) SDL_FreeSurface(stretchView);
        stretchView =
            SDL_CreateRGBSurfaceWithFormatFrom(stretchBuffer.get(), w, h, 32, int(pitch), SDL_PIXELFORMAT_ARGB8888);
        return stretchView;
    }

    // A 1:1 copy onto our own surface, as the software renderer makes it from a texture of
    // these pixels: SDL's blit for the same flags, or the same arithmetic where SDL takes its
    // per-pixel loops (modulated colour or alpha with blending; text runs blended plainly).
    // False when this is not such a copy; the caller then draws through the renderer.
    bool copyDirect(SDL_Surface* src, SDL_Rect from, SDL_FRect fdst, SDL_Color c, SDL_BlendMode mode) {
        if (!surface || !src) return false;
        SDL_Rect to{int(fdst.x), int(fdst.y), int(fdst.w), int(fdst.h)};
        if (to.w != from.w || to.h != from.h) return false;
        const SDL_Rect area = drawable();
        SDL_Rect bounds{0, 0, width, height}, visible, seen;
        if (!SDL_IntersectRect(&area, &bounds, &visible) || !SDL_IntersectRect(&to, &visible, &seen)) return true;
        from.x += seen.x - to.x;
        from.y += seen.y - to.y;
        from.w = seen.w;
        from.h = seen.h;
        const bool modulated = (c.r & c.g & c.b) != 0xFF || c.a != 0xFF;
        const Uint32 f = src->format->format;
        const bool plainCopy =
            mode == SDL_BLENDMODE_NONE && !modulated && f == surface->format->format && !SDL_HasColorKey(src);
        // An unblended copy leaves nothing of the clear or of earlier fills to see under it.
        if (plainCopy) {
            clearAround(seen);
            coverFills(seen);
        }
        clearNow(&seen);
        SDL_RenderFlush(target);
        if (mode == SDL_BLENDMODE_BLEND && modulated && surface->format->format == SDL_PIXELFORMAT_ARGB8888 &&
            (f == SDL_PIXELFORMAT_ARGB8888 || f == SDL_PIXELFORMAT_ABGR8888)) {
            blendModulated(src, from, surface, seen, c);
            return true;
        }
        if (plainCopy) {
            // What SDL's blit does for an unblended copy between equal formats: the rows as they are.
            for (int y = 0; y < seen.h; ++y)
                std::memcpy(static_cast<uint8_t*>(surface->pixels) + size_t(seen.y + y) * size_t(surface->pitch) +
                                size_t(seen.x) * 4,
                            static_cast<const uint8_t*>(src->pixels) + size_t(from.y + y) * size_t(src->pitch) +
                                size_t(from.x) * 4,
                            size_t(seen.w) * 4);
            return true;
        }
        if (mode == SDL_BLENDMODE_BLEND && !modulated && surface->format->format == SDL_PIXELFORMAT_ARGB8888 &&
            f == SDL_PIXELFORMAT_ABGR8888) {
            blendPlain(src, from, surface, seen);
            return true;
        }
        SDL_SetSurfaceColorMod(src, c.r, c.g, c.b);
        SDL_SetSurfaceAlphaMod(src, c.a);
        SDL_SetSurfaceBlendMode(src, mode);
        SDL_SetClipRect(surface, &seen);
        SDL_BlitSurface(src, &from, surface, &seen);
        SDL_SetClipRect(surface, nullptr);
        return true;
    }

    // RGBA32 pixels of w x h as a surface of dw x dh in the format textures are made in
    // (scaled down when the sizes differ). It may borrow the pixels, so it is used and freed
    // before they change. Null when SDL cannot make it.
    SDL_Surface* uploadSurface(const uint8_t* rgba, int w, int h, int dw, int dh) const {
        SDL_Surface* upload =
            SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
        if (!upload) return nullptr;
        if (dw != w || dh != h) {
            SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, dw, dh, 32, SDL_PIXELFORMAT_RGBA32);
            SDL_SetSurfaceBlendMode(upload, SDL_BLENDMODE_NONE);
            if (scaled) SDL_BlitScaled(upload, nullptr, scaled, nullptr);
            SDL_FreeSurface(upload);
            upload = scaled;
        }
        if (upload && pictureFormat != SDL_PIXELFORMAT_UNKNOWN && upload->format->format != pictureFormat) {
            SDL_Surface* converted = pictureFormat == SDL_PIXELFORMAT_ARGB8888 && upload->format->format == SDL_PIXELFORMAT_RGBA32
                                         ? toArgb8888(upload)
                                         : SDL_ConvertSurfaceFormat(upload, pictureFormat, 0);
            SDL_FreeSurface(upload);
            upload = converted;
        }
        return upload;
    }

    // The silhouette's pixels kept in memory for our own surface (made once per version).
    bool silhouetteOf(const Texture& tex, CachedTexture& c) {
        if (c.silhouettePixels && c.silhouettePixelsVersion == c.version) return true;
        c.releaseSilhouettePixels();
        if (pictureFormat != SDL_PIXELFORMAT_ARGB8888) return false;
        // White with the picture's alpha: the same bytes in RGBA and in ARGB order, so one buffer
        // is both the picture scaled copies are made from and the surface drawn from.
        const size_t n = size_t(tex.width) * size_t(tex.height);
        std::vector<uint8_t> white(n * 4);
        for (size_t i = 0; i < n; ++i) {
            white[i * 4] = white[i * 4 + 1] = white[i * 4 + 2] = 255;
            white[i * 4 + 3] = tex.pixels[i * 4 + 3];
        }
        c.silhouetteSource = Texture(tex.width, tex.height, std::move(white));
        c.silhouettePixels = SDL_CreateRGBSurfaceWithFormatFrom(c.silhouetteSource.pixels.data(), tex.width, tex.height,
                                                                32, tex.width * 4, SDL_PIXELFORMAT_ARGB8888);
        if (!c.silhouettePixels) {
            c.silhouetteSource = Texture();
            return false;
        }
        c.silhouettePixelsVersion = c.version;
        return true;
    }

    // The device texture of a paint, made now if it was left for later. Null when it cannot be.
    SDL_Texture* textureOf(const Paint& p) {
        if (p.texture) return p.texture;
        if (p.text) {
            if (!p.text->texture && p.text->pixels) {
                p.text->texture = SDL_CreateTextureFromSurface(target, p.text->pixels);
                if (p.text->texture) SDL_SetTextureBlendMode(p.text->texture, SDL_BLENDMODE_BLEND);
            }
            return p.text->texture;
        }
        if (!p.entry) return nullptr;
        if (p.silhouette) {
            std::shared_ptr<Texture> owner = p.entry->owner.lock();
            return owner ? silhouetteTexture(owner, *p.entry) : nullptr;
        }
        CachedTexture* entry = nullptr;
        return fullTexture(*p.picture, *p.entry, &entry);
    }

    // The silhouette of a picture drawn as a device texture: white with the picture's alpha,
    // so the colour it is drawn in is the colour that shows.
    SDL_Texture* silhouetteTexture(const std::shared_ptr<Texture>& tex, CachedTexture& c) {
        if (c.silhouette && c.silhouetteVersion == c.version) return c.silhouette;
        if (c.silhouette) SDL_DestroyTexture(c.silhouette);
        c.silhouette = nullptr;
        std::vector<uint8_t> white(tex->pixels.begin(), tex->pixels.begin() + ptrdiff_t(tex->width) * tex->height * 4);
        for (size_t i = 0; i < white.size(); i += 4) white[i] = white[i + 1] = white[i + 2] = 255;
        SDL_Surface* upload = uploadSurface(white.data(), tex->width, tex->height, c.width, c.height);
        if (!upload) return nullptr;
        c.silhouette = SDL_CreateTextureFromSurface(target, upload);
        SDL_FreeSurface(upload);
        if (!c.silhouette) return nullptr;
        SDL_SetTextureBlendMode(c.silhouette, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(c.silhouette, SDL_ScaleModeLinear);
        c.silhouetteVersion = c.version;
        return c.silhouette;
    }

    // Device textures of pictures that are gone, and text runs not drawn for a while.
    void collect() {
        for (auto it = textures.begin(); it != textures.end();) {
            if (it->second.owner.expired()) {
                it->second.release();
                it = textures.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = texts.begin(); it != texts.end();) {
            if (frame - it->second.lastUsed > kTextIdleFrames) {
                if (it->second.texture) SDL_DestroyTexture(it->second.texture);
                if (it->second.pixels) SDL_FreeSurface(it->second.pixels);
                it = texts.erase(it);
            } else {
                ++it;
            }
        }
    }

    // ---- drawing ----

    void applyClip() {
        if (clipping)
            SDL_RenderSetClipRect(target, &clip);
        else
            SDL_RenderSetClipRect(target, nullptr);
    }

    // The screen bounds (SDL pixels) of a local rectangle under m, rounded outwards.
    SDL_Rect screenBounds(const Affine2& m, const Rect& r) const {
        Vec2 corners[4] = {m.apply({r.x, r.y}), m.apply({r.x, r.y + r.height}),
                           m.apply({r.x + r.width, r.y + r.height}), m.apply({r.x + r.width, r.y})};
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        for (Vec2 c : corners) {
            SDL_FPoint p = toSdl(c);
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
        // Clamp far outside values so the integers stay sane.
        auto clampI = [](float v) { return int(std::clamp(v, -1e7f, 1e7f)); };
        int ix0 = clampI(std::floor(x0)), iy0 = clampI(std::floor(y0));
        int ix1 = clampI(std::ceil(x1)), iy1 = clampI(std::ceil(y1));
        return {ix0, iy0, std::max(0, ix1 - ix0), std::max(0, iy1 - iy0)};
    }

    // The area that can be drawn on now, in SDL pixels.
    SDL_Rect drawable() const { return clipping ? clip : SDL_Rect{0, 0, width, height}; }

    // Draws a local rectangle under m with a paint. Axis-aligned rectangles take SDL's fast
    // paths; anything rotated or mirrored goes through triangles.
    void drawQuad(const Affine2& m, const Rect& r, const Paint& paint) {
        if (paint.color.a <= 0.f || r.width == 0 || r.height == 0) return;
        SDL_Color c = toSdlColor(paint.color);
        if (c.a == 0) return;
        ++stats.quads;
        bool axisAligned = nearly(m.b, 0) && nearly(m.c, 0) && m.a > 0 && m.d > 0;
        if (axisAligned) {
            SDL_FPoint tl = toSdl(m.apply({r.x, r.y + r.height}));
            SDL_FPoint br = toSdl(m.apply({r.x + r.width, r.y}));
            SDL_FRect dst{tl.x, tl.y, br.x - tl.x, br.y - tl.y};
            if (dst.w <= 0 || dst.h <= 0) return;
            if (!paint.texture && !paint.entry && !paint.text) {
                drawFill(dst, c);
                return;
            }
            drawTexture(dst, paint, c);
            return;
        }
        if ((paint.entry || paint.text) && !paint.texture) {
            Paint whole = paint;
            whole.texture = textureOf(paint);
            if (!whole.texture) return;
            drawGeometry(m, r, whole, c);
            return;
        }
        drawGeometry(m, r, paint, c);
    }

    // Cuts a rectangle to what can be seen: huge elements cost nothing.
    bool visiblePart(SDL_FRect dst, SDL_FRect& cut) const {
        SDL_Rect area = drawable();
        float x0 = std::max(dst.x, float(area.x)), y0 = std::max(dst.y, float(area.y));
        float x1 = std::min(dst.x + dst.w, float(area.x + area.w)), y1 = std::min(dst.y + dst.h, float(area.y + area.h));
        if (x1 <= x0 || y1 <= y0) return false;
        cut = {x0, y0, x1 - x0, y1 - y0};
        return true;
    }

    // The pixels SDL's software renderer fills for a float rectangle: position and size
    // truncated, at least one pixel.
    static SDL_Rect softwarePixels(const SDL_FRect& f) {
        return {int(f.x), int(f.y), std::max(int(f.w), 1), std::max(int(f.h), 1)};
    }

    // Every pixel a drawing of the float rectangle f may touch, with a pixel to spare.
    static SDL_Rect touchedBy(const SDL_FRect& f) {
        auto clampI = [](float v) { return int(std::clamp(v, -1e7f, 1e7f)); };
        const int x0 = clampI(std::floor(f.x)) - 1, y0 = clampI(std::floor(f.y)) - 1;
        const int x1 = clampI(std::ceil(f.x + f.w)) + 1, y1 = clampI(std::ceil(f.y + f.h)) + 1;
        return {x0, y0, x1 - x0, y1 - y0};
    }

    // The parts of r outside in (which lies inside r): above, below, left and right of it.
    static std::array<SDL_Rect, 4> around(const SDL_Rect& r, const SDL_Rect& in) {
        return {SDL_Rect{r.x, r.y, r.w, in.y - r.y},
                {r.x, in.y + in.h, r.w, r.y + r.h - in.y - in.h},
                {r.x, in.y, in.x - r.x, in.h},
                {in.x + in.w, in.y, r.x + r.w - in.x - in.w, in.h}};
    }

    // The held-back fills that `area` touches (all of them for none) are written now.
    void writeFills(const SDL_Rect* area = nullptr) {
        size_t kept = 0;
        for (const PendingFill& f : pendingFills) {
            if (!area || SDL_HasIntersection(&f.rect, area))
                fillDirect(f.rect, f.color, false);
            else
                pendingFills[kept++] = f;
        }
        pendingFills.resize(kept);
    }

    // `covered` is drawn over opaquely next: what the held-back fills have under it is never
    // seen, so they are cut around it.
    void coverFills(const SDL_Rect& covered) {
        splitFills.clear();
        for (const PendingFill& f : pendingFills) {
            SDL_Rect in;
            if (!SDL_IntersectRect(&f.rect, &covered, &in)) {
                splitFills.push_back(f);
                continue;
            }
            for (const SDL_Rect& part : around(f.rect, in))
                if (part.w > 0 && part.h > 0) splitFills.push_back({part, f.color});
        }
        pendingFills.swap(splitFills);
    }

    // The part of px on our own surface (and inside the clip when `clipped`); false for none.
    bool partOnSurface(const SDL_Rect& px, bool clipped, SDL_Rect& seen) const {
        SDL_Rect bounds{0, 0, std::min(width, surface->w), std::min(height, surface->h)}, area = drawable(),
                 visible = bounds;
        if (clipped && !SDL_IntersectRect(&area, &bounds, &visible)) return false;
        return SDL_IntersectRect(&px, &visible, &seen);
    }

    // Our own surface, 32 bits a pixel: fills are written into it directly.
    bool fillsDirectly() const { return surface && surface->format->BytesPerPixel == 4; }

    // An opaque fill on our own surface held back until something is drawn over it; false
    // where it has to be drawn now.
    bool deferFill(SDL_Rect px, SDL_Color c) {
        if (!fillsDirectly() || c.a != 255 || hole || clearPending) return false;
        SDL_Rect seen;
        if (!partOnSurface(px, true, seen)) return true;
        coverFills(seen);
        pendingFills.push_back({seen, c});
        if (pendingFills.size() > kMaxPendingFills) writeFills();
        return true;
    }

    // Before any other drawing (inside `touches`; none = anywhere): the fills held back
    // under it, and the clear when it is still to come. Software targets are cleared just
    // before the first drawing, and only around it when that drawing is opaque (clearAround).
    void clearNow(const SDL_Rect* touches = nullptr) {
        writeFills(touches);
        if (!clearPending) return;
        clearPending = false;
        if (fillDirect({0, 0, width, height}, {0, 0, 0, 255}, false)) return;
        SDL_SetRenderDrawBlendMode(target, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(target, 0, 0, 0, 255);
        SDL_RenderClear(target);
    }

    // An opaque fill of our own surface with the pixels SDL's fill writes (inside the clip, or
    // all of it for a clear), by ordinary stores: SDL streams a large fill past the cache, and
    // the frame's next drawing then reads a whole screen back from memory.
    bool fillDirect(SDL_Rect px, SDL_Color c, bool clipped) {
        if (!fillsDirectly() || c.a != 255) return false;
        SDL_Rect seen;
        if (!partOnSurface(px, clipped, seen)) return true;
        SDL_RenderFlush(target);
        const Uint32 value = SDL_MapRGBA(surface->format, c.r, c.g, c.b, c.a);
        fillPixels(surface, seen, value);
        return true;
    }

    // The pending clear of our own surface, for a first drawing that replaces the pixels of
    // `covered` outright: only the rest is cleared (a background a pixel short of the edge
    // would otherwise cost a whole second screen of writes).
    void clearAround(SDL_Rect covered) {
        if (!clearPending || !fillsDirectly()) return;
        const SDL_Rect bounds{0, 0, width, height};
        SDL_Rect in;
        if (!partOnSurface(covered, true, in)) return;
        for (const SDL_Rect& part : around(bounds, in))
            if (part.w > 0 && part.h > 0 && !fillDirect(part, {0, 0, 0, 255}, false)) return;
        clearPending = false;
    }

    void drawFill(SDL_FRect dst, SDL_Color c) {
        SDL_FRect cut;
        if (!visiblePart(dst, cut)) return;
        const SDL_Rect px = softwarePixels(cut);
        if (clearPending && c.a == 255 && !hole) clearAround(px);
        if (deferFill(px, c)) return;
        clearNow(&px);
        // Opaque colour needs no blending, which in software is several times faster.
        SDL_SetRenderDrawBlendMode(target, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(target, c.r, c.g, c.b, c.a);
        SDL_Rect in;
        if (!surface || !hole || !SDL_IntersectRect(&px, hole, &in)) {
            if (!fillDirect(px, c, true)) SDL_RenderFillRectF(target, &cut);
            return;
        }
        // Only what the graphic drawn next leaves showing.
        for (const SDL_Rect& part : around(px, in))
            if (part.w > 0 && part.h > 0 && !fillDirect(part, c, true)) SDL_RenderFillRect(target, &part);
    }

    // The pixels a graphic replaces outright when drawn: a plain opaque colour on a software
    // target, axis-aligned. Outlines under it need not be blended there.
    bool opaqueCover(const Graphic& g, const Element& e, const Affine2& m, SDL_Rect& out) const {
        auto* img = dynamic_cast<const Image*>(&g);
        if (!surface || !img || (img->sprite && img->sprite->texture) || img->type == Image::Type::Filled) return false;
        if (toSdlColor(g.renderColor()).a != 255) return false;
        if (!(nearly(m.b, 0) && nearly(m.c, 0) && m.a > 0 && m.d > 0)) return false;
        Rect r = e.localRect();
        if (r.width == 0 || r.height == 0) return false;
        SDL_FPoint tl = toSdl(m.apply({r.x, r.y + r.height}));
        SDL_FPoint br = toSdl(m.apply({r.x + r.width, r.y}));
        SDL_FRect dst{tl.x, tl.y, br.x - tl.x, br.y - tl.y}, cut;
        if (dst.w <= 0 || dst.h <= 0 || !visiblePart(dst, cut)) return false;
        out = softwarePixels(cut);
        return true;
    }

    void drawTexture(SDL_FRect dst, const Paint& paint, SDL_Color c) {
        SDL_FRect src = paint.source;
        if (src.w <= 0 || src.h <= 0) return;
        // Only the visible part of a huge element is drawn. The source is cut at whole texels
        // and the destination follows it exactly, so nothing shifts.
        SDL_Rect area = drawable();
        float sx = src.w / dst.w, sy = src.h / dst.h;
        float vx0 = std::max(dst.x, float(area.x)), vy0 = std::max(dst.y, float(area.y));
        float vx1 = std::min(dst.x + dst.w, float(area.x + area.w)), vy1 = std::min(dst.y + dst.h, float(area.y + area.h));
        if (vx1 <= vx0 || vy1 <= vy0) return;
        float u0 = std::floor(src.x + (vx0 - dst.x) * sx), v0 = std::floor(src.y + (vy0 - dst.y) * sy);
        float u1 = std::ceil(src.x + (vx1 - dst.x) * sx), v1 = std::ceil(src.y + (vy1 - dst.y) * sy);
        u0 = std::max(u0, std::floor(src.x));
        v0 = std::max(v0, std::floor(src.y));
        u1 = std::min(u1, std::ceil(src.x + src.w));
        v1 = std::min(v1, std::ceil(src.y + src.h));
        if (u1 <= u0 || v1 <= v0) return;
        SDL_Rect isrc{int(u0), int(v0), int(u1 - u0), int(v1 - v0)};
        SDL_FRect fdst{dst.x + (u0 - src.x) / sx, dst.y + (v0 - src.y) / sy, (u1 - u0) / sx, (v1 - v0) / sy};
        // A 1:1 software copy leaves the pixels under fully transparent texels as they are, so
        // only the inked part is copied, at the pixels SDL would put it (positions truncated).
        if (surface && paint.ink.w >= 0) {
            SDL_Rect px{int(fdst.x), int(fdst.y), int(fdst.w), int(fdst.h)}, inked;
            if (px.w == isrc.w && px.h == isrc.h) {
                if (!SDL_IntersectRect(&isrc, &paint.ink, &inked)) return;
                fdst = {float(px.x + inked.x - isrc.x), float(px.y + inked.y - isrc.y), float(inked.w), float(inked.h)};
                isrc = inked;
            }
        }
        const SDL_BlendMode mode = paint.opaque && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
        if (paint.silhouette && mode == SDL_BLENDMODE_NONE && surface && fdst.w >= 1 && fdst.h >= 1 &&
            fdst.x >= area.x && fdst.y >= area.y && fdst.x + fdst.w <= float(area.x + area.w) &&
            fdst.y + fdst.h <= float(area.y + area.h)) {
            // The silhouette of an opaque picture, unblended, is its colour over the whole
            // rectangle: a fill gives the same pixels as the modulated copy, far sooner.
            drawFill(fdst, c);
            return;
        }
        SDL_Texture* texture = paint.texture;
        SDL_Surface* pixels = paint.pixels;
        if (paint.entry && scaledCopies) {
            // SDL copies to the pixels of the destination truncated; when that size is not the
            // source's it scales. A picture drawn no larger than the window is scaled once and
            // kept; larger ones (a mask over the whole board) are cut to what shows, as above.
            const int pw = int(fdst.w), ph = int(fdst.h);
            const CachedTexture& e = *paint.entry;
            // Until a kept copy's buffer is made, it is stretched for this frame only too.
            bool kept = false;
            if (pw > 0 && ph > 0 && (pw != isrc.w || ph != isrc.h) && pw <= width && ph <= height &&
                e.width == e.srcWidth && e.height == e.srcHeight) {
                if (auto* part = scaledCopy(*paint.picture, *paint.entry, isrc, pw, ph, paint.silhouette)) {
                    texture = part->texture;
                    pixels = part->pixels;
                    isrc = {0, 0, pw, ph};
                    kept = true;
                }
            }
            if (!kept && surface && pw > 0 && ph > 0 && (pw != isrc.w || ph != isrc.h) && e.width == e.srcWidth &&
                e.height == e.srcHeight && int64_t(pw) * ph <= 4 * int64_t(width) * height) {
                if (SDL_Surface* part = stretchedForNow(*paint.picture, isrc, pw, ph, int(fdst.y))) {
                    pixels = part;
                    isrc = {0, 0, pw, ph};
                }
            }
        }
        if (surface && pixels && copyDirect(pixels, isrc, fdst, c, mode)) return;
        const SDL_Rect touched = touchedBy(fdst);
        clearNow(&touched);
        if (!texture && !(texture = textureOf(paint))) return;
        SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(texture, c.a);
        SDL_SetTextureBlendMode(texture, mode);
        SDL_RenderCopyF(target, texture, &isrc, &fdst);
    }

    void drawGeometry(const Affine2& m, const Rect& r, const Paint& paint, SDL_Color c) {
        Vec2 corners[4] = {{r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}, {r.x, r.y}};
        float tw = paint.texture ? float(paint.textureWidth) : 1.f, th = paint.texture ? float(paint.textureHeight) : 1.f;
        const SDL_FRect& s = paint.source;
        SDL_FPoint uv[4] = {{s.x / tw, s.y / th},
                            {(s.x + s.w) / tw, s.y / th},
                            {(s.x + s.w) / tw, (s.y + s.h) / th},
                            {s.x / tw, (s.y + s.h) / th}};
        SDL_Vertex v[4];
        for (int i = 0; i < 4; ++i) {
            v[i].position = toSdl(m.apply(corners[i]));
            v[i].color = c;
            v[i].tex_coord = paint.texture ? uv[i] : SDL_FPoint{0, 0};
        }
        // A mirrored rectangle goes out corner by corner in screen order: SDL's software
        // renderer turns two triangles that form a rectangle into a copy, and reads the
        // texture coordinates wrongly when the corners come in another order.
        if (nearly(m.b, 0) && nearly(m.c, 0)) {
            SDL_Vertex sorted[4];
            auto pick = [&](auto better) {
                int best = 0;
                for (int i = 1; i < 4; ++i)
                    if (better(v[i].position, v[best].position)) best = i;
                return v[best];
            };
            sorted[0] = pick([](SDL_FPoint a, SDL_FPoint b) { return a.x + a.y < b.x + b.y; });  // top left
            sorted[1] = pick([](SDL_FPoint a, SDL_FPoint b) { return a.x - a.y > b.x - b.y; });  // top right
            sorted[2] = pick([](SDL_FPoint a, SDL_FPoint b) { return a.x + a.y > b.x + b.y; });  // bottom right
            sorted[3] = pick([](SDL_FPoint a, SDL_FPoint b) { return a.x - a.y < b.x - b.y; });  // bottom left
            std::copy(sorted, sorted + 4, v);
        }
        const int indices[6] = {0, 1, 2, 0, 2, 3};
        if (paint.texture) {
            SDL_SetTextureColorMod(paint.texture, 255, 255, 255);
            SDL_SetTextureAlphaMod(paint.texture, 255);
            SDL_SetTextureBlendMode(paint.texture, SDL_BLENDMODE_BLEND);
        }
        float x0 = v[0].position.x, y0 = v[0].position.y, x1 = x0, y1 = y0;
        for (const SDL_Vertex& corner : v) {
            x0 = std::min(x0, corner.position.x), x1 = std::max(x1, corner.position.x);
            y0 = std::min(y0, corner.position.y), y1 = std::max(y1, corner.position.y);
        }
        const SDL_Rect touched = touchedBy({x0, y0, x1 - x0, y1 - y0});
        clearNow(&touched);
        SDL_RenderGeometry(target, paint.texture, v, 4, indices, 6);
    }

    // ---- pictures ----

    // The paint of a texture region (rows from the bottom, in texture pixels); of its
    // silhouette when asked, for an outline.
    bool texturePaint(const std::shared_ptr<Texture>& tex, Rect region, Color color, Paint& p, bool silhouette) {
        CachedTexture* cached = nullptr;
        // Software targets make device textures only when a paint cannot be drawn from memory.
        const bool lazy = scaledCopies && (!silhouette || surface);
        SDL_Texture* device = deviceTexture(tex, &cached, lazy);
        if (device && silhouette) device = silhouetteTexture(tex, *cached);
        if (!device && !(lazy && cached)) return false;
        if (lazy && silhouette) {
            if (!silhouetteOf(*tex, *cached)) return false;
            device = nullptr;
            p.entry = cached;
            p.picture = &cached->silhouetteSource;
            p.pixels = cached->silhouettePixels;
            p.silhouette = true;
        } else if (lazy) {
            p.entry = cached;
            p.picture = tex.get();
        }
        float kx = float(cached->width) / float(cached->srcWidth), ky = float(cached->height) / float(cached->srcHeight);
        p.texture = device;
        p.textureWidth = cached->width;
        p.textureHeight = cached->height;
        p.opaque = cached->opaque;
        p.source = {region.x * kx, (float(tex->height) - region.y - region.height) * ky, region.width * kx,
                    region.height * ky};
        p.color = color;
        return true;
    }

    // An outline copy (silhouette) is the picture's shape in plain colour: its inner marks
    // would show as specks along the border.
    void drawImage(const Image& img, const Element& e, const Affine2& m, Color color, bool silhouette) {
        Rect r = e.localRect();
        Paint p;
        p.color = color;
        const Sprite* sprite = img.sprite.get();
        if (sprite && sprite->texture) {
            Rect region = sprite->rect;
            if (region.width <= 0 || region.height <= 0) return;
            if (img.preserveAspect) {
                // Fit the sprite's aspect inside the rectangle, placed by the pivot.
                float aspect = region.width / region.height;
                if (r.width / r.height > aspect) {
                    float w = r.height * aspect;
                    r.x += (r.width - w) * e.pivot.x;
                    r.width = w;
                } else {
                    float h = r.width / aspect;
                    r.y += (r.height - h) * e.pivot.y;
                    r.height = h;
                }
            }
            if (img.type == Image::Type::Filled) {
                // Filled from the left by fillAmount.
                float f = clamp01(img.fillAmount);
                r.width *= f;
                region.width *= f;
            }
            if (!texturePaint(sprite->texture, region, color, p, silhouette)) return;
        } else if (img.type == Image::Type::Filled) {
            r.width *= clamp01(img.fillAmount);
        }
        drawQuad(m, r, p);
    }

    void drawRawImage(const RawImage& img, const Element& e, const Affine2& m, Color color, bool silhouette) {
        Rect r = e.localRect();
        Paint p;
        p.color = color;
        if (img.texture) {
            const Texture& t = *img.texture;
            Rect uv = img.uvRect;
            Rect region{uv.x * float(t.width), uv.y * float(t.height), uv.width * float(t.width),
                        uv.height * float(t.height)};
            if (!texturePaint(img.texture, region, color, p, silhouette) && !silhouette) {
                // A texture without pixels yet (a video before its first frame) shows black.
                p.color = Color{0, 0, 0, color.a};
            }
        }
        drawQuad(m, r, p);
    }

    // ---- lines ----

    // Each segment is a band of the line's thickness, built in the line's own units so that
    // scale and rotation apply to the thickness too; two triangles, untextured.
    void drawLine(const UILine& line, const Affine2& m, Color color) {
        if (line.points.size() < 2 || line.lineThickness <= 0) return;
        SDL_Color c = toSdlColor(color);
        if (c.a == 0) return;
        clearNow();
        SDL_SetRenderDrawBlendMode(target, SDL_BLENDMODE_BLEND);
        const int indices[6] = {0, 1, 2, 0, 2, 3};
        for (size_t i = 0; i + 1 < line.points.size(); ++i) {
            Vec2 p0 = line.points[i], p1 = line.points[i + 1];
            Vec2 d = p1 - p0;
            float len = std::sqrt(d.x * d.x + d.y * d.y);
            if (len <= 0) continue;
            Vec2 n = Vec2{-d.y, d.x} * (line.lineThickness / 2 / len);
            Vec2 corners[4] = {p0 + n, p1 + n, p1 - n, p0 - n};
            SDL_Vertex v[4];
            for (int k = 0; k < 4; ++k) {
                v[k].position = toSdl(m.apply(corners[k]));
                v[k].color = c;
                v[k].tex_coord = {0, 0};
            }
            ++stats.quads;
            SDL_RenderGeometry(target, nullptr, v, 4, indices, 6);
        }
    }

    // A filled ellipse inside the local rectangle: a fan of triangles from its centre, with
    // enough edges that it looks round at its drawn size. Only what lies on the target costs.
    void drawCircle(const Element& e, const Affine2& m, Color color) {
        Rect r = e.localRect();
        if (r.width == 0 || r.height == 0) return;
        SDL_Color c = toSdlColor(color);
        if (c.a == 0) return;
        SDL_Rect bounds = screenBounds(m, r), area = drawable(), cut;
        if (!SDL_IntersectRect(&bounds, &area, &cut)) return;
        float across = float(std::max(bounds.w, bounds.h));
        int edges = std::clamp(int(across * 0.5f), 16, 256);
        Vec2 centre = r.center();
        std::vector<SDL_Vertex> v(size_t(edges) + 1);
        std::vector<int> indices;
        indices.reserve(size_t(edges) * 3);
        v[0] = {toSdl(m.apply(centre)), c, {0, 0}};
        for (int i = 0; i < edges; ++i) {
            float a = 2 * 3.14159265358979f * float(i) / float(edges);
            Vec2 p{centre.x + std::cos(a) * r.width / 2, centre.y + std::sin(a) * r.height / 2};
            v[size_t(i) + 1] = {toSdl(m.apply(p)), c, {0, 0}};
            indices.insert(indices.end(), {0, i + 1, (i + 1) % edges + 1});
        }
        clearNow(&bounds);
        SDL_SetRenderDrawBlendMode(target, SDL_BLENDMODE_BLEND);
        ++stats.quads;
        SDL_RenderGeometry(target, nullptr, v.data(), int(v.size()), indices.data(), int(indices.size()));
    }

    // ---- text ----

    // A piece of text drawn in one go: a whole plain line, or one shaped run of a line.
    CachedText* textRun(const std::string& line, const std::string& face, int size, TextStyle style,
                        const TextRun* shaped = nullptr) {
        // Control characters never reach a line, so \x01 cannot clash with a plain line's text.
        TextKey key{shaped ? "\x01" + std::string(shaped->rtl ? "R" : "L") + shaped->script + "\x01" + shaped->face +
                                 "\x01" + line
                           : line,
                    face, size, int(style)};
        auto it = texts.find(key);
        if (it != texts.end()) {
            it->second.lastUsed = frame;
            return it->second.texture || it->second.pixels ? &it->second : nullptr;
        }
        CachedText run;
        run.lastUsed = frame;
        FontLibrary& fonts = FontLibrary::instance();
        auto* font = static_cast<TTF_Font*>(shaped ? fonts.shapedFont(*shaped, face, size, style)
                                                   : fonts.font(face, size, style));
        if (font) {
            // White glyphs; the colour is applied when drawing so a colour change costs nothing.
            SDL_Surface* s = TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
            if (shaped) FontLibrary::plain(font);
            if (s && textFormat != SDL_PIXELFORMAT_UNKNOWN && s->format->format != textFormat) {
                SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, textFormat, 0);
                SDL_FreeSurface(s);
                s = converted;
            }
            if (s) {
                if (s->w <= maxTextureWidth && s->h <= maxTextureHeight) {
                    // Our own surface blends the run from memory: its texture is made only if
                    // it is ever drawn scaled or turned.
                    if (!surface) {
                        run.texture = SDL_CreateTextureFromSurface(target, s);
                        if (run.texture) SDL_SetTextureBlendMode(run.texture, SDL_BLENDMODE_BLEND);
                    }
                    run.width = s->w;
                    run.height = s->h;
                    run.ink = inkBounds(s);
                }
                if (surface && run.width > 0)
                    run.pixels = s;
                else
                    SDL_FreeSurface(s);
            } else if (reportedTexts.insert(line).second) {
                Log::debug(std::string("Text: cannot draw \"") + line + "\": " + TTF_GetError());
            }
        }
        auto& stored = texts[key] = run;
        return stored.texture || stored.pixels ? &stored : nullptr;
    }

    // The smallest rectangle holding every texel of a 32-bit surface that is not fully transparent.
    static SDL_Rect inkBounds(SDL_Surface* s) {
        int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
        if (SDL_LockSurface(s) != 0) return {0, 0, s->w, s->h};
        const Uint32 amask = s->format->Amask;
        for (int y = 0; y < s->h; ++y) {
            const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + size_t(y) * s->pitch);
            for (int x = 0; x < s->w; ++x)
                if (row[x] & amask) {
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x);
                    y0 = std::min(y0, y);
                    y1 = y;
                }
        }
        SDL_UnlockSurface(s);
        if (!amask) return {0, 0, s->w, s->h};
        return x1 < 0 ? SDL_Rect{0, 0, 0, 0} : SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    }

    // The pixel size the text is drawn at: its font size on the canvas.
    static int pixelSize(int fontSize) { return std::max(1, int(std::lround(float(fontSize) * Canvas::scaleFactor()))); }

    void drawText(const Text& t, const Element& e, const Affine2& m, Color color, bool withCaret) {
        bool caret = withCaret && caretLabels.count(&t) > 0;
        if (t.text.empty() && !caret) return;
        const std::string shown = t.richText ? stripRichText(t.text) : t.text;
        if (color.a <= 0) return;
        FontLibrary& fonts = FontLibrary::instance();
        std::string face = fontFace(t.font);
        TextStyle style = toTextStyle(t.fontStyle);
        float k = Canvas::scaleFactor();  // text pixels per local unit
        Rect r = e.localRect();
        float boxW = r.width * k, boxH = r.height * k;
        int hAlign = int(t.alignment) % 3, vAlign = int(t.alignment) / 3;
        bool wrap = t.horizontalOverflow == HorizontalWrapMode::Wrap;

        int size = t.fontSize;
        if (t.resizeTextForBestFit) size = bestFit(t, shown, face, style, boxW, boxH, wrap);
        int px = pixelSize(size);
        TextBlock block = fonts.layout(shown, face, px, style, wrap ? boxW : 0, boxW, boxH, hAlign, vAlign,
                                       t.lineSpacing);
        // Truncate: only lines that fit in the box show (with a little slack for the font's
        // line gap).
        const bool truncate = t.verticalOverflow == VerticalWrapMode::Truncate;
        float slack = block.lineHeight * 0.2f;
        auto cut = [&](const TextLine& line) { return line.y < -slack || line.y + block.lineHeight > boxH + slack; };
        // A centred or bottom block too high for the box would lose its first lines too; the
        // text then starts at the top and loses only lines from the end, so it still reads in order.
        if (truncate && vAlign != 0 && std::any_of(block.lines.begin(), block.lines.end(), cut))
            block = fonts.layout(shown, face, px, style, wrap ? boxW : 0, boxW, boxH, hAlign, 0, t.lineSpacing);
        ++stats.texts;
        const TextLine* last = nullptr;
        for (const TextLine& line : block.lines) {
            if (truncate && cut(line)) continue;
            last = &line;
            if (line.text.empty()) continue;
            auto draw = [&](CachedText* run, float fromLeft, float down) {
                if (!run) return;
                // Text pixels to local units: left edge x, top edge y from the box's top.
                float x = r.x + (line.x + fromLeft) / k;
                float yTop = r.y + r.height - (line.y + down) / k;
                Paint p;
                p.texture = run->texture;
                p.pixels = run->pixels;
                p.text = run;
                p.textureWidth = run->width;
                p.textureHeight = run->height;
                p.ink = run->ink;
                p.source = {0, 0, float(run->width), float(run->height)};
                p.color = color;
                Rect lr{x, yTop - float(run->height) / k, float(run->width) / k, float(run->height) / k};
                drawQuad(snapped(m, lr), lr, p);
            };
            if (line.runs.empty()) {
                draw(textRun(line.text, face, px, style), 0, 0);
                continue;
            }
            for (const TextRun& piece : line.runs)
                draw(textRun(piece.text, face, px, style, &piece), piece.x, piece.y);
        }
        if (caret && std::fmod(Time::unscaledTime(), 1.0) < 0.5) {
            float x, yTop;
            if (last) {
                // The end of what was typed: at the left of a right-to-left line.
                x = r.x + (last->rtl ? last->x : last->x + last->width) / k;
                yTop = r.y + r.height - last->y / k;
            } else {
                TextBlock empty = fonts.layout(" ", face, px, style, 0, boxW, boxH, hAlign, vAlign, t.lineSpacing);
                x = r.x + (empty.lines.empty() ? 0 : empty.lines[0].x / k);
                yTop = r.y + r.height - (empty.lines.empty() ? 0 : empty.lines[0].y / k);
            }
            Paint p;
            p.color = color;
            drawQuad(m, Rect{x, yTop - block.lineHeight / k, std::max(1.f, px / 14.f) / k, block.lineHeight / k}, p);
        }
    }

    // Moves an axis-aligned text run onto whole pixels so its glyphs stay sharp.
    Affine2 snapped(const Affine2& m, const Rect& lr) const {
        if (!(nearly(m.b, 0) && nearly(m.c, 0))) return m;
        Vec2 p = m.apply({lr.x, lr.y + lr.height});
        Affine2 s = m;
        s.tx += std::round(p.x) - p.x;
        s.ty += std::round(p.y) - p.y;
        return s;
    }

    // The largest size between the label's minimum and maximum at which its text fits the box.
    // A wrapping label breaks between words first, and shrinks only when the lines do not fit;
    // a size at which a word would be broken inside does not fit. Text that fits at no size
    // is drawn at the minimum and loses what lies outside the box.
    int bestFit(const Text& t, const std::string& shown, const std::string& face, TextStyle style, float boxW,
                float boxH, bool wrap) {
        FontLibrary& fonts = FontLibrary::instance();
        int lo = std::max(1, t.resizeTextMinSize), hi = std::max(lo, t.resizeTextMaxSize);
        std::vector<std::string> words;
        if (wrap && BidiText::needsShaping(shown)) {
            // The pieces between the places its scripts allow a line break.
            for (std::string piece : BidiText::lineSegments(shown)) {
                while (!piece.empty() && (piece.back() == ' ' || piece.back() == '\n' || piece.back() == '\t'))
                    piece.pop_back();
                if (!piece.empty()) words.push_back(std::move(piece));
            }
        } else if (wrap) {
            std::string word;
            for (char c : shown + ' ') {
                if (c == ' ' || c == '\n' || c == '\t') {
                    if (!word.empty()) words.push_back(std::move(word));
                    word.clear();
                } else {
                    word += c;
                }
            }
        }
        auto fits = [&](int size) {
            int px = pixelSize(size);
            for (const std::string& w : words)
                if (fonts.measure(w, face, px, style) > boxW + 0.5f) return false;
            TextBlock b = fonts.layout(shown, face, px, style, wrap ? boxW : 0, boxW, boxH, 0, 0, t.lineSpacing);
            if (b.height > boxH + 0.5f) return false;
            for (auto& l : b.lines)
                if (l.width > boxW + 0.5f) return false;
            return true;
        };
        // Most labels fit at their largest size: one measurement then, not a search.
        if (fits(hi)) return hi;
        if (!fits(lo)) return lo;
        // The largest size that fits lies in [lo, hi). Each size tried may open a font and load
        // its glyphs, so sizes are first guessed from how the text lies at the smallest size known
        // to be too big (up to twice), the size above a guess that fits tried next; what is left
        // is halved as usual.
        int fit = lo, tooBig = hi;
        for (int round = 0; round < 2 && fit + 1 < tooBig; ++round) {
            float widestWord = 0;
            for (const std::string& w : words)
                widestWord = std::max(widestWord, fonts.measure(w, face, pixelSize(tooBig), style));
            const int guess = std::clamp(guessFit(shown, face, style, boxW, boxH, wrap, tooBig, t.lineSpacing, widestWord),
                                         fit + 1, tooBig - 1);
            if (!fits(guess)) {
                tooBig = guess;
                continue;
            }
            fit = guess;
            if (fit + 1 < tooBig && !fits(fit + 1)) tooBig = fit + 1;
            break;
        }
        while (fit + 1 < tooBig) {
            const int mid = (fit + tooBig) / 2;
            if (fits(mid))
                fit = mid;
            else
                tooBig = mid;
        }
        return fit;
    }

    // The size at which a text laid out at `size` would about fill its box.
    int guessFit(const std::string& shown, const std::string& face, TextStyle style, float boxW, float boxH, bool wrap,
                 int size, float spacing, float widestWord) {
        FontLibrary& fonts = FontLibrary::instance();
        TextBlock b = fonts.layout(shown, face, pixelSize(size), style, wrap ? boxW : 0, boxW, boxH, 0, 0, spacing);
        float widest = 0, inked = 0;
        for (const auto& l : b.lines) {
            widest = std::max(widest, l.width);
            inked += l.width;
        }
        if (widest <= 0 || b.height <= 0) return size;
        // Smaller than `size`, and no word wider than the box.
        int cap = size - 1;
        if (widestWord > boxW) cap = std::min(cap, int(std::floor(float(size) * boxW / widestWord)));
        if (!wrap || b.lineHeight <= 0)
            return std::min(cap, int(std::floor(float(size) * std::min(boxW / widest, boxH / b.height))));
        // Wrapped: the largest size at which the lines the text would about need are no more
        // than the box holds; its words do not fill a line to the end, and each paragraph starts
        // a line.
        const float paragraphs = float(std::count(shown.begin(), shown.end(), '\n') + 1);
        for (int s = cap; s > 1; --s) {
            const float scale = float(s) / float(size);
            const float lines = std::max(paragraphs, std::ceil(inked * scale / (boxW * 0.9f)));
            if (lines * b.lineHeight * scale <= boxH) return s;
        }
        return 1;
    }

    // The fonts of the scene's hidden labels, asked to be prepared ahead: a lesson's labels are
    // in the scene, hidden, long before the lesson is opened (shown ones are drawn now, on this
    // thread, and need no help). Looked at
    // again when the scene or the scale changes, and now and then for labels made since.
    const Scene* warmedScene = nullptr;
    float warmedScale = 0;
    uint64_t nextWarm = 0;
    static constexpr uint64_t kWarmEvery = 120;
    void warmFonts(const Scene& scene) {
        const float k = Canvas::scaleFactor();
        if (&scene == warmedScene && k == warmedScale && frame < nextWarm) return;
        warmedScene = &scene;
        warmedScale = k;
        nextWarm = frame + kWarmEvery;
        FontLibrary& fonts = FontLibrary::instance();
        scene.visit([&](Element& e) {
            if (e.activeInHierarchy()) return true;
            for (const auto& c : e.components()) {
                auto* t = dynamic_cast<const Text*>(c.get());
                if (!t || !c->alive()) continue;
                const std::string face = fontFace(t->font);
                const TextStyle style = toTextStyle(t->fontStyle);
                if (!t->resizeTextForBestFit) {
                    fonts.warm(face, pixelSize(t->fontSize), style);
                    continue;
                }
                // Best fit tries the largest size first, then the smallest.
                const int lo = std::max(1, t->resizeTextMinSize);
                fonts.warm(face, pixelSize(std::max(lo, t->resizeTextMaxSize)), style);
                fonts.warm(face, pixelSize(lo), style);
            }
            return true;
        });
    }

    // A label's font: a font file when it names one that exists, else the default face.
    std::string fontFace(const std::string& font) {
        if (font.empty()) return "";
        auto it = faces.find(font);
        if (it != faces.end()) return it->second;
        std::error_code ec;
        return faces[font] = std::filesystem::is_regular_file(font, ec) ? font : "";
    }

    // ---- the tree ----

    void drawElement(const Element& e, const Affine2& parent) {
        if (!e.activeSelf()) return;
        Affine2 m = parent * Affine2::translate(e.localPosition());
        if (e.rotationDegrees != 0) m = m * Affine2::rotateDegrees(e.rotationDegrees);
        m = m * Affine2::scale({e.localScale.x, e.localScale.y});
        // Scale 0 hides the element and everything under it.
        if (std::abs(m.determinant()) < 1e-10f) return;

        const Graphic* graphic = nullptr;
        for (const auto& c : e.components()) {
            if (!c->alive() || !c->enabled) continue;
            if (auto* field = dynamic_cast<const InputField*>(c.get())) {
                if (field->isFocused())
                    if (const Text* label = field->textComponent.get()) caretLabels.insert(label);
            } else if (auto* g = dynamic_cast<const Graphic*>(c.get()); g && !graphic) {
                graphic = g;
            }
        }
        if (graphic) {
            // Outlines first, under the graphic: its shape again at each diagonal offset (a
            // picture's as a silhouette, a text's as its glyphs).
            SDL_Rect cover;
            bool covered = false;
            for (const auto& c : e.components()) {
                auto* outline = dynamic_cast<const Outline*>(c.get());
                if (!outline || !c->alive() || !c->enabled) continue;
                // Its own colour: a button's state tint colours the graphic, not its outline.
                Color oc = outline->effectColor;
                oc.a *= graphic->alpha() * (outline->useGraphicAlpha ? graphic->color.a : 1.f);
                Vec2 d = outline->effectDistance;
                if (!covered && (covered = opaqueCover(*graphic, e, m, cover))) hole = &cover;
                for (Vec2 off : {Vec2{d.x, d.y}, Vec2{d.x, -d.y}, Vec2{-d.x, d.y}, Vec2{-d.x, -d.y}})
                    drawGraphic(*graphic, e, m * Affine2::translate(off), oc, false);
            }
            hole = nullptr;
            drawGraphic(*graphic, e, m, graphic->renderColor(), true);
        }

        // A RectMask2D clips everything below it to its rectangle.
        bool savedClipping = clipping;
        SDL_Rect savedClip = clip;
        if (RectMask2D::clips(e)) {
            SDL_Rect bounds = screenBounds(m, e.localRect());
            SDL_Rect area = drawable(), cut;
            if (!SDL_IntersectRect(&bounds, &area, &cut)) return;
            clipping = true;
            clip = cut;
            applyClip();
        }
        for (Element* child : e.children()) drawElement(*child, m);
        if (clipping != savedClipping || clip.x != savedClip.x || clip.y != savedClip.y || clip.w != savedClip.w ||
            clip.h != savedClip.h) {
            clipping = savedClipping;
            clip = savedClip;
            applyClip();
        }
    }

    void drawGraphic(const Graphic& g, const Element& e, const Affine2& m, Color color, bool main) {
        if (auto* img = dynamic_cast<const Image*>(&g))
            drawImage(*img, e, m, color, !main);
        else if (auto* raw = dynamic_cast<const RawImage*>(&g))
            drawRawImage(*raw, e, m, color, !main);
        else if (auto* text = dynamic_cast<const Text*>(&g))
            drawText(*text, e, m, color, main);
        else if (auto* line = dynamic_cast<const UILine*>(&g))
            drawLine(*line, line->screenSpacePoints ? canvasMatrix() : m, color);
        else if (dynamic_cast<const UICircle*>(&g))
            drawCircle(e, m, color);
    }

    // Canvas pixels to screen pixels: what roots are drawn under.
    static Affine2 canvasMatrix() {
        float f = Canvas::scaleFactor();
        return Affine2::scale({f, f});
    }

    // The buffer pictures are stretched into for one frame holds any picture drawn no larger
    // than the window once one of that size has been made ahead; until then it grows as needed.
    void prepareStretchBuffer() {
        const size_t screen = size_t(width) * size_t(height) * 4;
        if (!surface || stretchCapacity >= screen || frame < 2) return;
        if (std::unique_ptr<uint8_t[]> b = buffers.take(screen)) {
            if (stretchView) SDL_FreeSurface(stretchView);
            stretchView = nullptr;
            stretchBuffer = std::move(b);
            stretchCapacity = screen;
        }
    }

    void render(const Scene& scene) {
        ++frame;
        prepareStretchBuffer();
        stats.quads = stats.texts = 0;
        caretLabels.clear();
        clipping = false;
        applyClip();
        clearPending = true;
        if (!surface) clearNow();
        float f = Canvas::scaleFactor();
        Affine2 canvas = Affine2::scale({f, f});
        warmFonts(scene);
        for (Element* root : scene.roots()) drawElement(*root, canvas);
        clearNow();
        clipping = false;
        applyClip();
        collect();
        stats.cachedTextures = textures.size();
        stats.cachedTexts = texts.size();
    }

    // A software renderer on an ARGB8888 surface that it owns (and frees).
    static std::unique_ptr<Impl> onSurface(SDL_Surface* surface) {
        if (!surface) return nullptr;
        auto impl = std::make_unique<Impl>();
        impl->surface = surface;
        impl->owned = true;
        impl->pictureFormat = SDL_PIXELFORMAT_ARGB8888;
        impl->textFormat = SDL_PIXELFORMAT_ABGR8888;
        impl->target = SDL_CreateSoftwareRenderer(surface);
        if (!impl->target) return nullptr;
        impl->scaledCopies = true;
        impl->width = surface->w;
        impl->height = surface->h;
        impl->readLimits();
        return impl;
    }
};

// The window's pixels seen as an ARGB8888 surface of ours (an XRGB window keeps the alpha
// byte, which it ignores), made anew whenever SDL makes the window's surface anew.
struct Renderer::WindowPixels {
    SDL_Window* window = nullptr;
    std::unique_ptr<Impl> direct;
    const SDL_Surface* shown = nullptr;
    const void* pixels = nullptr;
    int w = 0, h = 0, pitch = 0;

    Impl* attach() {
        SDL_Surface* s = SDL_GetWindowSurface(window);
        const bool usable = s && s->pixels && s->format->BytesPerPixel == 4 && !SDL_MUSTLOCK(s) &&
                            (s->format->format == SDL_PIXELFORMAT_ARGB8888 || s->format->format == SDL_PIXELFORMAT_RGB888);
        if (!usable) {
            direct.reset();
            return nullptr;
        }
        if (direct && s == shown && s->pixels == pixels && s->w == w && s->h == h && s->pitch == pitch)
            return direct.get();
        direct.reset();
        direct = Impl::onSurface(
            SDL_CreateRGBSurfaceWithFormatFrom(s->pixels, s->w, s->h, 32, s->pitch, SDL_PIXELFORMAT_ARGB8888));
        shown = s, pixels = s->pixels, w = s->w, h = s->h, pitch = s->pitch;
        return direct.get();
    }
};

Renderer::Renderer(SDL_Renderer* target) : impl_(std::make_unique<Impl>()) {
    impl_->target = target;
    SDL_GetRendererOutputSize(target, &impl_->width, &impl_->height);
    impl_->readLimits();
    SDL_RendererInfo info{};
    impl_->scaledCopies = SDL_GetRendererInfo(target, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    if (SDL_Window* window = impl_->scaledCopies ? SDL_RenderGetWindow(target) : nullptr) {
        window_ = std::make_unique<WindowPixels>();
        window_->window = window;
    }
}

Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Renderer::~Renderer() = default;

std::unique_ptr<Renderer> Renderer::software(int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    auto impl = Impl::onSurface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!impl) return nullptr;
    return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

Renderer::Impl& Renderer::drawing() const { return window_ && window_->direct ? *window_->direct : *impl_; }

void Renderer::render(const Scene& scene) {
    if (window_)
        if (Impl* direct = window_->attach()) {
            direct->render(scene);
            return;
        }
    if (!impl_->surface) SDL_GetRendererOutputSize(impl_->target, &impl_->width, &impl_->height);
    impl_->render(scene);
}

int Renderer::width() const { return drawing().width; }
int Renderer::height() const { return drawing().height; }
Renderer::Stats Renderer::stats() const {
    const Impl& d = drawing();
    Stats s = d.stats;
    for (const auto& [key, t] : d.textures) s.scaledCopies += t.scaled.size() + t.silhouetteScaled.size();
    return s;
}

std::optional<RgbaImage> Renderer::readPixels() const {
    const Impl& d = drawing();
    RgbaImage img;
    img.width = d.width;
    img.height = d.height;
    img.pixels.resize(size_t(img.width) * size_t(img.height) * 4);
    if (SDL_RenderReadPixels(d.target, nullptr, SDL_PIXELFORMAT_RGBA32, img.pixels.data(), img.width * 4) != 0)
        return std::nullopt;
    return img;
}

std::optional<RgbaImage> Renderer::renderToImage(const Scene& scene, int width, int height, std::string* error) {
    auto renderer = software(width, height);
    if (!renderer) {
        if (error) *error = std::string("cannot make a software renderer: ") + SDL_GetError();
        return std::nullopt;
    }
    int oldW = Screen::width(), oldH = Screen::height();
    Screen::setSize(width, height);
    renderer->render(scene);
    Screen::setSize(oldW, oldH);
    auto img = renderer->readPixels();
    if (!img && error) *error = std::string("cannot read the pixels: ") + SDL_GetError();
    return img;
}

bool Renderer::renderToPng(const Scene& scene, int width, int height, const std::string& path, std::string* error) {
    auto img = renderToImage(scene, width, height, error);
    return img && writePng(path, *img, error);
}

void installScreenshotRenderer() {
    HeadlessBackend::screenshotRenderer = [](const Scene& scene, const std::string& path) {
        std::string error;
        if (Renderer::renderToPng(scene, Screen::width(), Screen::height(), path, &error)) return true;
        Log::debug("Screenshot " + path + " failed: " + error);
        return false;
    };
}

}  // namespace cb
