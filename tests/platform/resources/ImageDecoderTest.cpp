#include "platform/resources/ImageDecoder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace cb {
namespace {

std::string fixture(const std::string& name) {
    return std::string(COURSEBOOK_SOURCE_DIR) + "/tests/fixtures/media/" + name;
}

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

std::string tempPath(const std::string& name) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return (std::filesystem::path(::testing::TempDir()) / (std::string("cb_") + info->name() + "_" + name)).string();
}

const uint8_t* pixel(const RgbaImage& image, int x, int y) {
    return &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
}

// rgba-4x3.png: red 60 x + 10, green 100 y + 20, blue 200, alpha 255 but 128 in the last column.
void expectRgbaFixture(const RgbaImage& image) {
    ASSERT_EQ(image.width, 4);
    ASSERT_EQ(image.height, 3);
    ASSERT_EQ(image.pixels.size(), 4u * 3u * 4u);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            const uint8_t* p = pixel(image, x, y);
            EXPECT_EQ(p[0], 60 * x + 10) << x << "," << y;
            EXPECT_EQ(p[1], 100 * y + 20) << x << "," << y;
            EXPECT_EQ(p[2], 200) << x << "," << y;
            EXPECT_EQ(p[3], x == 3 ? 128 : 255) << x << "," << y;
        }
    }
}

// quadrants-16x16.jpg: red, green / blue, white, in 8x8 blocks; JPEG keeps flat blocks close.
void expectQuadrantsFixture(const RgbaImage& image) {
    ASSERT_EQ(image.width, 16);
    ASSERT_EQ(image.height, 16);
    struct Probe {
        int x, y;
        int rgb[3];
    };
    const Probe probes[] = {{2, 2, {255, 0, 0}},   {5, 5, {255, 0, 0}},     {12, 3, {0, 255, 0}},
                            {3, 12, {0, 0, 255}},  {12, 12, {255, 255, 255}}, {9, 14, {255, 255, 255}}};
    for (const auto& probe : probes) {
        const uint8_t* p = pixel(image, probe.x, probe.y);
        for (int c = 0; c < 3; ++c) {
            EXPECT_LE(std::abs(p[c] - probe.rgb[c]), 12) << probe.x << "," << probe.y << " channel " << c;
        }
        EXPECT_EQ(p[3], 255);
    }
}

TEST(ImageDecoderTest, DecodesPngWithExactPixelsAndAlpha) {
    std::string error;
    const auto image = decodeImageFile(fixture("rgba-4x3.png"), &error);
    ASSERT_TRUE(image) << error;
    expectRgbaFixture(*image);
}

TEST(ImageDecoderTest, DecodesJpeg) {
    std::string error;
    const auto image = decodeImageFile(fixture("quadrants-16x16.jpg"), &error);
    ASSERT_TRUE(image) << error;
    expectQuadrantsFixture(*image);
}

TEST(ImageDecoderTest, MemoryDecodeMatchesFileDecode) {
    for (const std::string name : {"rgba-4x3.png", "quadrants-16x16.jpg"}) {
        SCOPED_TRACE(name);
        const auto fromFile = decodeImageFile(fixture(name));
        std::string error;
        const auto fromMemory = decodeImageMemory(readFile(fixture(name)), &error);
        ASSERT_TRUE(fromFile);
        ASSERT_TRUE(fromMemory) << error;
        EXPECT_EQ(fromMemory->width, fromFile->width);
        EXPECT_EQ(fromMemory->height, fromFile->height);
        EXPECT_EQ(fromMemory->pixels, fromFile->pixels);
    }
}

TEST(ImageDecoderTest, RejectsDataThatIsNotAPicture) {
    const auto png = readFile(fixture("rgba-4x3.png"));
    struct Case {
        std::string what;
        std::vector<uint8_t> bytes;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"html", bytesOf("<!DOCTYPE html><html><body>Not Found</body></html>"), "not a picture (Unsupported image format)"},
        {"sound", readFile(fixture("tone-mono-22050.ogg")), "not a picture (Unsupported image format)"},
        {"png cut after its signature", std::vector<uint8_t>(png.begin(), png.begin() + 12),
         "not a picture (Error reading the PNG file.)"},
        {"empty", {}, "empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(decodeImageMemory(c.bytes, &error));
        EXPECT_EQ(error, "picture in memory (" + std::to_string(c.bytes.size()) + " bytes): " + c.reason);
    }
}

TEST(ImageDecoderTest, MissingFileIsAnError) {
    const std::string path = tempPath("missing.png");
    std::string error;
    EXPECT_FALSE(decodeImageFile(path, &error));
    EXPECT_EQ(error, path + ": No such file or directory");
}

TEST(ImageDecoderTest, DecodesOnSeveralThreadsAtOnce) {
    // A lesson's pictures are decoded in parallel: every thread must get the same pixels as
    // a decode on its own.
    const auto referencePng = decodeImageFile(fixture("rgba-4x3.png"));
    const auto referenceJpg = decodeImageFile(fixture("quadrants-16x16.jpg"));
    ASSERT_TRUE(referencePng && referenceJpg);
    const auto pngBytes = readFile(fixture("rgba-4x3.png"));
    const auto jpgBytes = readFile(fixture("quadrants-16x16.jpg"));

    constexpr int kThreads = 8;
    constexpr int kRounds = 40;
    std::atomic<int> decoded{0};
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                const bool png = (round + t) % 2 == 0;
                const bool fromMemory = (round / 2 + t) % 2 == 0;
                std::optional<RgbaImage> image;
                if (fromMemory) {
                    image = decodeImageMemory(png ? pngBytes : jpgBytes);
                } else {
                    image = decodeImageFile(fixture(png ? "rgba-4x3.png" : "quadrants-16x16.jpg"));
                }
                const RgbaImage& reference = png ? *referencePng : *referenceJpg;
                if (image && image->width == reference.width && image->height == reference.height &&
                    image->pixels == reference.pixels) {
                    ++decoded;
                } else {
                    ++wrong;
                }
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(decoded.load(), kThreads * kRounds);
}

TEST(ImageDecoderTest, WritePngRoundTripsEveryByte) {
    RgbaImage image;
    image.width = 5;
    image.height = 3;
    for (int i = 0; i < image.width * image.height; ++i) {
        image.pixels.push_back(static_cast<uint8_t>(i * 17));
        image.pixels.push_back(static_cast<uint8_t>(255 - i * 13));
        image.pixels.push_back(static_cast<uint8_t>(i * 31 % 256));
        image.pixels.push_back(static_cast<uint8_t>(i == 0 ? 0 : i * 40 % 256));  // includes fully transparent
    }
    const std::string path = tempPath("roundtrip.png");
    std::string error;
    ASSERT_TRUE(writePng(path, image, &error)) << error;
    const auto back = decodeImageFile(path, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->width, 5);
    EXPECT_EQ(back->height, 3);
    EXPECT_EQ(back->pixels, image.pixels);
    std::filesystem::remove(path);
}

TEST(ImageDecoderTest, WritePngRefusesBadPicturesAndPaths) {
    RgbaImage wrongSize;
    wrongSize.width = 2;
    wrongSize.height = 2;
    wrongSize.pixels.resize(3);
    const std::string path = tempPath("bad.png");
    std::string error;
    EXPECT_FALSE(writePng(path, wrongSize, &error));
    EXPECT_EQ(error, path + ": the picture is 2x2 but holds 3 bytes");
    EXPECT_FALSE(std::filesystem::exists(path));

    RgbaImage fine;
    fine.width = 1;
    fine.height = 1;
    fine.pixels = {1, 2, 3, 4};
    const std::string unwritable = tempPath("no-such-folder") + "/shot.png";
    EXPECT_FALSE(writePng(unwritable, fine, &error));
    EXPECT_EQ(error, unwritable + ": cannot write the PNG (Couldn't open " + unwritable + ")");
}

}  // namespace
}  // namespace cb
