#include "platform/resources/ImageDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cerrno>
#include <cstring>
#include <mutex>

namespace cb {
namespace {

void setError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// Pictures are decoded on several threads at once, so the shared parts of SDL are set up
// once, first:
// - IMG_Init is not safe to race. The loaders call it again on every load, but once the
//   codecs are marked as initialised that only re-reads the flags.
// - SDL keeps its error text per thread, but threads racing to create that slot share one
//   buffer; touching it here creates the slot early.
// - SDL shares pixel-format records between surfaces, reference-counted under a lock; holding
//   one reference to the formats pictures decode to keeps every decode from allocating and
//   freeing them again.
void initImageCodecs() {
    static std::once_flag once;
    std::call_once(once, [] {
        SDL_ClearError();
        for (const Uint32 format : {SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_RGB24, SDL_PIXELFORMAT_BGR24,
                                    SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888, SDL_PIXELFORMAT_XRGB8888,
                                    SDL_PIXELFORMAT_INDEX8}) {
            SDL_AllocFormat(format);  // never freed: a few bytes for the life of the app
        }
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    });
}

// Takes ownership of the loaded surface.
std::optional<RgbaImage> toRgba(SDL_Surface* loaded, const std::string& name, std::string* error) {
    if (!loaded) {
        setError(error, name + ": not a picture (" + SDL_GetError() + ")");
        return std::nullopt;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        setError(error, name + ": cannot convert to RGBA (" + SDL_GetError() + ")");
        return std::nullopt;
    }
    RgbaImage image;
    image.width = rgba->w;
    image.height = rgba->h;
    const size_t rowBytes = static_cast<size_t>(rgba->w) * 4;
    image.pixels.resize(rowBytes * static_cast<size_t>(rgba->h));
    const bool locked = SDL_MUSTLOCK(rgba) ? SDL_LockSurface(rgba) == 0 : true;
    if (locked) {
        const auto* src = static_cast<const uint8_t*>(rgba->pixels);
        for (int y = 0; y < rgba->h; ++y) {
            std::memcpy(image.pixels.data() + rowBytes * y, src + static_cast<size_t>(rgba->pitch) * y, rowBytes);
        }
        if (SDL_MUSTLOCK(rgba)) SDL_UnlockSurface(rgba);
    }
    SDL_FreeSurface(rgba);
    if (!locked) {
        setError(error, name + ": cannot read its pixels");
        return std::nullopt;
    }
    return image;
}

}  // namespace

std::optional<RgbaImage> decodeImageFile(const std::string& path, std::string* error) {
    initImageCodecs();
    errno = 0;
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (!file) {
        // SDL's own text repeats the path; the system's reason is the useful part.
        setError(error, path + ": " + (errno != 0 ? std::strerror(errno) : SDL_GetError()));
        return std::nullopt;
    }
    return toRgba(IMG_Load_RW(file, 1), path, error);
}

std::optional<RgbaImage> decodeImageMemory(std::span<const uint8_t> bytes, std::string* error) {
    initImageCodecs();
    const std::string name = "picture in memory (" + std::to_string(bytes.size()) + " bytes)";
    if (bytes.empty()) {
        setError(error, name + ": empty");
        return std::nullopt;
    }
    SDL_RWops* memory = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!memory) {
        setError(error, name + ": " + SDL_GetError());
        return std::nullopt;
    }
    return toRgba(IMG_Load_RW(memory, 1), name, error);
}

bool writePng(const std::string& path, const RgbaImage& image, std::string* error) {
    initImageCodecs();
    const size_t expected = static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4;
    if (image.width <= 0 || image.height <= 0 || image.pixels.size() != expected) {
        setError(error, path + ": the picture is " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                            " but holds " + std::to_string(image.pixels.size()) + " bytes");
        return false;
    }
    // SDL only reads the pixels here; the surface does not own them.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.pixels.data()), image.width,
                                                              image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        setError(error, path + ": " + SDL_GetError());
        return false;
    }
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    if (!ok) setError(error, path + ": cannot write the PNG (" + SDL_GetError() + ")");
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace cb
