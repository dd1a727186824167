// The question panels of the interactive-lesson scene as a learner meets them: what a step
// shows sits centred and apart, pictures keep their shape, and the matching lines run
// between the rows without covering a slot or taking a click.

#include <gtest/gtest.h>

#include "LessonTestScene.h"
#include "tests/catalogue/CatalogueScene.h"
#include "platform/ui/LineConnector.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/UILine.h"

using namespace cb;
using namespace cb::testing;

namespace {

class QuestionPanelsTest : public CatalogueScene {
protected:
    void SetUp() override {
        auto& pack = useMemoryPack();
        pack.addText("xml/UnitsData.xml", catalogueXml({"<U_Name>Questions</U_Name>"}));
        ParagraphDef words{"MCQ", "Choose", {{"Sky?", "Blue_SBR_Green_SBR_Red"}}};
        ParagraphDef match{"MCH", "Match", {{"Animals", "Cat_SBR_Dog_SBR_Cow_SBR_Kitten_SBR_Puppy_SBR_Calf"}}};
        ParagraphDef pictures{"MCH", "Pictures", {{"Shapes", "IS_IMAGE_SBR_a_SBR_IS_IMAGE_SBR_b"}}};
        pack.addText("xml/units/unit1/lesson1/data.xml", lessonXml({words, match, pictures}));
        for (const char* leaf : {"P_3_1_U1", "P_3_1_U2", "P_3_1_D1", "P_3_1_D2"})
            pack.addTexture(std::string("xml/units/unit1/lesson1/") + leaf + ".png", 240, 240);
        start();
        tap(app->UnitsButtonsArray[0]);  // one lesson: it opens at once
        ASSERT_EQ(player->CurentStepText->text, "1 - 3");
        player->AoutPToggleCom->setIsOn(false);
        frames(1);
    }
    void nextParagraph() {
        frames(player->NumberofFrameWaitttingAfterNextParagraph);
        press(player->NextParagraphButton);
        frames(1);
    }
    static Vec2 centre(const Rect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }
    static bool overlap(const Rect& a, const Rect& b) {
        return a.x < b.x + b.width - 0.5f && b.x < a.x + a.width - 0.5f && a.y < b.y + b.height - 0.5f &&
               b.y < a.y + a.height - 0.5f;
    }
    // The shown elements' rectangles in order, each apart from the others and on the screen.
    static std::vector<Rect> shownApart(const std::vector<Element*>& elements) {
        std::vector<Rect> out;
        for (Element* e : elements)
            if (e->activeInHierarchy()) out.push_back(e->worldRect());
        for (size_t i = 0; i < out.size(); ++i) {
            EXPECT_GE(out[i].x, 0);
            EXPECT_LE(out[i].max().x, 1440);
            for (size_t j = i + 1; j < out.size(); ++j) EXPECT_FALSE(overlap(out[i], out[j])) << i << " / " << j;
        }
        return out;
    }
    // The middle of the shown row, against the middle of the screen.
    static void expectCentred(const std::vector<Rect>& row) {
        ASSERT_FALSE(row.empty());
        EXPECT_NEAR((row.front().x + row.back().max().x) / 2, 720, 0.5f);
    }
    Element* slotShowing(const std::string& text) {
        for (auto& t : player->ConnectTextArray)
            if (t->go().activeInHierarchy() && t->text == text) return t->go().parent();
        return nullptr;
    }
    std::vector<Element*> slots(int from, int to) {
        std::vector<Element*> out;
        for (int i = from; i < to; ++i) out.push_back(&player->ConnectRawImageArray[size_t(i)]->go());
        return out;
    }
};

TEST_F(QuestionPanelsTest, ThreeTextChoicesStandCentredAndApart) {
    std::vector<Element*> buttons;
    for (auto& b : player->ChoosesTextBTNArray) buttons.push_back(b.get());
    std::vector<Rect> row = shownApart(buttons);
    ASSERT_EQ(row.size(), 3u);
    expectCentred(row);
    // Under the question text, over the navigation bar.
    EXPECT_LT(row[0].max().y, player->ParegraphSubTextObject->go().worldRect().min().y + 0.5f);
    EXPECT_GT(row[0].min().y, player->NextButton->go().worldRect().max().y);
}

TEST_F(QuestionPanelsTest, MatchingRowsAreCentredAndTheLinesRunBetweenThem) {
    nextParagraph();
    std::vector<Rect> top = shownApart(slots(0, 5)), bottom = shownApart(slots(5, 10));
    ASSERT_EQ(top.size(), 3u);
    ASSERT_EQ(bottom.size(), 3u);
    expectCentred(top);
    expectCentred(bottom);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(top[i].x, bottom[i].x, 0.5f) << "columns";
        EXPECT_NEAR(top[i].width, top[i].height, 0.5f) << "square";
    }
    const float gapTop = top[0].min().y, gapBottom = bottom[0].max().y;
    ASSERT_GT(gapTop - gapBottom, 40);

    // Two pairs matched with the pointer; the lines are drawn over the slots, yet never
    // take their clicks.
    const std::pair<const char*, const char*> pairs[] = {{"Cat", "Kitten"}, {"Puppy", "Dog"}};
    for (auto [a, b] : pairs) {
        Element* from = slotShowing(a);
        Element* to = slotShowing(b);
        ASSERT_TRUE(from && to) << a << " / " << b;
        t->click(test::TestEngine::centreOf(*from));
        t->click(test::TestEngine::centreOf(*to));
    }
    ASSERT_EQ(player->ComplteConnectCleckidIDOrigianlID.size(), 4u);
    for (int i = 0; i < 2; ++i) {
        LineConnector* line = player->ConnectionLineContainer[size_t(i)]->get<LineConnector>();
        ASSERT_TRUE(line->go().activeInHierarchy());
        auto ends = line->worldEnds();
        ASSERT_TRUE(ends);
        const Element* first = line->endpoints[0].get();
        const Element* second = line->endpoints[1].get();
        // From the middle of the side that faces the other row, to the same on the other slot.
        for (auto [end, e] : {std::pair{(*ends)[0], first}, std::pair{(*ends)[1], second}}) {
            Rect r = e->worldRect();
            EXPECT_NEAR(end.x, centre(r).x, 0.5f);
            EXPECT_TRUE(std::abs(end.y - gapTop) < 0.5f || std::abs(end.y - gapBottom) < 0.5f) << end.y;
        }
        EXPECT_NE((*ends)[0].y, (*ends)[1].y);
    }
    // Both lines are in the gap: each end of the line as drawn (its points taken to world
    // space by the line's own element) lies between the rows, and no slot lies there.
    for (int i = 0; i < 2; ++i) {
        const Element& lineElement = *player->ConnectionLineContainer[size_t(i)];
        const UILine* drawn = lineElement.get<UILine>();
        ASSERT_TRUE(drawn);
        ASSERT_EQ(drawn->points.size(), 2u) << "line " << i;
        for (Vec2 p : drawn->points) {
            const Vec2 w = lineElement.worldMatrix().apply(p);
            EXPECT_GE(w.y, gapBottom - 0.5f) << "line " << i;
            EXPECT_LE(w.y, gapTop + 0.5f) << "line " << i;
        }
    }
    for (Element* s : slots(0, 10)) {
        if (!s->activeInHierarchy()) continue;
        Rect r = s->worldRect();
        EXPECT_TRUE(r.min().y >= gapTop - 0.5f || r.max().y <= gapBottom + 0.5f);
    }
}

TEST_F(QuestionPanelsTest, MatchingPicturesAreShownWhole) {
    nextParagraph();
    nextParagraph();
    int pictures = 0;
    for (auto& r : player->ConnectRawImageArray) {
        if (!r->go().activeInHierarchy()) continue;
        ASSERT_TRUE(r->texture);
        Rect w = r->go().worldRect();
        // A square picture in a square slot: not stretched.
        EXPECT_NEAR(w.width / w.height, float(r->texture->width) / float(r->texture->height), 1e-3f);
        ++pictures;
    }
    EXPECT_EQ(pictures, 4);
}

}  // namespace
