/*
 * Presents short lessons on a test scene and checks what the player then shows: texts, sizes,
 * fades, panels, buttons, narration paths and log lines. A test builds a lesson from paragraph
 * definitions or raw XML and hands it to start(), which presents the first step; later steps come
 * through the player's own move methods, after openGate(). Time is advanced by runFrames() and
 * runUntil() at 60 frames a second, so fades and narration are checked by counting frames. Log
 * lines pile up until cleared, so tests that look at positions in the log clear it first.
 */
#include <gtest/gtest.h>

#include "LessonTestScene.h"

using namespace cb;
using namespace cb::testing;

namespace {

using Strings = std::vector<std::string>;

class LessonPresentationTest : public LessonTestScene {
protected:
    // The base SetUp comes first because it builds the scene that the auto-play switch belongs to.
    // With auto-play off, steps change when a test asks for it and not while frames run.
    void SetUp() override {
        LessonTestScene::SetUp();
        autoPlayOff();
    }
    // NextParagraph moves by one step, in spite of its name, and crosses into the next paragraph
    // after the last step of the current one. The gate has to be opened before the move.
    void next() {
        openGate();
        player->NextParagraph();
    }
    Vec2 subTextSize() { return subTextElement().size(); }
    Vec2 pictureSize() { return pictureElement().size(); }
};

// No lesson is started here: these values are recorded when the scene starts. The sizing tests
// below build on them, with a text place of 1000 x 200 and a picture height of 400.
TEST_F(LessonPresentationTest, StartUpRecordsSizesColoursAndComponents) {
    EXPECT_EQ(player->OrigianlSubTextWidth, 1000);
    EXPECT_EQ(player->OrigianlSubTextHeight, 200);
    EXPECT_EQ(player->OrignalPicHight, 400);
    EXPECT_EQ(player->maxButtonNumber, kChoiceButtons);
    ASSERT_EQ(player->ChoosesTextBTN_CompArray.size(), size_t(kChoiceButtons));
    // The component array runs parallel to the array of button objects, so the same index must
    // lead to the same button in both.
    EXPECT_EQ(player->ChoosesTextBTN_CompArray[2].get(), player->ChoosesTextBTNArray[2]->get<Button>());
    EXPECT_EQ(player->Sound_Player.get(), sound);
    EXPECT_TRUE(player->ImageContainerComponent);
    EXPECT_TRUE(player->Image_ASpecRatFilterComp_FullScreen);
    EXPECT_TRUE(player->right_wrong_SoundEffectAudioSource);
    EXPECT_EQ(player->DefColorChosesTEXT_BUTON, Color(0.9f, 0.6f, 0.1f, 1));
    EXPECT_EQ(player->WrongColorChosesTEXT_BUTON, Color(0.8901961f, 0, 0, 1));
    EXPECT_EQ(player->TextConnectColoer, Color(0, 0.57f, 0.655f, 1));
    EXPECT_FALSE(player->NoStepsTextObject->go().activeSelf());
}

// The length of the list depends on where the step stands: title, paragraph and step for the first
// step of the lesson, paragraph and step for the first step of a later paragraph, and the step
// alone anywhere else.
TEST_F(LessonPresentationTest, NarrationListsHoldThreeTwoOrOnePath) {
    start(normalParagraphs({2, 2}));
    EXPECT_EQ(*player->lastSoundPathes, (Strings{lessonPath("T"), lessonPath("S_1"), lessonPath("S_1_1")}));
    EXPECT_EQ(sound->PathesList, player->lastSoundPathes);  // the list itself, not a copy
    next();
    EXPECT_EQ(*player->lastSoundPathes, (Strings{lessonPath("S_1_2")}));
    next();
    EXPECT_EQ(*player->lastSoundPathes, (Strings{lessonPath("S_2"), lessonPath("S_2_1")}));
    next();
    EXPECT_EQ(*player->lastSoundPathes, (Strings{lessonPath("S_2_2")}));
    // The counter runs over the whole lesson and not per paragraph: 2 + 2 steps make this last one
    // 4 of 4.
    EXPECT_EQ(label(player->CurentStepText).text, "4 - 4");
    openGate();
    player->SkipBackSubParagraphs();  // step 1 again: the title plays again
    EXPECT_EQ(player->lastSoundPathes->front(), lessonPath("T"));
}

// S_1 gets no clip on purpose: a path that cannot be loaded must be passed over without ending the
// list.
TEST_F(LessonPresentationTest, NarrationPlaysTitleParagraphAndStepInOrder) {
    addClip("T", 0.5);
    addClip("S_1_1", 0.5);
    start(normalParagraphs({1}));
    runFrames(1);
    ASSERT_TRUE(source->clip());
    EXPECT_EQ(source->clip()->name(), lessonPath("T"));
    // The 0.5 s title has played out 30 frames later, and that frame tries the missing S_1;
    // S_1_1 loads in the next one: 30 + 1.
    EXPECT_EQ(runUntil([&] { return source->clip() && source->clip()->name() == lessonPath("S_1_1"); }, 60), 31);
    // The log shows that S_1 was tried in its turn, between the two clips that exist.
    EXPECT_EQ(linesStartingWith("Try to load: "),
              (Strings{"Try to load: " + lessonPath("T"), "Try to load: " + lessonPath("S_1"),
                       "Try to load: " + lessonPath("S_1_1")}));
}

TEST_F(LessonPresentationTest, PictureOfNormalStepWithText) {
    addPicture("P_1_1", 800, 600);
    // Drops what the scene start logged, so that the ratio line further down is known to come from
    // this presentation.
    Log::clear();
    start(normalParagraphs({1}));
    Element& pic = pictureElement();
    EXPECT_TRUE(pic.activeSelf());
    EXPECT_FALSE(player->ImageContainer_FullScreen->activeSelf());
    // The small and the full-screen container share the texture object the model holds; nothing is
    // loaded a second time for the full screen.
    EXPECT_EQ(player->ImageContainerComponent->texture, player->ImageForParagraphes_2D_List[0][0]);
    EXPECT_EQ(player->ImageContainerComponent_FullScreen->texture, player->ImageForParagraphes_2D_List[0][0]);
    EXPECT_EQ(player->Image_ASpecRatFilterComp->aspectMode, AspectRatioFitter::AspectMode::HeightControlsWidth);
    // 800 wide at the picture height, then fitted at once: the height decides the width.
    EXPECT_FLOAT_EQ(pictureSize().x, 400 * 800.f / 600.f);
    EXPECT_FLOAT_EQ(pictureSize().y, 400);
    EXPECT_EQ(player->Image_ASpecRatFilterComp->aspectRatio, 800.f / 600.f);
    EXPECT_EQ(player->Image_ASpecRatFilterComp_FullScreen->aspectRatio, 800.f / 600.f);
    // One line for one presentation, although two fitters receive the ratio. 800 / 600 is printed
    // with the digits of a float.
    EXPECT_EQ(linesStartingWith("----Aspict raio-------> "), (Strings{"----Aspict raio-------> 1.3333334"}));
    // With a picture present the text keeps its own place; it grows only when the picture place is
    // free.
    EXPECT_EQ(subTextSize(), Vec2(1000, 200));
}

// The three pictures have ratios 4, 4:3 and 10. At the picture height of 400 the first would be
// 1600 wide, past the reference width of 1440, so it becomes 1440 x 1440 / 4 = 360.
TEST_F(LessonPresentationTest, WidePicturesAreHeldToTheReferenceWidth) {
    addPicture("P_1_1", 2000, 500);
    addPicture("P_1_2", 800, 600);
    addPicture("P_1_3", 4000, 400);
    start(normalParagraphs({3}));
    // Fitted to 1600 x 400 from the height, then held to the reference width: the width
    // decides from there, so the picture stays on the screen.
    EXPECT_EQ(player->Image_ASpecRatFilterComp->aspectRatio, 4.f);
    EXPECT_EQ(player->Image_ASpecRatFilterComp->aspectMode, AspectRatioFitter::AspectMode::WidthControlsHeight);
    EXPECT_EQ(pictureSize(), Vec2(1440, 360));
    // The fitter runs again in the next frame; the held size must survive that and not jump back
    // to 1600 x 400.
    runFrames(1);
    EXPECT_EQ(pictureSize(), Vec2(1440, 360));
    // The next step starts from that width, which is not past the reference: the height
    // decides again and the 4:3 picture keeps the picture height.
    next();
    EXPECT_EQ(player->Image_ASpecRatFilterComp->aspectMode, AspectRatioFitter::AspectMode::HeightControlsWidth);
    EXPECT_FLOAT_EQ(pictureSize().y, 400);
    EXPECT_FLOAT_EQ(pictureSize().x, 400 * 800.f / 600.f);
    // A very wide picture is held too.
    next();
    // Ratio 4000 / 400 = 10, so the held width of 1440 gives a height of 144.
    EXPECT_EQ(pictureSize(), Vec2(1440, 144));
}

TEST_F(LessonPresentationTest, SizingWithoutPictureOrWithoutText) {
    struct Case {
        std::string type, text;
        bool picture;
        Vec2 subText;   // label size after presenting
        bool labelShown;
        Vec2 pictureSz;  // only when picture
    };
    // An NRL step without a picture gives the text the picture's place as well: 200 + 400 = 600.
    // TF keeps 200. With text exactly NULLTEXT the label keeps its size and a picture gets the 600
    // instead, and 600 x 640 / 480 = 800 wide.
    const Case cases[] = {
        {"NRL", "words", false, {1000, 600}, true, {}},
        {"TF", "words", false, {1000, 200}, true, {}},
        {"NRL", "NULLTEXT", false, {1000, 200}, false, {}},
        {"NRL", "NULL TEXT", false, {1000, 600}, false, {}},  // hidden, yet enlarged: exact comparison there
        // 600 high (text and picture places), 4:3 fitted from the height.
        {"NRL", "NULLTEXT", true, {1000, 200}, false, {800, 600}},
        {"TF", "NULLTEXT", true, {1000, 200}, false, {800, 600}},
    };
    for (const auto& c : cases) {
        // All cases use the same picture path, so both the stored picture and the cached texture
        // of the previous case have to go before the next start.
        provider->remove(lessonPath("P_1_1.png"));
        if (c.picture) addPicture("P_1_1", 640, 480);
        Resources::clearCache();
        // Presenting changes these sizes, so they are put back for each case; otherwise an
        // enlarged label would carry over into the next one.
        subTextElement().sizeDelta = {1000, 200};
        pictureElement().sizeDelta = {800, 400};
        start(std::vector<ParagraphDef>{{c.type, "H", {{c.text, "YES"}}}});
        SCOPED_TRACE(c.type + " [" + c.text + "]" + (c.picture ? " with picture" : ""));
        EXPECT_EQ(subTextSize(), c.subText);
        EXPECT_EQ(subTextElement().activeSelf(), c.labelShown);
        EXPECT_EQ(pictureElement().activeSelf(), c.picture);
        if (c.picture) {
            EXPECT_EQ(pictureSize(), c.pictureSz);
        }
        player->UnloadLesson();
    }
}

TEST_F(LessonPresentationTest, TextsAreUnescapedWhenShown) {
    start(std::vector<ParagraphDef>{{"NRL", "Line\\none", {{"a\\tb \\\\ \\u0041\\x42"}}}});
    EXPECT_EQ(label(player->HeaderTextObject).text, "Line\none");
    EXPECT_EQ(label(player->ParegraphSubTextObject).text, "a\tb \\ AB");
    EXPECT_EQ(player->AllSubTextTXT_2D_List[0][0], "a\\tb \\\\ \\u0041\\x42");  // stored as written
}

// One rejected escape leaves the whole text as written, backslash included, and costs a log line
// naming the place.
TEST_F(LessonPresentationTest, RejectedEscapeIsShownAsWrittenAndTheRestRuns) {
    start(std::vector<ParagraphDef>{{"NRL", "Bad \\q header", {{"ok"}, {"also \\z bad"}}}});
    EXPECT_EQ(label(player->HeaderTextObject).text, "Bad \\q header");
    EXPECT_TRUE(logged("Cannot read the escape \\q in the header of paragraph 1 step 1; it is shown as written"));
    // Narration and buttons are set although the header was rejected: title, paragraph and step
    // make three paths.
    EXPECT_EQ(player->lastSoundPathes->size(), 3u);
    EXPECT_TRUE(player->NextButton->interactable);
    next();
    EXPECT_EQ(label(player->ParegraphSubTextObject).text, "also \\z bad");
    EXPECT_TRUE(logged("Cannot read the escape \\z in the text of paragraph 1 step 2; it is shown as written"));
    EXPECT_TRUE(player->WaiteforSoundEnd);
}

// The header is compared more loosely than the step text, where "NULL TEXT" hides the label but
// still counts as text for the sizing.
TEST_F(LessonPresentationTest, HeaderHiddenForNullTextWithOrWithoutSpaces) {
    for (std::string header : {"NULLTEXT", "NULL TEXT", " NULLTEXT "}) {
        start(std::vector<ParagraphDef>{{"NRL", header, {{"t"}}}});
        EXPECT_FALSE(player->HeaderTextObject->go().activeSelf()) << header;
        EXPECT_EQ(label(player->HeaderTextObject).text, "");
        player->UnloadLesson();
    }
}

TEST_F(LessonPresentationTest, FadesPicturesOverFourSecondsTextsOverOne) {
    addPicture("P_1_1", 100, 100);
    start(normalParagraphs({2}));
    Graphic& picture = *player->ImageContainerComponent;
    Graphic& text = *player->ParegraphSubTextObject;
    Graphic& header = *player->HeaderTextObject;
    EXPECT_EQ(picture.alpha(), 0);
    EXPECT_EQ(text.alpha(), 0);
    EXPECT_EQ(header.alpha(), 0);
    // 30 frames are 0.5 s: half of the text's one second, and 0.5 / 4 = 0.125 of the picture's
    // four.
    runFrames(30);
    EXPECT_NEAR(text.alpha(), 0.5f, 0.02f);
    EXPECT_NEAR(picture.alpha(), 0.125f, 0.01f);
    // Now 61 frames, one past the full second, so the text alpha is exactly 1. The picture stands
    // at about 61 / 240 = 0.25.
    runFrames(31);
    EXPECT_EQ(text.alpha(), 1);
    EXPECT_EQ(header.alpha(), 1);
    EXPECT_LT(picture.alpha(), 0.3f);
    runFrames(60 * 3);
    EXPECT_EQ(picture.alpha(), 1);
    // A later step of the paragraph: the text fades again, the header does not.
    next();
    EXPECT_EQ(text.alpha(), 0);
    EXPECT_EQ(header.alpha(), 1);
    // An alpha of 1 alone could also be a fade that is about to begin, so the absence of a fade is
    // checked too.
    EXPECT_FALSE(header.isFadingAlpha());
}

TEST_F(LessonPresentationTest, TypeDispatchShowsThePanelOfTheType) {
    // Left in the field so that there is something to clear when the COM step is reached.
    player->CompleteInputTextField->setText("typed before");
    start(std::vector<ParagraphDef>{
        {"TF", "T", {{"Is it?", "YES"}}},
        {"MCQ", "M", {{"Pick", "A_SBR_B"}}},
        {"MCQ", "MI", {{"Pick a picture", "IS_IMAGE_SBR_x_SBR_y"}}},
        {"COM", "C", {{"Fill", "cat"}}},
        {"VID", "V", {{"Watch", "x"}}},
        {"TRC", "R", {{"Trace", "5"}}},
        {"NRL", "N", {{"Read"}}},
    });
    // One flag per panel, in the order TF, MCQ, MCQ with pictures, COM, VID, TRC. The video
    // container is told by its scale, the others by being active.
    auto shown = [&] {
        return std::vector<bool>{player->TF_Panel->activeSelf(), player->MCQ_Panel->activeSelf(),
                                 player->MCQImgePanel->activeSelf(), player->CompleteAnsPanel->activeSelf(),
                                 player->VideoContanir->localScale == Vec3(1, 1, 1),
                                 player->_TraceBoardControlerContaner->activeSelf()};
    };
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false, false, false, false}));
    EXPECT_TRUE(logged("We show ....TF ICON"));
    EXPECT_TRUE(logged("Seted to true------------------"));
    const std::vector<std::vector<bool>> expected = {
        {false, true, false, false, false, false},  // MCQ with text choices
        {false, false, true, false, false, false},  // MCQ with picture choices
        {false, false, false, true, false, false},  // COM
        {false, false, false, false, true, false},  // VID
        {false, false, false, false, false, true},  // TRC
        {false, false, false, false, false, false},  // NRL: the trace board is hidden by the move
    };
    for (const auto& e : expected) {
        openGate();
        // Every paragraph has a single step, so each skip lands on the next type and must also
        // take down the panel of the one before.
        player->SkipForwardSubParagraphs();
        EXPECT_EQ(shown(), e) << "paragraph " << player->CurrentParagraphID + 1;
    }
    EXPECT_TRUE(logged("We show ....MCQ ICON"));
    EXPECT_TRUE(logged("We show ....COM ICON"));
    EXPECT_EQ(player->CompleteInputTextField->text(), "");
    // Answers are numbered from 0 after splitting at _SBR_. In IS_IMAGE_SBR_x_SBR_y the marker
    // itself is number 0, which makes y number 2.
    EXPECT_TRUE(logged("----->The 0 Answer is: 5"));
    EXPECT_TRUE(logged("----->The 2 Answer is: y"));
    // Every type hands its narration over, questions too.
    EXPECT_EQ(linesStartingWith("Total Sound Count is: ").size(), 7u);
}

TEST_F(LessonPresentationTest, TraceStepWithoutANumberIsReportedAndShowsNoBoard) {
    // The first piece of the answer is read as the letter number, here "abc"; the 1 after the
    // separator does not stand in for it.
    start(std::vector<ParagraphDef>{{"TRC", "R", {{"Trace", "abc_SBR_1"}, {"Trace", "2"}}}});
    EXPECT_TRUE(logged("The letter of paragraph 1 step 1 is not a number: abc"));
    EXPECT_FALSE(player->_TraceBoardControlerContaner->activeSelf());
    // Narration and buttons as for any step.
    EXPECT_EQ(player->lastSoundPathes->size(), 3u);
    EXPECT_TRUE(player->NextButton->interactable);
    EXPECT_FALSE(player->PrevButton->interactable);
}

TEST_F(LessonPresentationTest, EveryPresentationResetsTheQuestionElements) {
    start(normalParagraphs({2}));
    // Puts the question elements into a used state, so that the reset has something to undo.
    useEveryQuestionElement();
    runFrames(5);  // the narration of step 1 has been tried
    Log::clear();

    next();
    // The reset is logged right after the click, ahead of whatever else the presentation logs.
    EXPECT_EQ(Log::line(0), "You Click Next");
    EXPECT_EQ(Log::line(1), "We hide....All Question elements");
    expectQuestionElementsReset();
}

TEST_F(LessonPresentationTest, LessonWithoutParagraphsSaysItHasNoSteps) {
    Log::clear();
    // Well-formed XML without a Paragraph element: reading succeeds and gives an empty lesson,
    // unlike a paragraph that lacks a required element.
    start("<Lesson><Meta>nothing here</Meta></Lesson>");
    EXPECT_TRUE(player->NoStepsTextObject->go().activeSelf());
    EXPECT_EQ(label(player->NoStepsTextObject).text, "This lesson has no steps.");
    EXPECT_TRUE(logged("The lesson has no steps: unit 2 lesson 3"));
    EXPECT_EQ(label(player->CurentStepText).text, "0 - 0");
    EXPECT_FALSE(player->HeaderTextObject->go().activeSelf());
    EXPECT_FALSE(pictureElement().activeSelf());
    EXPECT_EQ(std::vector<bool>({player->NextButton->interactable, player->PrevButton->interactable,
                                 player->NextParagraphButton->interactable, player->PrevParagraphButton->interactable}),
              std::vector<bool>(4, false));
    // Moving, repeating and auto-play find nothing to do, and nothing fails.
    player->AoutPToggleCom->setIsOn(true);
    openGate();
    player->NextParagraph();
    player->PrevParagraph();
    player->SkipForwardSubParagraphs();
    player->RepeateParagraph();
    // Six seconds with auto-play on give it time to attempt a move.
    runFrames(60 * 6);
    // The counter itself stays at 1 even though the label reads 0 - 0.
    EXPECT_EQ(player->CurrentStep, 1);
    // The next lesson shows normally.
    player->UnloadLesson();
    start(normalParagraphs({1}));
    EXPECT_FALSE(player->NoStepsTextObject->go().activeSelf());
    EXPECT_EQ(label(player->CurentStepText).text, "1 - 1");
}

TEST_F(LessonPresentationTest, FirstParagraphWithoutStepsLeavesTheWayOn) {
    std::vector<ParagraphDef> paragraphs = normalParagraphs({0, 2});
    start(paragraphs);
    EXPECT_TRUE(player->NoStepsTextObject->go().activeSelf());
    EXPECT_EQ(label(player->NoStepsTextObject).text, "This part of the lesson has no steps.");
    EXPECT_TRUE(logged("Paragraph 1 of the lesson has no steps"));
    // The way out of an empty paragraph, which has no step of its own to move through.
    EXPECT_TRUE(player->NextParagraphButton->interactable);
    openGate();
    player->NextParagraph();  // out of the empty paragraph
    EXPECT_EQ(player->CurrentStep, 1);
    // The empty paragraph adds nothing to the count, so the first step of paragraph 2 is still
    // step 1, of 2.
    EXPECT_EQ(label(player->CurentStepText).text, "1 - 2");
    EXPECT_EQ(label(player->ParegraphSubTextObject).text, "2.1");
    EXPECT_FALSE(player->NoStepsTextObject->go().activeSelf());
    openGate();
    player->PrevParagraph();  // back into it
    // The step index rests at 0 in the empty paragraph although no step stands there.
    EXPECT_EQ(player->CurrentSubTextOfParagraphID, 0);
    EXPECT_TRUE(player->NoStepsTextObject->go().activeSelf());
}

}  // namespace
