/*
 * Checks rendered pictures against PNG references stored in the source tree. A scene is drawn to
 * an image, and matchReference loads the reference of the given name, has the two compared pixel
 * by pixel and turns the outcome into a string that is empty on success. In update mode it
 * overwrites the reference and compares nothing.
 */
#include "platform/backends/ScreenshotCompare.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "platform/backends/desktop/Renderer.h"

namespace cb::test {

std::string ScreenshotComparison::describe() const {
    std::ostringstream s;
    if (!sameSize) return "the sizes differ";
    s << differingPixels << " of " << totalPixels << " pixels differ";
    return s.str();
}

RgbaImage renderOrFail(const Scene& scene, int width, int height) {
    std::string error;
    auto img = Renderer::renderToImage(scene, width, height, &error);
    // EXPECT records the failure but lets the test run on; ASSERT would not compile in a function
    // that returns a value.
    EXPECT_TRUE(img) << error;
    return img ? *img : RgbaImage{};
}

ScreenshotComparison compareImages(const RgbaImage& actual, const RgbaImage& reference, ScreenshotTolerance tolerance) {
    ScreenshotComparison c;
    c.sameSize = actual.width == reference.width && actual.height == reference.height &&
                 actual.pixels.size() == reference.pixels.size();
    // Leaves matches false and both counts at 0; the loop below indexes both pixel buffers with
    // one range, so it needs equal sizes.
    if (!c.sameSize) return c;
    c.totalPixels = size_t(actual.width) * size_t(actual.height);
    for (size_t i = 0; i < c.totalPixels; ++i) {
        for (size_t ch = 0; ch < 4; ++ch) {
            int d = std::abs(int(actual.pixels[i * 4 + ch]) - int(reference.pixels[i * 4 + ch]));
            if (d > tolerance.channelTolerance) {
                ++c.differingPixels;
                // A pixel counts once, however many of its channels are off.
                break;
            }
        }
    }
    // By default, 576 x 360 gives 207360 * 0.0002 = 41.47, so 41 differing pixels pass and 42
    // fail.
    c.matches = double(c.differingPixels) <= tolerance.maxDifferingFraction * double(c.totalPixels);
    return c;
}

namespace {
std::filesystem::path referencePath(const std::string& name) {
    return std::filesystem::path(COURSEBOOK_SOURCE_DIR) / "tests/fixtures/screenshots" / (name + ".png");
}
}  // namespace

std::optional<RgbaImage> loadReference(const std::string& name, std::string* error) {
    return decodeImageFile(referencePath(name).string(), error);
}

std::string matchReference(const RgbaImage& actual, const std::string& name, ScreenshotTolerance tolerance) {
    namespace fs = std::filesystem;
    fs::path reference = referencePath(name);
    const char* update = std::getenv("COURSEBOOK_UPDATE_SCREENSHOTS");
    std::string error;
    // Only the exact value "1" switches to writing; unset or anything else compares.
    if (update && std::string(update) == "1") {
        if (!writePng(reference.string(), actual, &error)) return "cannot write " + reference.string() + ": " + error;
        return "";
    }
    auto expected = loadReference(name, &error);
    if (!expected) return "no reference " + reference.string() + " (" + error + "); make it with COURSEBOOK_UPDATE_SCREENSHOTS=1";
    ScreenshotComparison c = compareImages(actual, *expected, tolerance);
    if (c.matches) return "";
    fs::path out = fs::current_path() / (name + ".actual.png");
    writePng(out.string(), actual, nullptr);
    return name + ": " + c.describe() + " (rendered picture: " + out.string() + ")";
}

}  // namespace cb::test
