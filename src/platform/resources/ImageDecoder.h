#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace cb {

// A decoded picture: RGBA8 (bytes R, G, B, A), rows top to bottom, no padding.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width x height x 4 bytes
};

// Decodes a PNG, JPEG or BMP picture. Returns nothing and sets *error to a readable reason
// when the data is not a picture. Safe to call from several threads at once.
std::optional<RgbaImage> decodeImageFile(const std::string& path, std::string* error = nullptr);
std::optional<RgbaImage> decodeImageMemory(std::span<const uint8_t> bytes, std::string* error = nullptr);

// Writes the picture as a PNG file (alpha kept). False with the reason in *error.
bool writePng(const std::string& path, const RgbaImage& image, std::string* error = nullptr);

}  // namespace cb
