// coursebook render: the pictures of a lesson's steps, their contact sheet, and the pixels
// of a step against the lesson screen's reference screenshot.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/PackLint.h"
#include "app/PackRenderer.h"
#include "platform/backends/ScreenshotCompare.h"
#include "platform/core/Log.h"
#include "platform/resources/DirectoryProvider.h"
#include "platform/resources/ImageDecoder.h"
#include "platform/resources/Resources.h"
#include "support/TempDir.h"

using namespace cb;

namespace {

namespace fs = std::filesystem;

// The tests render the lessons of the source tree itself, so the titles, step counts and lint
// lines they expect are tied to those documents: an edit under content can call for a change here.
const std::string kContent = std::string(COURSEBOOK_SOURCE_DIR) + "/content";

// Each test gets its own output folder and a fresh lint report. render() fills the folder, then
// pngs() and sheet() read it back, so both need a render() before them.
class PackRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        out = test::testTempPath("cb-render");
        Log::setStdout(false);
        Resources::setProvider(std::make_shared<DirectoryProvider>(kContent));
        // run() is given no folder: it reads through the provider set on the line above, so the
        // two must stay in this order.
        lint = PackLint::run();
        // The renderer is told its content folder through its options, so the provider is needed
        // for the lint alone.
        Resources::setProvider(nullptr);
    }
    void TearDown() override {
        Resources::setProvider(nullptr);
        Log::setStderr(true);
        // remove_all does not fail on a path that does not exist, so a test that stops before
        // rendering still tears down.
        fs::remove_all(out);
    }
    // A null progress drops the renderer's progress lines; otherwise they are collected in order.
    RenderResult render(int unit, int lesson, std::vector<std::string>* progress = nullptr) {
        RenderOptions o;
        o.contentDir = kContent;
        o.outDir = out.string();
        o.unit = unit;
        o.lesson = lesson;
        // The row numbers in the tests below are pixels of this size, so a new size means new
        // bands and another reference.
        o.width = 576;
        o.height = 360;
        return PackRenderer::run(o, lint, [progress](const std::string& line) {
            if (progress) progress->push_back(line);
        });
    }
    std::vector<std::string> pngs() const {
        std::vector<std::string> files;
        // The iterator throws if the folder is missing, so even a lesson without pictures must
        // have left one.
        for (auto& e : fs::recursive_directory_iterator(out))
            if (e.path().extension() == ".png") files.push_back(fs::relative(e.path(), out).string());
        // Directory order is unspecified; the tests compare whole lists.
        std::sort(files.begin(), files.end());
        return files;
    }
    // A missing sheet reads as an empty string, which would satisfy a check that something is
    // absent. Pair such a check with one for text that must be there.
    std::string sheet() const {
        std::ifstream in(out / "index.html");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    LintReport lint;
    fs::path out;
};

// The rows of a picture between two heights, as a picture.
RgbaImage rows(const RgbaImage& img, int from, int to) {
    RgbaImage part{img.width, to - from, {}};
    // A pixel takes 4 bytes, so rows 60 to 360 of a picture 576 wide are bytes 138240 up to
    // 829440. Nothing is clamped: from and to must lie within the picture, from not above to.
    part.pixels.assign(img.pixels.begin() + ptrdiff_t(size_t(from) * size_t(img.width) * 4),
                       img.pixels.begin() + ptrdiff_t(size_t(to) * size_t(img.width) * 4));
    return part;
}

TEST_F(PackRendererTest, ALessonGivesOnePicturePerStepAndTheContactSheet) {
    std::vector<std::string> progress;
    RenderResult r = render(3, 1, &progress);
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.steps, 5);
    EXPECT_EQ(pngs(), (std::vector<std::string>{"unit3/lesson1/step-01.png", "unit3/lesson1/step-02.png",
                                                "unit3/lesson1/step-03.png", "unit3/lesson1/step-04.png",
                                                "unit3/lesson1/step-05.png"}));
    // Five steps give a single progress line, not one per step.
    EXPECT_EQ(progress, (std::vector<std::string>{"rendered 5 of 5 steps"}));

    // Step 1 of "Farm animals" as the lesson screen's reference shows it once its fades are
    // done; the auto-play switch, which the pictures show off, lies above these rows.
    std::string error;
    auto shot = decodeImageFile((out / "unit3/lesson1/step-01.png").string(), &error);
    ASSERT_TRUE(shot) << error;
    auto reference = test::loadReference("interactive-lesson-step", &error);
    ASSERT_TRUE(reference) << error;
    // The size is settled first because rows() would read past the pixels of a smaller picture.
    ASSERT_EQ(shot->width, 576);
    ASSERT_EQ(shot->height, 360);
    auto same = test::compareImages(rows(*shot, 60, 360), rows(*reference, 60, 360));
    EXPECT_TRUE(same.matches) << same.describe();

    const std::string html = sheet();
    EXPECT_NE(html.find("<h2>Unit 3: Animals &mdash; lesson 1: Farm animals</h2>"), std::string::npos);
    EXPECT_NE(html.find("<img src=\"unit3/lesson1/step-04.png\""), std::string::npos);
    EXPECT_NE(html.find("Step 4 &middot; NRL</span> &middot; paragraph 1, step 4"), std::string::npos);
    // Step 4's lint finding stands under its picture.
    EXPECT_NE(html.find("<li class=\"warning\">xml/units/unit3/lesson1/data.xml:19: warning: picture "
                        "xml/units/unit3/lesson1/P_1_4.png is 1800 pixels wide"),
              std::string::npos);
    // The sheet lists the lesson asked for and not its neighbour. The finds above prove that the
    // sheet is not just empty.
    EXPECT_EQ(html.find("unit3/lesson2"), std::string::npos);
}

TEST_F(PackRendererTest, MatchingStepsGetASecondPictureWithTheirRightLines) {
    RenderResult r = render(5, 4);
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.steps, 5);
    // The five steps each have a plain picture and one with lines; steps counts the former only.
    EXPECT_EQ(r.pictures, 10);
    std::string error;
    auto plain = decodeImageFile((out / "unit5/lesson4/step-01.png").string(), &error);
    auto lines = decodeImageFile((out / "unit5/lesson4/step-01-lines.png").string(), &error);
    ASSERT_TRUE(plain && lines) << error;
    // The three lines run between the two rows of slots: that band changes, the rest does not.
    auto differs = [](const RgbaImage& a, const RgbaImage& b, int from, int to) {
        // Both pictures are cut to the band before they are compared, so the count leaves out
        // changes elsewhere.
        return test::compareImages(rows(a, from, to), rows(b, from, to), {8, 0}).differingPixels;
    };
    // The band holds 30 rows of 576 pixels, 17280 in all, so a threshold of 100 asks for drawn
    // lines without fixing their exact shape.
    EXPECT_GT(differs(*plain, *lines, 135, 165), 100u);
    EXPECT_EQ(differs(*plain, *lines, 0, 80), 0u);
    const std::string html = sheet();
    EXPECT_NE(html.find("<img src=\"unit5/lesson4/step-01-lines.png\" alt=\"step 1 with its right lines\">"),
              std::string::npos);
    EXPECT_NE(html.find("answer: Cat | Dog | Cow | Kitten | Puppy | Calf"), std::string::npos);
}

TEST_F(PackRendererTest, EveryLessonSceneCatalogueIsDrawnTheOnesAfterTheFirstInTheirOwnFolder) {
    RenderResult r = render(2, 1);
    ASSERT_EQ(r.error, "");
    const auto files = pngs();
    EXPECT_NE(std::find(files.begin(), files.end(), "unit2/lesson1/step-01.png"), files.end());
    EXPECT_NE(std::find(files.begin(), files.end(), "xml1/unit2/lesson1/step-01.png"), files.end());
    // The two finds above would also pass with extra pictures; this rules out other lessons and
    // other folders.
    for (const auto& f : files) EXPECT_TRUE(f.starts_with("unit2/lesson1/") || f.starts_with("xml1/unit2/lesson1/")) << f;
    EXPECT_NE(sheet().find("<h2>xml1: Unit 2: "), std::string::npos);
}

TEST_F(PackRendererTest, ALessonWithoutStepsIsNamedOnTheSheetWithItsFinding) {
    RenderResult r = render(6, 1);
    ASSERT_EQ(r.error, "");
    // Having no steps is a result, not an error: the sheet is still written and carries the lint
    // finding.
    EXPECT_EQ(r.steps, 0);
    EXPECT_TRUE(pngs().empty());
    const std::string html = sheet();
    EXPECT_NE(html.find("<p>This lesson has no step to show.</p>"), std::string::npos);
    EXPECT_NE(html.find("the lesson has no Paragraph: the player has nothing to show"), std::string::npos);
}

}  // namespace
