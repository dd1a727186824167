#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/backends/ScreenshotCompare.h"
#include "platform/backends/desktop/Renderer.h"
#include "platform/backends/desktop/TextLayout.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/core/Log.h"
#include "platform/device/Screen.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "platform/text/BidiText.h"
#include "platform/ui/UiSystem.h"
#include "support/PangoReference.h"

// Right-to-left and shaped text as the renderer draws it: compared with committed pictures,
// and, where pango-view is installed, with the same text laid out by Pango (HarfBuzz and
// FriBidi through another library): the ink of the two must fall in the same places.

namespace cb {
namespace {

const std::string kArabic = "\xd8\xa7\xd9\x84\xd8\xad\xd9\x8a\xd9\x88\xd8\xa7\xd9\x86\xd8\xa7\xd8\xaa \xd9\x81\xd9\x8a "
                            "\xd8\xa7\xd9\x84\xd9\x85\xd8\xb2\xd8\xb1\xd8\xb9\xd8\xa9";  // الحيوانات في المزرعة
const std::string kHebrew = "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xd7\x9c\xd7\x9b\xd7\x95\xd7\x9c\xd7\x9d";  // שלום לכולם
// "I have 3 cats and a dog" in Arabic with the number 12 and the Latin word "OK".
const std::string kMixed = "\xd8\xb9\xd9\x86\xd8\xaf\xd9\x8a 12 \xd9\x82\xd8\xb7\xd8\xa9 OK \xd9\x88\xd9\x83\xd9\x84\xd8\xa8";

constexpr int W = 576, H = 360;  // the reference canvas at 0.4: a font size of 100 is 40 pixels

class RightToLeftTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setStderr(false);
        Screen::reset();
        Screen::setSize(W, H);
        installUiSystems(engine);
        root = engine.scene().create("Canvas");
        Element* back = root->addChild("Background");
        back->stretch();
        back->add<Image>()->color = Color::white();
    }
    Text* label(const std::string& s, int size, TextAnchor a) {
        Element* e = root->addChild("Label");
        e->stretch({20, 10}, {-20, -10});
        auto* t = e->add<Text>();
        t->text = s;
        t->fontSize = size;
        t->color = Color::black();
        t->alignment = a;
        return t;
    }
    RgbaImage shot() { return test::renderOrFail(engine.scene(), W, H); }
    Engine engine{std::make_unique<HeadlessBackend>(60, W, H)};
    Element* root = nullptr;
};

// Columns and rows holding ink (darker than mid grey) of a dark-on-light picture.
struct Ink {
    int left = -1, right = -1, top = -1, bottom = -1;
    std::vector<double> columns;  // ink per column, left to right, inside the bounds
};

Ink inkOf(const RgbaImage& img) {
    Ink ink;
    std::vector<double> col(size_t(img.width), 0);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            const uint8_t* p = &img.pixels[(size_t(y) * size_t(img.width) + size_t(x)) * 4];
            double dark = 1 - (p[0] + p[1] + p[2]) / (3 * 255.0);
            if (dark < 0.5) continue;
            col[size_t(x)] += dark;
            if (ink.left < 0 || x < ink.left) ink.left = x;
            ink.right = std::max(ink.right, x);
            if (ink.top < 0) ink.top = y;
            ink.bottom = y;
        }
    if (ink.left >= 0) ink.columns.assign(col.begin() + ink.left, col.begin() + ink.right + 1);
    return ink;
}

using test::correlation;
using test::resampled;

// The text laid out by pango-view in the default face at pixelSize, dark on white; nullopt
// when pango-view is not installed.
std::optional<RgbaImage> pangoRendering(const std::string& text, int pixelSize, const std::string& name) {
    if (!test::havePangoView()) return std::nullopt;
    return test::pangoRendering(text, "DejaVu Sans", pixelSize, name);
}

// Our rendering and Pango's put ink in the same places: about as wide, and the same profile
// of ink from left to right. Letters drawn unjoined or in reading order instead of right to
// left change both.
void expectLikePango(const RgbaImage& ours, const std::string& text, int pixelSize, const std::string& name) {
    auto theirs = pangoRendering(text, pixelSize, name);
    if (!theirs) {
        GTEST_SKIP() << "pango-view is not installed";
    }
    Ink a = inkOf(ours), b = inkOf(*theirs);
    ASSERT_GE(a.left, 0);
    ASSERT_GE(b.left, 0);
    const double wa = a.right - a.left + 1, wb = b.right - b.left + 1;
    EXPECT_NEAR(wa / wb, 1.0, 0.06) << name << ": ink " << wa << " wide here, " << wb << " in Pango's";
    const double r = correlation(resampled(a.columns, 96), resampled(b.columns, 96));
    EXPECT_GT(r, 0.85) << name << ": ink profile correlates only " << r << " with Pango's";
    // The check tells the order apart: the same letters forced into left-to-right order
    // (LEFT-TO-RIGHT OVERRIDE) do not pass it.
    auto forced = pangoRendering("\xe2\x80\xad" + text + "\xe2\x80\xac", pixelSize, name + "-ltr");
    ASSERT_TRUE(forced);
    Ink c = inkOf(*forced);
    const double wrong = correlation(resampled(a.columns, 96), resampled(c.columns, 96));
    EXPECT_LT(wrong, 0.85) << name << ": the left-to-right order correlates " << wrong;
}

TEST_F(RightToLeftTextTest, AnArabicLabelIsJoinedReadsFromTheRightAndStartsAtTheRight) {
    label(kArabic, 100, TextAnchor::MiddleLeft);
    RgbaImage img = shot();
    EXPECT_EQ(test::matchReference(img, "rtl-arabic-label"), "");
    Ink ink = inkOf(img);
    // Start alignment: the paragraph hangs from the right edge of its box (at 568 px).
    EXPECT_GE(ink.right, 558);
    EXPECT_GT(ink.left, 100);
    expectLikePango(img, kArabic, 40, "arabic");
}

TEST_F(RightToLeftTextTest, AHebrewLabelReadsFromTheRight) {
    label(kHebrew, 100, TextAnchor::MiddleLeft);
    RgbaImage img = shot();
    EXPECT_EQ(test::matchReference(img, "rtl-hebrew-label"), "");
    expectLikePango(img, kHebrew, 40, "hebrew");
}

TEST_F(RightToLeftTextTest, AMixedSentenceKeepsItsNumberAndLatinWordInTheirOwnOrder) {
    label(kMixed, 100, TextAnchor::MiddleCenter);
    RgbaImage img = shot();
    EXPECT_EQ(test::matchReference(img, "rtl-mixed-number"), "");
    expectLikePango(img, kMixed, 40, "mixed");
}

TEST_F(RightToLeftTextTest, ExplicitAlignmentsStayAndLeftToRightTextIsUnchanged) {
    Text* t = label(kArabic, 100, TextAnchor::MiddleRight);
    EXPECT_GE(inkOf(shot()).right, 558);
    t->alignment = TextAnchor::MiddleCenter;
    Ink centred = inkOf(shot());
    EXPECT_NEAR((centred.left + centred.right) / 2.0, W / 2.0, 6);
    // A Latin text with a start alignment still starts at the left.
    t->text = "Farm animals";
    t->alignment = TextAnchor::MiddleLeft;
    Ink latin = inkOf(shot());
    EXPECT_LE(latin.left, 26);
}

TEST_F(RightToLeftTextTest, AFocusedFieldOfRightToLeftTextHasItsCaretAtTheLeftEndOfTheText) {
    // Typing goes on at the text's left end: that is where the caret stands.
    Text* t = label("", 100, TextAnchor::MiddleLeft);
    auto* field = t->go().add<InputField>();
    field->textComponent = t;
    field->setText(kHebrew);
    engine.frame();
    Ink unfocused = inkOf(shot());
    field->ActivateInputField();
    ASSERT_TRUE(field->isFocused());
    Ink focused = inkOf(shot());
    EXPECT_LT(focused.left, unfocused.left) << "a bar left of the text";
    EXPECT_GE(focused.left, unfocused.left - 6);
    EXPECT_EQ(focused.right, unfocused.right);
    // A Latin text keeps its caret at the right end.
    field->DeactivateInputField();
    field->setText("abc");
    engine.frame();
    Ink latin = inkOf(shot());
    field->ActivateInputField();
    Ink latinFocused = inkOf(shot());
    EXPECT_GT(latinFocused.right, latin.right);
    EXPECT_EQ(latinFocused.left, latin.left);
}

TEST(TextLayoutRunsTest, LinesBreakInReadingOrderThenEachLineIsReordered) {
    FontLibrary& fonts = FontLibrary::instance();
    // Three Hebrew words, broken so that each line holds one: the first word read is on the
    // first line, and each line is right-aligned in its start alignment.
    const std::string w1 = "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d", w2 = "\xd7\x9c\xd7\x9b\xd7\x95\xd7\x9c\xd7\x9d",
                      w3 = "\xd7\x98\xd7\x95\xd7\x91";
    const float wide = std::max({fonts.measure(w1, "", 40, TextStyle::Normal),
                                 fonts.measure(w2, "", 40, TextStyle::Normal)});
    TextBlock b = fonts.layout(w1 + " " + w2 + " " + w3, "", 40, TextStyle::Normal, wide + 2, 400, 400, 0, 0);
    ASSERT_GE(b.lines.size(), 2u);
    EXPECT_EQ(b.lines[0].text, w1);
    for (const TextLine& l : b.lines) {
        EXPECT_TRUE(l.rtl);
        EXPECT_NEAR(l.x + l.width, 400, 0.5) << l.text;
        ASSERT_FALSE(l.runs.empty());
        EXPECT_TRUE(l.runs[0].rtl);
    }
    // Mixed: the Latin word and the number are runs of their own, read left to right, and in a
    // right-to-left paragraph the run read first is drawn rightmost.
    TextBlock m = fonts.layout(kMixed, "", 40, TextStyle::Normal, 0, 800, 100, 0, 0);
    ASSERT_EQ(m.lines.size(), 1u);
    const auto& runs = m.lines[0].runs;
    ASSERT_GE(runs.size(), 5u);
    EXPECT_EQ(runs.back().text.substr(0, 9), "\xd8\xb9\xd9\x86\xd8\xaf\xd9\x8a ");
    auto ok = std::find_if(runs.begin(), runs.end(), [](const TextRun& r) { return r.text.find("OK") != std::string::npos; });
    auto twelve = std::find_if(runs.begin(), runs.end(), [](const TextRun& r) { return r.text.find("12") != std::string::npos; });
    ASSERT_NE(ok, runs.end());
    ASSERT_NE(twelve, runs.end());
    EXPECT_FALSE(ok->rtl);
    EXPECT_FALSE(twelve->rtl);
    EXPECT_LT(ok->x, twelve->x);  // OK is read after 12, so it sits to its left
    // Plain left-to-right text keeps its one-piece line.
    TextBlock latin = fonts.layout("The cow eats grass.", "", 40, TextStyle::Normal, 0, 800, 100, 0, 0);
    ASSERT_EQ(latin.lines.size(), 1u);
    EXPECT_TRUE(latin.lines[0].runs.empty());
    EXPECT_FALSE(latin.lines[0].rtl);
    EXPECT_EQ(latin.lines[0].x, 0);
}

TEST(TextLayoutRunsTest, AScriptWithoutSpacesWrapsBetweenItsWords) {
    FontLibrary& fonts = FontLibrary::instance();
    // ภาษาไทยง่ายนิดเดียว, "Thai is very easy": no spaces, yet it wraps into several lines,
    // each a run of whole words, nothing lost.
    const std::string thai = "\xe0\xb8\xa0\xe0\xb8\xb2\xe0\xb8\xa9\xe0\xb8\xb2\xe0\xb9\x84\xe0\xb8\x97\xe0\xb8\xa2"
                             "\xe0\xb8\x87\xe0\xb9\x88\xe0\xb8\xb2\xe0\xb8\xa2"
                             "\xe0\xb8\x99\xe0\xb8\xb4\xe0\xb8\x94\xe0\xb9\x80\xe0\xb8\x94\xe0\xb8\xb5\xe0\xb8\xa2\xe0\xb8\xa7";
    const float whole = fonts.measure(thai, "", 40, TextStyle::Normal);
    ASSERT_GT(whole, 0);
    TextBlock b = fonts.layout(thai, "", 40, TextStyle::Normal, whole * 0.6f, whole, 400, 0, 0);
    ASSERT_GE(b.lines.size(), 2u);
    std::string joined;
    for (const TextLine& l : b.lines) {
        joined += l.text;
        EXPECT_LE(l.width, whole * 0.6f + 0.5f);
    }
    EXPECT_EQ(joined, thai);
    // The first line is whole words: a run of the first pieces the text may break between.
    std::string prefix;
    bool atBoundary = false;
    for (const std::string& w : BidiText::lineSegments(thai)) {
        prefix += w;
        if (prefix == b.lines[0].text) atBoundary = true;
    }
    EXPECT_TRUE(atBoundary) << b.lines[0].text;
}

TEST(TextLayoutRunsTest, CharactersTheFaceLacksComeFromAFallbackFace) {
    FontLibrary& fonts = FontLibrary::instance();
    const std::string han = "\xe4\xb8\xad";  // 中: not in DejaVu Sans
    std::string face = fonts.fallbackFace(0x4e2d);
    if (face.empty()) GTEST_SKIP() << "no installed font has U+4E2D";
    auto runs = fonts.runs("A " + han + " B", false, "", 40, TextStyle::Normal);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].face, "");
    EXPECT_EQ(runs[1].face, face);
    EXPECT_EQ(runs[1].text, han + " ");
    EXPECT_GT(runs[1].width, 20);
}

}  // namespace
}  // namespace cb
