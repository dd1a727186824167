#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cb {

// A decoded picture: RGBA8 (bytes R, G, B, A), rows top to bottom, no padding.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width x height x 4 bytes
    // Every alpha is 255 because the file has no transparency at all (JPEG, PNG without alpha);
    // false when not known.
    bool opaque = false;
};

// The largest picture the app takes: no book page needs more, and the decoded pixels
// (4 bytes each) stay far below what one allocation or SDL's int offsets can hold.
inline constexpr int kMaxPictureSide = 16384;
inline constexpr int64_t kMaxPicturePixels = 64'000'000;

// Why a picture of width x height is refused: empty, or past the limits above. "" when fine.
std::string pictureSizeProblem(int64_t width, int64_t height);

// Decodes a PNG, JPEG or BMP picture. The format is the one the name's extension says
// (.png, .jpg / .jpeg, .bmp) and the content must start like it; other formats are not
// decoded at all. The size is read from the header first and a picture past the limits is
// refused before its pixels are made. Returns nothing and sets *error to a readable reason
// (starting with the name) otherwise. Writes nothing to standard error. Safe to call from
// several threads at once.
std::optional<RgbaImage> decodeImageFile(const std::string& path, std::string* error = nullptr);
std::optional<RgbaImage> decodeImageMemory(std::span<const uint8_t> bytes, std::string_view name,
                                           std::string* error = nullptr);
// Bytes without a name: the format is told by the content (PNG, JPEG or BMP only).
std::optional<RgbaImage> decodeImageMemory(std::span<const uint8_t> bytes, std::string* error = nullptr);

// Writes the picture as a PNG file (alpha kept). False with the reason in *error.
bool writePng(const std::string& path, const RgbaImage& image, std::string* error = nullptr);

}  // namespace cb
