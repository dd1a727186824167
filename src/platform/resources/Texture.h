#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace cb {

// A decoded picture: RGBA8 pixels, rows top to bottom. Renderers may cache a device
// texture keyed by the object and its version.
class Texture {
public:
    Texture() = default;
    Texture(int w, int h, std::vector<uint8_t> rgba, std::string resourcePath = "")
        : width(w), height(h), pixels(std::move(rgba)), path(std::move(resourcePath)) {}

    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    // Resource path it was loaded from ("" when made in code).
    std::string path;
    // Bumped whenever pixels change, so renderers re-upload.
    uint64_t version = 0;
    // The version whose pixels were known to be all opaque when made (a picture without
    // transparency), so a renderer need not look through them; unset when not known.
    std::optional<uint64_t> opaqueVersion;
};

}  // namespace cb
