/*
 * Checks picture decoding and PNG writing from the outside, by comparing pixels, sizes and exact
 * error texts. The input is either a fixture file or a small picture built byte by byte when a
 * header has to lie or a limit has to be met exactly. Many tests send the same bytes through
 * decodeImageFile and decodeImageMemory, because both must agree although the memory route can
 * read plain eight-bit PNGs without libpng. A failed decode gives an empty result and an error of
 * the form "source: reason", where the source is the path, the given name or a byte count.
 */
#include "platform/resources/ImageDecoder.h"

#include "platform/resources/TestPictures.h"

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

// A file that cannot be opened gives an empty vector, not an error, so a missing fixture only
// shows later as a failed decode. The stream buffer iterators copy every byte, white space
// included.
std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// The running test's name is part of the file name, so tests do not overwrite each other's files:
// "missing.png" becomes "cb_MissingFileIsAnError_missing.png". Call it only while a test runs,
// since there is no current test info otherwise. The name stays at the end, which keeps the
// extension the decoder goes by.
std::string tempPath(const std::string& name) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return (std::filesystem::path(::testing::TempDir()) / (std::string("cb_") + info->name() + "_" + name)).string();
}

// Points at the four bytes R, G, B, A of one pixel. There is no range check, so callers assert the
// size first.
const uint8_t* pixel(const RgbaImage& image, int x, int y) {
    // Rows follow each other without padding. In a picture 4 wide, x = 3 and y = 2 give (2 * 4 +
    // 3) * 4 = 44, the last pixel of a 4 x 3 picture of 48 bytes.
    return &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
}

// rgba-4x3.png: red 60 x + 10, green 100 y + 20, blue 200, alpha 255 but 128 in the last column.
void expectRgbaFixture(const RgbaImage& image) {
    // A failed ASSERT leaves this helper but not the test that called it. It is needed here
    // because the loops below would read past the end of a smaller picture.
    ASSERT_EQ(image.width, 4);
    ASSERT_EQ(image.height, 3);
    ASSERT_EQ(image.pixels.size(), 4u * 3u * 4u);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            const uint8_t* p = pixel(image, x, y);
            // For example, the pixel at 2,1 must be 130, 120, 200, 255. The values differ by
            // column and by row, so swapped axes or flipped rows are noticed.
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
    // No probe lies on the outermost row or column of its 8x8 block, where a neighbouring colour
    // could bleed in.
    const Probe probes[] = {{2, 2, {255, 0, 0}},   {5, 5, {255, 0, 0}},     {12, 3, {0, 255, 0}},
                            {3, 12, {0, 0, 255}},  {12, 12, {255, 255, 255}}, {9, 14, {255, 255, 255}}};
    for (const auto& probe : probes) {
        const uint8_t* p = pixel(image, probe.x, probe.y);
        for (int c = 0; c < 3; ++c) {
            // JPEG is lossy, so each channel may be off by up to 12: a red of 243 passes and 242
            // fails. Alpha is made by the decoder, not stored in the file, and must be exact.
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
    EXPECT_FALSE(image->opaque) << "a picture with an alpha channel is not known to be opaque";
}

TEST(ImageDecoderTest, DecodesJpeg) {
    std::string error;
    const auto image = decodeImageFile(fixture("quadrants-16x16.jpg"), &error);
    ASSERT_TRUE(image) << error;
    expectQuadrantsFixture(*image);
    EXPECT_TRUE(image->opaque);
}

TEST(ImageDecoderTest, MemoryDecodeMatchesFileDecode) {
    for (const std::string name : {"rgba-4x3.png", "quadrants-16x16.jpg"}) {
        SCOPED_TRACE(name);
        // Leaving out the error pointer is allowed. The memory decode below gets no name either,
        // so it has to tell the format from the content.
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
    // The 12-byte cut keeps the 8 signature bytes and the 4 length bytes of the first chunk, so
    // the data is still recognised as PNG but has no header. IEND takes the last 12 bytes of a
    // PNG, so dropping 30 also removes 18 bytes in front of it.
    const std::vector<Case> cases = {
        {"html", bytesOf("<!DOCTYPE html><html><body>Not Found</body></html>"), "not a PNG, JPEG or BMP picture"},
        {"sound", readFile(fixture("tone-mono-22050.ogg")), "not a PNG, JPEG or BMP picture"},
        {"png cut after its signature", std::vector<uint8_t>(png.begin(), png.begin() + 12),
         "broken PNG (it does not begin with its size)"},
        {"png cut inside its pixels", std::vector<uint8_t>(png.begin(), png.end() - 30),
         "broken PNG (the file ends inside its data)"},
        {"empty", {}, "empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(decodeImageMemory(c.bytes, &error));
        // Without a name the error counts the bytes instead, as in "picture in memory (12 bytes):
        // ...".
        EXPECT_EQ(error, "picture in memory (" + std::to_string(c.bytes.size()) + " bytes): " + c.reason);
    }
}

TEST(ImageDecoderTest, MissingFileIsAnError) {
    // Nothing creates this file. The reason expected below is the system's own text for a missing
    // path.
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
    // The workers dereference both references without checking them, so the test must stop here if
    // either is empty.
    ASSERT_TRUE(referencePng && referenceJpg);
    // Read once and then only read by all threads, so no lock is needed.
    const auto pngBytes = readFile(fixture("rgba-4x3.png"));
    const auto jpgBytes = readFile(fixture("quadrants-16x16.jpg"));

    constexpr int kThreads = 8;
    constexpr int kRounds = 40;
    // Workers only count, and the checks are made after the join. The counters are atomic because
    // all threads raise them at once.
    std::atomic<int> decoded{0};
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is copied because the loop changes it while the thread runs.
        // Everything else is captured by reference, which holds because the threads are joined
        // before those variables go away.
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                // Format and source change at different rates, so any four rounds in a row cover
                // all four pairs. Thread 0 goes PNG memory, JPEG memory, PNG file, JPEG file,
                // while thread 1 starts with JPEG file, so different decoders overlap.
                const bool png = (round + t) % 2 == 0;
                const bool fromMemory = (round / 2 + t) % 2 == 0;
                std::optional<RgbaImage> image;
                if (fromMemory) {
                    image = decodeImageMemory(png ? pngBytes : jpgBytes);
                } else {
                    image = decodeImageFile(fixture(png ? "rgba-4x3.png" : "quadrants-16x16.jpg"));
                }
                const RgbaImage& reference = png ? *referencePng : *referenceJpg;
                // An empty result counts as wrong, and testing it first keeps the later terms from
                // reading it.
                if (image && image->width == reference.width && image->height == reference.height &&
                    image->pixels == reference.pixels) {
                    ++decoded;
                } else {
                    ++wrong;
                }
            }
        });
    }
    // Must come before the counters are read and before the vector is destroyed, since destroying
    // a thread that is still joinable ends the program.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
    // 8 threads of 40 rounds make 320. Together with no wrong ones, this shows that every round
    // really ran.
    EXPECT_EQ(decoded.load(), kThreads * kRounds);
}

TEST(ImageDecoderTest, WritePngRoundTripsEveryByte) {
    RgbaImage image;
    image.width = 5;
    image.height = 3;
    // Each channel follows its own pattern, so swapped channels would show. Pixel 0 is 0, 255, 0,
    // 0: fully transparent but with green in it, which would be lost if colours were multiplied by
    // alpha on the way. Pixel 14 is 238, 73, 178, 48.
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
    // A 2x2 picture needs 2 * 2 * 4 = 16 bytes, so 3 cannot be right.
    wrongSize.pixels.resize(3);
    const std::string path = tempPath("bad.png");
    std::string error;
    EXPECT_FALSE(writePng(path, wrongSize, &error));
    EXPECT_EQ(error, path + ": the picture is 2x2 but holds 3 bytes");
    // The refusal must not leave an empty or half-written file behind.
    EXPECT_FALSE(std::filesystem::exists(path));

    RgbaImage fine;
    fine.width = 1;
    fine.height = 1;
    fine.pixels = {1, 2, 3, 4};
    // The folder is never made, so opening the file fails. The picture itself is sound, which
    // leaves the path as the only cause.
    const std::string unwritable = tempPath("no-such-folder") + "/shot.png";
    EXPECT_FALSE(writePng(unwritable, fine, &error));
    EXPECT_EQ(error, unwritable + ": cannot write the PNG (No such file or directory)");
}

namespace pic = test::pictures;

TEST(ImageDecoderTest, SizeLimitsAreASideAndAPixelCount) {
    struct Case {
        int64_t width, height;
        std::string problem;
    };
    // The empty string means the size is fine. A million is decimal and the limit itself is
    // allowed: 8000 x 8000 is exactly 64,000,000, and 16384 x 3906 is 63,995,904, while 8001 x
    // 8000 is 64,008,000 and too many.
    const std::vector<Case> cases = {
        {1, 1, ""},
        {16384, 3906, ""},
        {8000, 8000, ""},
        {16385, 1, "16385 x 1 pixels, past the limit of 16384 pixels a side"},
        {1, 16385, "1 x 16385 pixels, past the limit of 16384 pixels a side"},
        {8001, 8000, "8001 x 8000 pixels, past the limit of 64 million pixels"},
        {0, 0, "0 x 0 pixels, an empty picture"},
        {0, 7, "0 x 7 pixels, an empty picture"},
        {7, 0, "7 x 0 pixels, an empty picture"},
    };
    for (const auto& c : cases) EXPECT_EQ(pictureSizeProblem(c.width, c.height), c.problem) << c.width << " x " << c.height;
}

// The size comes from the header: nothing of the picture is made for these, whatever data
// follows (here none worth the name).
TEST(ImageDecoderTest, PicturesPastTheLimitsOrEmptyAreRefusedFromTheirHeader) {
    // The chunks carry correct checksums, so the size is the reason for the refusal and not
    // damage. The 64 zero bytes are far too few for the large sizes claimed.
    auto pngOf = [](uint32_t w, uint32_t h) {
        auto bytes = pic::pngHead(w, h);
        pic::append(bytes, pic::pngChunk("IDAT", pic::zlibStored(pic::Bytes(64, 0))));
        return bytes;
    };
    struct Case {
        std::string name;
        pic::Bytes bytes;
        std::string reason;
    };
    // The side is checked before the pixel count: 24000 x 24000 breaks both limits but reports the
    // side, while 9000 x 9000, 81 million pixels, reports the count. A negative BMP height means
    // rows from the top and is reported without its sign. The most negative one becomes
    // 2147483648, which no longer fits 32 bits. A JPEG without rows is refused with the JPEG
    // library's own text.
    const std::vector<Case> cases = {
        {"big.png", pngOf(24000, 24000), "24000 x 24000 pixels, past the limit of 16384 pixels a side"},
        {"wide.png", pngOf(16385, 1), "16385 x 1 pixels, past the limit of 16384 pixels a side"},
        {"many.png", pngOf(9000, 9000), "9000 x 9000 pixels, past the limit of 64 million pixels"},
        {"big.bmp", pic::bmp(30000, 30000), "30000 x 30000 pixels, past the limit of 16384 pixels a side"},
        {"top-down.bmp", pic::bmp(20, -20000), "20 x 20000 pixels, past the limit of 16384 pixels a side"},
        {"most-negative.bmp", pic::bmp(20, INT32_MIN), "20 x 2147483648 pixels, past the limit of 16384 pixels a side"},
        {"big.jpg", pic::jpeg(60000, 60000), "60000 x 60000 pixels, past the limit of 16384 pixels a side"},
        {"many.jpeg", pic::jpeg(10000, 10000), "10000 x 10000 pixels, past the limit of 64 million pixels"},
        {"zero.png", pngOf(0, 0), "0 x 0 pixels, an empty picture"},
        {"no-rows.png", pngOf(5, 0), "5 x 0 pixels, an empty picture"},
        {"no-columns.bmp", pic::bmp(0, 5), "0 x 5 pixels, an empty picture"},
        {"no-rows.bmp", pic::bmp(5, 0), "5 x 0 pixels, an empty picture"},
        {"no-rows.jpg", pic::jpeg(5, 0), "broken JPEG (Empty JPEG image (DNL not supported))"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(decodeImageMemory(c.bytes, c.name, &error));
        EXPECT_EQ(error, c.name + ": " + c.reason);
        // A file on disk is read the same way.
        const std::string path = tempPath(c.name);
        {
            // The stream is a temporary, closed at the end of this statement, so all bytes are in
            // the file before it is decoded.
            std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(c.bytes.data()), std::streamsize(c.bytes.size()));
        }
        EXPECT_FALSE(decodeImageFile(path, &error));
        EXPECT_EQ(error, path + ": " + c.reason);
        std::filesystem::remove(path);
    }
}

TEST(ImageDecoderTest, PicturesAtTheLimitsDecode) {
    // A side of exactly 16384, and the hand-made files of the refusals above at a normal size.
    pic::Bytes row(16384 * 4);
    // Alpha varies like the colours. With its filter byte the row takes 65537 bytes, more than the
    // 65535 of one stored zlib block, so the data also spans two blocks.
    for (size_t i = 0; i < row.size(); ++i) row[i] = uint8_t(i * 7);
    std::string error;
    auto wide = decodeImageMemory(pic::png(16384, 1, row), "wide.png", &error);
    ASSERT_TRUE(wide) << error;
    EXPECT_EQ(wide->width, 16384);
    EXPECT_EQ(wide->height, 1);
    EXPECT_EQ(wide->pixels, row);

    auto grey = decodeImageMemory(pic::jpeg(8, 8), "grey.jpg", &error);
    ASSERT_TRUE(grey) << error;
    ASSERT_EQ(grey->width, 8);
    ASSERT_EQ(grey->height, 8);
    // All coefficients of this JPEG are zero, which decodes to the middle value 128. Every fourth
    // byte is the added alpha.
    for (size_t i = 0; i < grey->pixels.size(); ++i) EXPECT_EQ(grey->pixels[i], i % 4 == 3 ? 255 : 128) << i;

    // 2 x 3, rows from the top, 24-bit BGR rows padded to 4 bytes.
    const pic::Bytes rows = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0, 13, 14, 15, 16, 17, 18, 0, 0};
    auto bmp = decodeImageMemory(pic::bmp(2, -3, rows), "b.bmp", &error);
    ASSERT_TRUE(bmp) << error;
    EXPECT_EQ(bmp->width, 2);
    EXPECT_EQ(bmp->height, 3);
    // Blue, green, red turn into red, green, blue with an alpha of 255: 1, 2, 3 becomes 3, 2, 1,
    // 255. The two padding bytes of each row are skipped, and the negative height keeps the first
    // stored row on top.
    EXPECT_EQ(bmp->pixels, (pic::Bytes{3, 2, 1, 255, 6, 5, 4, 255, 9, 8, 7, 255, 12, 11, 10, 255, 15, 14, 13, 255, 18, 17, 16, 255}));
}

// A chunk that claims more bytes than the file holds: libpng must stop at the end of the
// file, not go on reading nothing (which never ended, with a warning on stderr each time).
TEST(ImageDecoderTest, ChunkLongerThanTheFileEndsTheDecodeSilently) {
    for (const std::string type : {"tEXt", "zzZz", "IDAT", "PLTE"}) {
        SCOPED_TRACE(type);
        auto bytes = pic::pngHead(4, 4);
        pic::Bytes claim;
        pic::be32(claim, 1000);
        pic::append(claim, pic::text(type));
        pic::append(bytes, claim);
        // Signature and header take 33 bytes and the false chunk's length and type 8 more, so only
        // 9 of the claimed 1000 bytes exist.
        bytes.resize(50, 0);
        std::string error;
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(decodeImageMemory(bytes, "cut.png", &error));
        // This also ends the capture, which must happen before the next round starts a new one.
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(error, "cut.png: broken PNG (the file ends inside its data)");
    }
}

TEST(ImageDecoderTest, OnlyTheFormatTheNameSaysIsDecodedAndItsContentMustAgree) {
    const auto png = readFile(fixture("rgba-4x3.png"));
    const auto jpg = readFile(fixture("quadrants-16x16.jpg"));
    // One pixel of three bytes plus one padding byte, since BMP rows fill up to a multiple of 4.
    const pic::Bytes bmp = pic::bmp(1, 1, {1, 2, 3, 0});
    struct Case {
        std::string name;
        pic::Bytes bytes;
        std::string reason;  // "" = decodes
    };
    // The extension is compared without regard to case and taken from the last part of the path,
    // so "folder.png/a" has none. An unknown extension is refused even when the content is a good
    // PNG. When the content is another format the decoder knows, the reason names it; for GIF and
    // SVG it does not.
    const std::vector<Case> cases = {
        {"a.png", png, ""},
        {"a.PNG", png, ""},
        {"a.jpg", jpg, ""},
        {"a.jpeg", jpg, ""},
        {"a.bmp", bmp, ""},
        {"svg.png", pic::svg(), "not a PNG picture"},
        {"gif.png", pic::gif(), "not a PNG picture"},
        {"jpeg.png", jpg, "not a PNG picture (its content is JPEG)"},
        {"png.jpg", png, "not a JPEG picture (its content is PNG)"},
        {"bmp.png", bmp, "not a PNG picture (its content is BMP)"},
        {"a.gif", pic::gif(), "not a picture format the app reads (PNG, JPEG or BMP)"},
        {"a.svg", pic::svg(), "not a picture format the app reads (PNG, JPEG or BMP)"},
        {"png.gif", png, "not a picture format the app reads (PNG, JPEG or BMP)"},
        {"folder.png/a", png, "not a picture format the app reads (PNG, JPEG or BMP)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const auto image = decodeImageMemory(c.bytes, c.name, &error);
        if (c.reason.empty()) {
            EXPECT_TRUE(image) << error;
        } else {
            EXPECT_FALSE(image);
            EXPECT_EQ(error, c.name + ": " + c.reason);
        }
    }
    // Without a name only the three formats are told by their content.
    for (const auto& other : {pic::gif(), pic::svg()}) {
        std::string error;
        EXPECT_FALSE(decodeImageMemory(other, &error));
        EXPECT_EQ(error, "picture in memory (" + std::to_string(other.size()) + " bytes): not a PNG, JPEG or BMP picture");
    }
    // BMP content is enough on its own, without a name.
    EXPECT_TRUE(decodeImageMemory(bmp));
}

// A progressive JPEG is decoded once per scan: a small file of many scans would keep a big
// picture busy for minutes.
TEST(ImageDecoderTest, JpegOfTooManyScansIsRefused) {
    std::string error;
    // The limit includes 500 itself, and the next scan is refused. Any count above one makes the
    // generated file progressive.
    auto few = decodeImageMemory(pic::jpeg(8, 8, 500), "few.jpg", &error);
    ASSERT_TRUE(few) << error;
    EXPECT_EQ(few->pixels[0], 128);
    EXPECT_FALSE(decodeImageMemory(pic::jpeg(8, 8, 501), "many.jpg", &error));
    EXPECT_EQ(error, "many.jpg: broken JPEG (more than 500 scans)");
}

// A PNG whose rows use the filters given (cycled), of RGBA (4 channels) or RGB (3) pixels;
// `extra` chunks go before the data. The pixels expected back, as RGBA, go to *rgba.
test::pictures::Bytes filteredPng(uint32_t w, uint32_t h, int channels, const std::vector<uint8_t>& filters,
                                  std::vector<uint8_t>* rgba, const test::pictures::Bytes& extra = {},
                                  uint8_t* flipCrcAt = nullptr) {
    using namespace test::pictures;
    const size_t rowBytes = size_t(w) * size_t(channels);
    std::vector<uint8_t> pixels(rowBytes * h);
    // A fixed seed gives the same picture on every run. The unsigned multiplication below wraps,
    // which is well defined.
    uint32_t seed = 12345;
    for (size_t i = 0; i < pixels.size(); ++i) {
        seed = seed * 1103515245u + 12345u;
        // Smooth with noise, so every predictor has work to do.
        pixels[i] = uint8_t((i * 7 / 5) + ((seed >> 16) & 0x1F));
    }
    rgba->clear();
    for (size_t p = 0; p < size_t(w) * h; ++p) {
        // RGB pixels get an alpha of 255, because the decoder hands back RGBA whatever the file
        // holds.
        for (int c = 0; c < channels; ++c) rgba->push_back(pixels[p * size_t(channels) + size_t(c)]);
        if (channels == 3) rgba->push_back(255);
    }
    Bytes raw;
    for (uint32_t y = 0; y < h; ++y) {
        // The list must not be empty, as its size is the divisor. Each row starts with the number
        // of its own filter.
        const uint8_t f = filters[y % filters.size()];
        raw.push_back(f);
        const uint8_t* row = pixels.data() + y * rowBytes;
        // The first row has nothing above it, and PNG counts missing neighbours as zero. The same
        // goes for the left neighbours of the first pixel.
        const uint8_t* up = y ? row - rowBytes : nullptr;
        for (size_t i = 0; i < rowBytes; ++i) {
            // Left means the same channel of the pixel before, so it is 3 or 4 bytes back and not
            // 1.
            const int a = i >= size_t(channels) ? row[i - size_t(channels)] : 0;
            const int b = up ? up[i] : 0;
            const int c = up && i >= size_t(channels) ? up[i - size_t(channels)] : 0;
            int pred = 0;
            if (f == 1) pred = a;
            if (f == 2) pred = b;
            // The sum is an int and may pass 255 before it is halved: 200 and 100 give 150.
            if (f == 3) pred = (a + b) / 2;
            if (f == 4) {
                // Paeth picks the neighbour nearest to a + b - c, and on a tie the left one, then
                // the upper one. For a = 10, b = 20, c = 12 the target is 18 and the distances are
                // 8, 2 and 6, so b is taken. Another tie order would give different pixels after
                // decoding.
                const int q = a + b - c, pa = std::abs(q - a), pb = std::abs(q - b), pc = std::abs(q - c);
                pred = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            }
            // The prediction uses the plain pixels, not the filtered ones, because the decoder has
            // already restored its neighbours. The difference wraps at 256: a pixel of 5 with a
            // prediction of 10 is stored as 251, and 251 + 10 gives 5 again.
            raw.push_back(uint8_t(row[i] - pred));
        }
    }
    Bytes out = pngHead(w, h, 8, channels == 4 ? 6 : 2);
    append(out, extra);
    // The data in two chunks, as writers split it.
    const Bytes z = zlibStored(raw);
    // The cut falls inside the zlib stream without regard to rows, so a reader has to join the
    // chunks before it unpacks them.
    const size_t half = z.size() / 2;
    append(out, pngChunk("IDAT", Bytes(z.begin(), z.begin() + ptrdiff_t(half))));
    // Any non-null pointer asks for damage. The last byte written so far belongs to the first IDAT
    // chunk's checksum, so the pixel data itself stays intact.
    if (flipCrcAt) out.back() ^= 1;
    append(out, pngChunk("IDAT", Bytes(z.begin() + ptrdiff_t(half), z.end())));
    append(out, pngChunk("IEND", {}));
    return out;
}

// Eight-bit RGBA and RGB pictures are read without libpng: the same pixels as libpng gives,
// for every row filter, at widths that leave no whole vector of pixels.
TEST(ImageDecoderTest, DirectPngPathGivesLibpngsPixelsForEveryFilter) {
    struct Case {
        uint32_t w, h;
        int channels;
        std::vector<uint8_t> filters;
    };
    // Starting with filter 4 or 2 tests the first row, where the row above is missing, and the
    // single pixel has no neighbours at all. Rows of 7, 33, 5 and 3 pixels leave a remainder for
    // code that works on several pixels at a time.
    const Case cases[] = {{1, 1, 4, {4}},          {7, 9, 4, {0, 1, 2, 3, 4}}, {33, 17, 4, {4, 3, 2, 1, 0}},
                          {5, 6, 3, {0, 1, 2, 3, 4}}, {64, 3, 3, {4}},          {3, 40, 4, {2, 4}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " channels " + std::to_string(c.channels));
        std::vector<uint8_t> expected;
        const auto bytes = filteredPng(c.w, c.h, c.channels, c.filters, &expected);
        const std::string path = tempPath("filters.png");
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        std::string error;
        const auto direct = decodeImageMemory(bytes, "filters.png", &error);
        ASSERT_TRUE(direct) << error;
        const auto viaLibpng = decodeImageFile(path, &error);  // files are read by libpng
        ASSERT_TRUE(viaLibpng) << error;
        EXPECT_EQ(direct->width, int(c.w));
        EXPECT_EQ(direct->height, int(c.h));
        // Both results are held against pixels computed here, so a mistake shared by the two
        // decoders would still show.
        EXPECT_EQ(direct->pixels, expected);
        EXPECT_EQ(viaLibpng->pixels, expected);
        // Without an alpha channel every pixel is opaque, and both paths say so.
        EXPECT_EQ(direct->opaque, c.channels == 3);
        EXPECT_EQ(viaLibpng->opaque, c.channels == 3);
    }
}

// What the direct path does not take goes to libpng, with libpng's pixels and errors: a
// transparency key, a damaged checksum, data that ends early.
TEST(ImageDecoderTest, DirectPngPathLeavesKeysAndDamageToLibpng) {
    using namespace test::pictures;
    std::vector<uint8_t> expected;
    Bytes key;
    // For an RGB picture the key is three 16-bit samples, here the colour 0, 0, 0. Its chunk goes
    // between header and data, where PNG requires it.
    be16(key, 0);
    be16(key, 0);
    be16(key, 0);
    const auto keyed = filteredPng(4, 4, 3, {1}, &expected, pngChunk("tRNS", key));
    const std::string path = tempPath("keyed.png");
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(keyed.data()), std::streamsize(keyed.size()));
    const auto fromMemory = decodeImageMemory(keyed, "keyed.png");
    const auto fromFile = decodeImageFile(path);
    ASSERT_TRUE(fromMemory);
    ASSERT_TRUE(fromFile);
    // The two routes are compared with each other here, because the generated pixels have an alpha
    // of 255 throughout and know nothing of the key.
    EXPECT_EQ(fromMemory->pixels, fromFile->pixels);
    EXPECT_FALSE(fromMemory->opaque) << "a transparency key makes pixels transparent";
    EXPECT_FALSE(fromFile->opaque);

    uint8_t flip = 0;
    const auto damaged = filteredPng(8, 8, 4, {4}, &expected, {}, &flip);
    std::string error;
    EXPECT_FALSE(decodeImageMemory(damaged, "damaged.png", &error));
    // Finding the text at position 0 means that the error starts with it. The rest is left open,
    // as its wording comes from libpng.
    EXPECT_EQ(error.rfind("damaged.png: broken PNG (", 0), 0u) << error;

    // Drop the last data bytes of the second IDAT chunk, keeping the chunk sound.
    Bytes shortData = pngHead(8, 8);
    // One final stored block of 5 bytes, its length and the complement in front, and no zlib
    // checksum behind it. An 8 x 8 RGBA picture needs 8 * (1 + 32) = 264 bytes. The chunk's own
    // length and checksum are right, so only the pixel data is short.
    append(shortData, pngChunk("IDAT", Bytes{0x78, 0x01, 0x01, 0x05, 0x00, 0xFA, 0xFF, 0, 1, 2, 3, 4}));
    append(shortData, pngChunk("IEND", {}));
    EXPECT_FALSE(decodeImageMemory(shortData, "short.png", &error));
    EXPECT_EQ(error.rfind("short.png: broken PNG (", 0), 0u) << error;
}

}  // namespace
}  // namespace cb
