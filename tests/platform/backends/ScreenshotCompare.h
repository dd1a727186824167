#pragma once
#include <optional>
#include <string>

#include "platform/resources/ImageDecoder.h"

namespace cb {
class Scene;
}

namespace cb::test {

// How far a rendered picture may drift from its reference: a pixel differs when one of its
// channels is more than channelTolerance away; the picture matches when at most
// maxDifferingFraction of its pixels differ. The software renderer gives the same pixels on
// the same machine image, so this is tight: 0.02% is 41 pixels at 576 x 360, and a missing
// button caption already differs in well over a hundred.
struct ScreenshotTolerance {
    int channelTolerance = 8;
    double maxDifferingFraction = 0.0002;
};

struct ScreenshotComparison {
    bool sameSize = false;
    size_t differingPixels = 0;
    size_t totalPixels = 0;
    bool matches = false;
    std::string describe() const;
};

ScreenshotComparison compareImages(const RgbaImage& actual, const RgbaImage& reference,
                                   ScreenshotTolerance tolerance = {});

// The scene drawn by the software renderer at width x height; when it cannot be drawn the
// test fails and the picture is empty.
RgbaImage renderOrFail(const Scene& scene, int width, int height);

// tests/fixtures/screenshots/<name>.png, read (nullopt and *error when it cannot be).
std::optional<RgbaImage> loadReference(const std::string& name, std::string* error = nullptr);

// Compares with tests/fixtures/screenshots/<name>.png. With COURSEBOOK_UPDATE_SCREENSHOTS=1 in
// the environment the reference is written instead (and the check passes). On a mismatch the
// picture is written next to the build as <name>.actual.png for a look. Returns "" when it
// matches, else why not.
std::string matchReference(const RgbaImage& actual, const std::string& name, ScreenshotTolerance tolerance = {});

}  // namespace cb::test
