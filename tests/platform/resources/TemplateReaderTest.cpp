/*
 * Checks how the XML text of a template becomes a tree of elements with components, and how that
 * tree serves as a pattern for copies. Some tests call the parser directly; others store the text
 * in a test engine's memory pack and go through Resources, which adds caching and logging. A good
 * text gives a tree and an empty error, a bad one gives no tree and a single line that starts with
 * the name of the source. The last test cuts the good board at each length to show that an
 * incomplete text is refused.
 */
#include <gtest/gtest.h>

#include "platform/resources/Resources.h"
#include "platform/resources/TemplateReader.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"
#include "shell/PointerOverDetector.h"
#include "support/TestEngine.h"

using namespace cb;

namespace {

// Used by three tests, which rely on its exact values. The line break after the last tag matters
// as well: the test that cuts the text expects exactly one character there.
const char* kBoard = R"(<?xml version="1.0" encoding="UTF-8"?>
<!-- a board of one letter -->
<Element name="Board" anchorMin="0.5 0.5" anchorMax="0.5 0.5" pivot="0.5 0" position="10 -20.5" size="600 300">
  <Image color="1 0.5 0.25" sprite="pics/guide" raycastTarget="false" preserveAspect="true"/>
  <Element name="Title" anchorMin="0 1" anchorMax="1 1" size="0 40" scale="2 2" rotation="90">
    <Text text="Trace &amp; learn" fontSize="30" color="0 0 0 0.5" alignment="LowerRight" fontStyle="Bold" raycastTarget="true"/>
  </Element>
  <Element name="Spot" active="false" position="5 6" size="40 40" scale="1 1 1">
    <RawImage color="0 1 0 1" raycastTarget="false"/>
    <Button interactable="false" normalColor="0.5 0.5 0.5" highlightedColor="1 1 0" pressedColor="0 0 1 0.5"/>
    <PointerOverDetector/>
  </Element>
</Element>
)";

TEST(TemplateReaderTest, ReadsATreeWithEveryRegisteredComponentAndItsSettings) {
    test::TestEngine t;
    // Reading the sprite setting loads the sprite, so the picture has to be in the pack before the
    // text is parsed.
    t.memory().addTexture("pics/guide.png", 8, 4);
    // Starts with some text, so that the check below proves that success clears it.
    std::string error = "x";
    std::unique_ptr<Element> board = TemplateReader::parse(kBoard, "b.template.xml", &error);
    ASSERT_TRUE(board) << error;
    EXPECT_EQ(error, "");

    EXPECT_EQ(board->name, "Board");
    EXPECT_EQ(board->pivot, Vec2(0.5f, 0));
    EXPECT_EQ(board->anchoredPosition, Vec2(10, -20.5f));
    EXPECT_EQ(board->sizeDelta, Vec2(600, 300));
    ASSERT_EQ(board->childCount(), 2u);
    auto* image = board->get<Image>();
    ASSERT_TRUE(image);
    // A colour of three parts gets an alpha of 1; with four parts, as in the title's text, the
    // last one is the alpha.
    EXPECT_EQ(image->color, Color(1, 0.5f, 0.25f, 1));
    ASSERT_TRUE(image->sprite);
    EXPECT_EQ(image->sprite->path, "pics/guide");
    EXPECT_FALSE(image->raycastTarget);
    EXPECT_TRUE(image->preserveAspect);

    // Children keep the order in which they stand in the text.
    Element* title = board->child(0);
    EXPECT_EQ(title->name, "Title");
    EXPECT_EQ(title->anchorMin, Vec2(0, 1));
    EXPECT_EQ(title->anchorMax, Vec2(1, 1));
    EXPECT_EQ(title->sizeDelta, Vec2(0, 40));
    // Scale may be given as two numbers, and the third is then 1. The element below gives all
    // three.
    EXPECT_EQ(title->localScale, Vec3(2, 2, 1));
    EXPECT_EQ(title->rotationDegrees, 90);
    EXPECT_TRUE(title->activeSelf());
    auto* text = title->get<Text>();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text, "Trace & learn");
    EXPECT_EQ(text->fontSize, 30);
    EXPECT_EQ(text->color, Color(0, 0, 0, 0.5f));
    EXPECT_EQ(text->alignment, TextAnchor::LowerRight);
    EXPECT_EQ(text->fontStyle, FontStyle::Bold);
    EXPECT_TRUE(text->raycastTarget);

    Element* spot = board->child(1);
    EXPECT_FALSE(spot->activeSelf());
    EXPECT_EQ(spot->anchoredPosition, Vec2(5, 6));
    // An element may carry several components side by side; each nested tag other than Element
    // becomes one.
    ASSERT_EQ(spot->components().size(), 3u);
    EXPECT_EQ(spot->get<RawImage>()->color, Color(0, 1, 0, 1));
    EXPECT_FALSE(spot->get<RawImage>()->raycastTarget);
    auto* button = spot->get<Button>();
    ASSERT_TRUE(button);
    EXPECT_FALSE(button->interactable);
    EXPECT_EQ(button->colors.normalColor, Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(button->colors.highlightedColor, Color(1, 1, 0, 1));
    EXPECT_EQ(button->colors.pressedColor, Color(0, 0, 1, 0.5f));
    EXPECT_TRUE(spot->get<PointerOverDetector>());
}

TEST(TemplateReaderTest, TheTreeNeverRunsItsCopiesDoAndKeepTheLocalPlacement) {
    test::TestEngine t;
    t.memory().addText("boards/b.template.xml", kBoard);
    Element* parent = nullptr;
    t.load([&](Scene& s) {
        // The holder has a size and position of its own, unlike those of the board, so the checks
        // on the copy show that its values come from the template and are not adapted to the
        // parent.
        parent = s.create("Canvas")->addChild("Holder");
        parent->place({0, 0}, {300, 200}, {800, 600});
    });
    t.runFrames(1);
    auto templ = Resources::LoadTemplate("boards/b");
    ASSERT_TRUE(templ);
    EXPECT_EQ(Resources::LoadTemplate("boards/b"), templ);  // read once, then the cached asset
    EXPECT_EQ(templ->path, "boards/b");
    EXPECT_FALSE(templ->root().activeInHierarchy());
    // Frames pass while the template exists, which would start its components if they took part in
    // the scene.
    t.runFrames(2);
    EXPECT_FALSE(templ->root().get<Image>()->started());

    Element* copy = templ->instantiate(parent);
    // Components of the copy start when a frame runs, so started() is asked only after this.
    t.runFrames(1);
    EXPECT_EQ(copy->parent(), parent);
    EXPECT_EQ(copy->anchoredPosition, Vec2(10, -20.5f));
    EXPECT_EQ(copy->sizeDelta, Vec2(600, 300));
    EXPECT_TRUE(copy->activeInHierarchy());
    EXPECT_TRUE(copy->get<Image>()->started());
    // A part switched off in the template stays off in the copy, even though the copy itself is
    // active.
    EXPECT_FALSE(copy->find("Spot")->activeSelf());
    EXPECT_FALSE(templ->root().get<Image>()->started());
    // Changing the copy leaves the template alone.
    copy->find("Title")->get<Text>()->text = "changed";
    EXPECT_EQ(templ->root().find("Title")->get<Text>()->text, "Trace & learn");
}

// Builds elements one inside another: a depth of 2 gives an outer element holding one empty
// element.
std::string nested(int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += "<Element>";
    for (int i = 0; i < depth; ++i) s += "</Element>";
    return s;
}

// Counts the outer element as well, so the loop starts at 1: for n = 3 there are two children
// inside the root.
std::string manyElements(size_t n) {
    std::string s = "<Element>";
    for (size_t i = 1; i < n; ++i) s += "<Element/>";
    return s + "</Element>";
}

TEST(TemplateReaderTest, ATemplateThatCannotBeUsedGivesOneLineAndNoTree) {
    struct Case {
        std::string text;
        std::string line;
    };
    const std::string f = "Template t/bad.template.xml";
    // An empty expected line means that the template must load. The limits are tested in pairs,
    // the last value allowed and the first refused: 32 levels load and 33 do not, 20000 elements
    // load and 20001 do not. In the last case the name alone fills the permitted bytes, so the tag
    // around it goes over; that message gives no line number.
    const std::vector<Case> cases = {
        {"<Element name=\"a\">\n<Image/>", f + ":2: not well-formed XML: Start-end tags mismatch"},
        {"", f + ":1: not well-formed XML: No document element found"},
        {"<Board/>", f + ":1: the root is not an <Element>"},
        {"<Element/>\n<Element/>", f + ":2: a template is one <Element> and nothing beside it"},
        {"<Element>\n  <Sparkle/>\n</Element>", f + ":2: unknown component \"Sparkle\""},
        {"<Element>\n<Image colour=\"1 1 1\"/></Element>", f + ":2: unknown setting \"colour\" of Image"},
        {"<Element nam=\"x\"/>", f + ":1: unknown setting \"nam\" of an Element"},
        {"<Element size=\"10 abc\"/>", f + ":1: bad size of an Element: \"abc\" is not a number"},
        {"<Element size=\"10\"/>", f + ":1: bad size of an Element: \"10\" is not 2 numbers"},
        {"<Element position=\"1e9 0\"/>", f + ":1: bad position of an Element: \"1e9\" is larger than 1e6"},
        {"<Element rotation=\"nan\"/>", f + ":1: bad rotation of an Element: \"nan\" is not a number"},
        {"<Element active=\"yes\"/>", f + ":1: bad active of an Element: \"yes\" is not true or false"},
        {"<Element size=\"1 1\" size=\"2 2\"/>", f + ":1: setting \"size\" given twice"},
        {"<Element><Text fontSize=\"1000\"/></Element>",
         f + ":1: bad fontSize of Text: \"1000\" is outside 1..300"},
        {"<Element><Text alignment=\"Middle\"/></Element>",
         f + ":1: bad alignment of Text: \"Middle\" is not one of UpperLeft UpperCenter UpperRight MiddleLeft "
             "MiddleCenter MiddleRight LowerLeft LowerCenter LowerRight"},
        {"<Element><Image color=\"2 0 0\"/></Element>",
         f + ":1: bad color of Image: colour \"2 0 0\" has a part outside 0..1"},
        {"<Element><Image sprite=\"../secret\"/></Element>",
         f + ":1: bad sprite of Image: sprite path is refused: it holds \"..\""},
        {"<Element><Image sprite=\"/etc/passwd\"/></Element>",
         f + ":1: bad sprite of Image: sprite path is refused: it is absolute"},
        {"<Element>hello</Element>", f + ":1: text inside <Element> (settings are attributes)"},
        {"<Element><Image><Element/></Image></Element>",
         f + ":1: <Image> holds something; a component holds nothing"},
        {nested(TemplateReader::kMaxDepth), ""},
        {nested(TemplateReader::kMaxDepth + 1), f + ":1: elements nested deeper than 32 levels"},
        {manyElements(TemplateReader::kMaxNodes), ""},
        {manyElements(TemplateReader::kMaxNodes + 1), f + ":1: more than 20000 elements and components"},
        {"<Element name=\"" + std::string(TemplateReader::kMaxTextBytes, 'x') + "\"/>",
         f + ": larger than 2097152 bytes"},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh engine, since all of them use the same file name for different
        // texts.
        test::TestEngine t;
        t.memory().addText("t/bad.template.xml", c.text);
        // Marked just before the load, so that only lines written by the load are compared.
        size_t mark = t.logMark();
        auto templ = Resources::LoadTemplate("t/bad");
        // Shortened because the longest text is over two million characters.
        SCOPED_TRACE(c.text.substr(0, 80));
        if (c.line.empty()) {
            EXPECT_TRUE(templ);
            EXPECT_TRUE(t.logSince(mark).empty());
        } else {
            EXPECT_FALSE(templ);
            EXPECT_EQ(t.logSince(mark), std::vector<std::string>{c.line});
        }
    }
}

TEST(TemplateReaderTest, EveryCutOfAGoodTemplateIsReadOrRefusedWithoutHarm) {
    test::TestEngine t;
    const std::string text = kBoard;
    size_t refused = 0;
    for (size_t n = 0; n < text.size(); ++n) {
        std::string error;
        // The view ends at n but the rest of the board follows it in memory, so the parser must
        // keep to the length and cannot wait for a terminating zero.
        auto tree = TemplateReader::parse(std::string_view(text).substr(0, n), "cut", &error);
        if (!tree) {
            ++refused;
            // Searching backwards from position 0 can match only at the start, so this asks
            // whether the message begins with the source name.
            EXPECT_EQ(error.rfind("cut", 0), 0u);
        }
    }
    // Nothing short of the whole is a usable template, but the last line break.
    EXPECT_EQ(refused, text.size() - 1);
    // The error text is optional, so null may be passed.
    EXPECT_TRUE(TemplateReader::parse(text, "whole", nullptr));
}

}  // namespace
