#include <gtest/gtest.h>

#include "LessonTestScene.h"
#include "app/ElementDump.h"

using namespace cb;
using namespace cb::testing;

namespace {

using Strings = std::vector<std::string>;

class LessonNavigationTest : public LessonTestScene {
protected:
    void SetUp() override {
        LessonTestScene::SetUp();
        autoPlayOff();
    }
    struct Position {
        int32_t paragraph, sub, step;
        bool operator==(const Position&) const = default;
    };
    Position at() const { return {player->CurrentParagraphID, player->CurrentSubTextOfParagraphID, player->CurrentStep}; }
    // The four buttons' interactable flags: next, prev, next paragraph, prev paragraph.
    std::vector<bool> buttons() const {
        return {player->NextButton->interactable, player->PrevButton->interactable,
                player->NextParagraphButton->interactable, player->PrevParagraphButton->interactable};
    }
};

TEST_F(LessonNavigationTest, OneStepMovesCrossParagraphBorders) {
    start(normalParagraphs({2, 3}));
    openGate();
    player->NextParagraph();
    EXPECT_EQ(at(), (Position{0, 1, 2}));
    EXPECT_EQ(buttons(), (std::vector<bool>{false, true, true, false}));
    openGate();
    player->NextParagraph();
    EXPECT_EQ(at(), (Position{1, 0, 3}));
    EXPECT_EQ(label(player->CurentStepText).text, "3 - 5");
    EXPECT_EQ(buttons(), (std::vector<bool>{true, false, false, true}));
    openGate();
    player->PrevParagraph();
    EXPECT_EQ(at(), (Position{0, 1, 2}));
    EXPECT_EQ(label(player->ParegraphSubTextObject).text, "1.2");
}

TEST_F(LessonNavigationTest, ParagraphJumpsLandOnFirstSteps) {
    start(normalParagraphs({2, 3}));
    openGate();
    player->SkipForwardSubParagraphs();
    EXPECT_EQ(at(), (Position{1, 0, 3}));
    for (int i = 0; i < 2; ++i) {
        openGate();
        player->NextParagraph();
    }
    EXPECT_EQ(at(), (Position{1, 2, 5}));
    EXPECT_EQ(label(player->CurentStepText).text, "5 - 5");
    openGate();
    player->SkipBackSubParagraphs();
    EXPECT_EQ(at(), (Position{0, 0, 1}));
    EXPECT_EQ(player->getGurrentStep(), 1);
}

TEST_F(LessonNavigationTest, StepNumbersFollowTheDisplayOrder) {
    player->CanRandom = true;
    ScriptedRandom r({1, 1, 0});  // pool 012: take 1, then 2, then 0 -> order 1, 2, 0
    start(normalParagraphs({2, 3, 4}));
    ASSERT_EQ(player->randomParagraphsIIDsList, (std::vector<int32_t>{1, 2, 0}));
    struct Case {
        int32_t position, firstStep;
    };
    for (Case c : {Case{0, 1}, Case{1, 4}, Case{2, 8}}) {
        player->CurrentParagraphID = c.position;
        EXPECT_EQ(player->getGurrentStep(), c.firstStep) << c.position;
    }
    player->CurrentParagraphID = 0;
    openGate();
    player->SkipForwardSubParagraphs();
    EXPECT_EQ(at(), (Position{1, 0, 4}));
    openGate();
    player->PrevParagraph();
    EXPECT_EQ(at(), (Position{0, 2, 3}));  // last step of document paragraph 2 (three steps)
}

TEST_F(LessonNavigationTest, EndsOnlyTraceButStillResetTheGate) {
    start(normalParagraphs({1, 1}));
    openGate();
    Log::clear();
    player->PrevParagraph();
    player->WaiteforSoundEnd = true;
    openGate();
    player->SkipBackSubParagraphs();
    EXPECT_FALSE(player->WaiteforSoundEnd);
    EXPECT_EQ(player->CurrntNumberofFrameWaitttingAfterNextParagraph, 0);
    openGate();
    player->SkipForwardSubParagraphs();
    openGate();
    player->SkipForwardSubParagraphs();
    openGate();
    player->NextParagraph();
    EXPECT_EQ(at(), (Position{1, 0, 2}));
    EXPECT_EQ(linesStartingWith("You are in the start"), (Strings{"You are in the start", "You are in the start"}));
    EXPECT_EQ(linesStartingWith("No More Paragraphes"),
              (Strings{"No More Paragraphes", "No More Paragraphes or sub pragraphes"}));
    EXPECT_EQ(linesStartingWith("You Click Next"), (Strings{"You Click Next"}));
}

TEST_F(LessonNavigationTest, HundredFrameGateBetweenNavigations) {
    start(normalParagraphs({5}));
    // Scene start: the gate is closed for the first 100 frames.
    player->NextParagraph();
    EXPECT_EQ(at().step, 1);
    runFrames(98);  // 99 frames counted since the scene started
    player->NextParagraph();
    EXPECT_EQ(at().step, 1);
    runFrames(1);
    player->NextParagraph();
    EXPECT_EQ(at().step, 2);
    // Two presses 10 frames apart move one step; the refused press does not restart the count.
    runFrames(10);
    player->NextParagraph();
    EXPECT_EQ(at().step, 2);
    runFrames(89);
    player->NextParagraph();
    EXPECT_EQ(at().step, 2);
    runFrames(1);
    player->NextParagraph();
    EXPECT_EQ(at().step, 3);
    // Repeat is not gated, and does not touch the count.
    player->RepeateParagraph();
    EXPECT_EQ(at().step, 3);
    EXPECT_EQ(player->CurrntNumberofFrameWaitttingAfterNextParagraph, 0);
    EXPECT_EQ(linesStartingWith("You Click Next").size(), 2u);
}

TEST_F(LessonNavigationTest, ButtonsAreConnectedOnceAfterUnloadAndRestart) {
    // A scene-made listener survives the unload; the run-time ones are replaced.
    int sceneClicks = 0;
    player->NextParagraphButton->onClick.AddPersistentListener([&] { ++sceneClicks; });
    start(normalParagraphs({1, 2}));
    player->UnloadLesson();
    EXPECT_EQ(player->NextButton->onClick.listenerCount(), 0u);
    EXPECT_EQ(player->NextParagraphButton->onClick.listenerCount(), 1u);
    start(normalParagraphs({3, 1, 1}));
    for (const Ref<Button>* b : {&player->NextButton, &player->PrevButton, &player->PrevParagraphButton})
        EXPECT_EQ((*b)->onClick.listenerCount(), 1u);
    EXPECT_EQ(player->NextParagraphButton->onClick.listenerCount(), 2u);
    EXPECT_EQ(label(player->CurentStepText).text, "1 - 5");

    openGate();
    player->NextButton->Press();
    EXPECT_EQ(at(), (Position{0, 1, 2}));
    openGate();
    player->NextParagraphButton->Press();
    EXPECT_EQ(at(), (Position{1, 0, 4}));
    EXPECT_EQ(sceneClicks, 1);
    openGate();
    player->PrevParagraphButton->Press();
    EXPECT_EQ(at(), (Position{0, 0, 1}));
    openGate();
    player->NextButton->Press();
    openGate();
    player->PrevButton->Press();
    EXPECT_EQ(at(), (Position{0, 0, 1}));
}

TEST_F(LessonNavigationTest, UnloadEmptiesTheModelAndStopsTheNarration) {
    addClip("T", 10);
    start(normalParagraphs({2, 1}));
    runFrames(2);
    ASSERT_TRUE(source->isPlaying());
    auto expectUnloaded = [&] {
        EXPECT_FALSE(source->isPlaying());
        EXPECT_EQ(player->UnitID, 0);
        EXPECT_EQ(player->lessonID, 0);
        EXPECT_EQ(player->LessonName, "");
        EXPECT_EQ(player->CountOfParagraphes, 0);
        EXPECT_EQ(player->TotalSteps, 0);
        EXPECT_EQ(player->AllParagraphesType_Array, (Strings{"", ""}));
        EXPECT_EQ(player->NumberOfTextPartesForEachParagraph_Array, (std::vector<int32_t>{0, 0}));
        EXPECT_EQ(player->IsCulculateAns_Array, (Strings{"no", "no"}));  // left as it was
        EXPECT_TRUE(player->AllSubTextTXT_2D_List.empty());
        EXPECT_TRUE(player->ImageForParagraphes_2D_List.empty());
        EXPECT_TRUE(player->RandomIdsForConnectPartes_2D_List.empty());
        EXPECT_EQ(player->VideoContanir->localScale, Vec3(0, 0, 0));
    };
    player->UnloadLesson();
    expectUnloaded();
    // Twice, with nothing loaded, leaves the same empty model and writes nothing.
    const Strings before = Log::lines();
    player->UnloadLesson();
    expectUnloaded();
    runFrames(1);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(Log::lines(), before);
}

// The trace board is shown only by a tracing step: a lesson left while its tracing step shows
// (next or previous lesson) takes the board with it, so the next lesson's first step is clear.
TEST_F(LessonNavigationTest, UnloadHidesTheTraceBoardOfATracingStep) {
    start(std::vector<ParagraphDef>{{"TRC", "Trace", {{"Trace the letter", "1"}}}});
    ASSERT_TRUE(player->_TraceBoardControlerContaner->activeSelf());
    player->UnloadLesson();
    EXPECT_FALSE(player->_TraceBoardControlerContaner->activeSelf());
    start(normalParagraphs({1}));
    EXPECT_FALSE(player->_TraceBoardControlerContaner->activeSelf());
}

TEST_F(LessonNavigationTest, UnloadReleasesTheLessonPictures) {
    addPicture("P_1_1", 64, 32);
    start(normalParagraphs({1}));
    ASSERT_TRUE(Resources::isCached(Resources::Kind::Texture, lessonPath("P_1_1")));
    player->UnloadLesson();
    EXPECT_FALSE(Resources::isCached(Resources::Kind::Texture, lessonPath("P_1_1")));
}

// The step picture and the pictures of a question step are released with the lesson: no
// display keeps one, so nothing of the closed lesson stays in memory.
TEST_F(LessonNavigationTest, UnloadLeavesNoPictureOnAnyDisplay) {
    struct Case {
        ParagraphDef paragraph;
        std::vector<std::string> pictures;
    };
    const std::vector<Case> cases = {
        {{"MCQ", "Pick", {{"Which?", "IS_IMAGE_SBR_b_SBR_c"}}}, {"P_1_1", "P_1_1_1", "P_1_1_2", "P_1_1_3"}},
        {{"MCH", "Match", {{"Pairs", "IS_IMAGE_SBR_b_SBR_IS_IMAGE_SBR_d"}}}, {"P_1_1", "P_1_1_U1", "P_1_1_D2"}},
    };
    for (const Case& c : cases) {
        for (const auto& leaf : c.pictures) addPicture(leaf, 40, 40);
        start(std::vector<ParagraphDef>{c.paragraph});
        std::vector<std::weak_ptr<Texture>> held;
        auto collect = [&](RawImage* img) {
            if (img && img->texture) held.push_back(img->texture);
        };
        collect(player->ImageContainerComponent.get());
        for (auto& r : player->ChoosesImageComponnetArray) collect(r.get());
        for (auto& r : player->ConnectRawImageArray) collect(r.get());
        ASSERT_EQ(held.size(), c.pictures.size()) << c.paragraph.type;

        player->UnloadLesson();
        EXPECT_FALSE(player->ImageContainerComponent->texture);
        EXPECT_FALSE(player->ImageContainerComponent_FullScreen->texture);
        for (auto& r : player->ChoosesImageComponnetArray) EXPECT_FALSE(r->texture);
        for (auto& r : player->ConnectRawImageArray) EXPECT_FALSE(r->texture);
        Resources::UnloadUnusedAssets();
        for (auto& w : held) EXPECT_TRUE(w.expired()) << c.paragraph.type;
    }
}

// The lesson player's entry in the element dump.
Json dumpedPlayer(const LessonHanderl& player) {
    const Json element = dumpElement(player.go());
    for (const Json& c : element.find("components")->arr())
        if (c.find("type")->str() == "LessonHanderl") return c;
    ADD_FAILURE() << "no LessonHanderl in the dump";
    return Json();
}
std::vector<double> numbers(const Json& a) {
    std::vector<double> out;
    for (const Json& v : a.arr()) out.push_back(v.num());
    return out;
}

TEST_F(LessonNavigationTest, TheDumpShowsTheLessonAndWhereTheLearnerIs) {
    Json idle = dumpedPlayer(*player);
    EXPECT_FALSE(idle.find("LessonXml")->boolean());
    EXPECT_EQ(idle.find("TotalSteps")->num(), 0);
    EXPECT_EQ(idle.find("CurrentStep")->num(), 0);
    EXPECT_FALSE(idle.find("AutoPlay")->boolean());
    EXPECT_FALSE(idle.find("CanRandom")->boolean());
    EXPECT_EQ(idle.find("main_Refrence_width")->num(), 1440);
    EXPECT_EQ(idle.find("NumberofFrameWaitttingAfterNextParagraph")->num(), 100);
    EXPECT_EQ(idle.find("ImageFolderName")->str(), "xml");
    EXPECT_EQ(idle.find("OrignalPicHight")->num(), 400);
    EXPECT_EQ(idle.find("maxButtonNumber")->num(), kChoiceButtons);

    start(normalParagraphs({2, 1}));
    Json open = dumpedPlayer(*player);
    EXPECT_TRUE(open.find("LessonXml")->boolean());
    EXPECT_EQ(open.find("Unit_name")->str(), "Unit");
    EXPECT_EQ(open.find("LessonName")->str(), "Lesson");
    EXPECT_EQ(open.find("UnitID")->num(), 2);
    EXPECT_EQ(open.find("lessonID")->num(), 3);
    EXPECT_EQ(open.find("CountOfParagraphes")->num(), 2);
    EXPECT_EQ(open.find("TotalSteps")->num(), 3);
    EXPECT_EQ(numbers(*open.find("NumberOfTextPartesForEachParagraph_Array")), (std::vector<double>{2, 1}));
    EXPECT_EQ(numbers(*open.find("randomParagraphsIIDsList")), (std::vector<double>{0, 1}));
    ASSERT_EQ(open.find("AllParagraphesType_Array")->arr().size(), 2u);
    EXPECT_EQ(open.find("AllParagraphesType_Array")->arr()[1].str(), "NRL");
    EXPECT_EQ(open.find("CurrentStep")->num(), 1);
    EXPECT_TRUE(open.find("WaiteforSoundEnd")->boolean());  // a narrated step waits for its sound
    EXPECT_FALSE(open.find("canGoNextOrPrevLesson")->boolean());

    openGate();
    EXPECT_TRUE(dumpedPlayer(*player).find("canGoNextOrPrevLesson")->boolean());
    player->NextParagraph();
    openGate();
    player->NextParagraph();
    player->SetAutoPlay(true);
    Json last = dumpedPlayer(*player);
    EXPECT_EQ(last.find("CurrentStep")->num(), 3);
    EXPECT_EQ(last.find("CurrentParagraphID")->num(), 1);
    EXPECT_EQ(last.find("CurrentSubTextOfParagraphID")->num(), 0);
    EXPECT_EQ(last.find("CurrntNumberofFrameWaitttingAfterNextParagraph")->num(), 0);
    EXPECT_TRUE(last.find("AutoPlay")->boolean());

    player->UnloadLesson();
    Json unloaded = dumpedPlayer(*player);
    EXPECT_EQ(unloaded.find("TotalSteps")->num(), 0);
    EXPECT_EQ(unloaded.find("CountOfParagraphes")->num(), 0);
    EXPECT_EQ(unloaded.find("UnitID")->num(), 0);
    EXPECT_EQ(unloaded.find("LessonName")->str(), "");
    EXPECT_FALSE(unloaded.find("WaiteforSoundEnd")->boolean());
}

TEST_F(LessonNavigationTest, LessonTitle) {
    struct Case {
        std::string unit, lesson, title;
    };
    const Case cases[] = {
        {"Unit", "Lesson", "Unit  Lesson"}, {"Unit", "Unit", "Unit"},   {"Unit", "", "Unit"},
        {"Unit", " ", "Unit"},              {"Unit", "  ", "Unit"},     {"Unit", "    ", "Unit"},
        {"Unit", "   ", "Unit     "},
    };
    for (const auto& c : cases) {
        start(lessonXml(normalParagraphs({1})), c.lesson, c.unit);
        EXPECT_EQ(label(player->LessonNameTextObject).text, c.title) << "[" << c.lesson << "]";
        player->UnloadLesson();
    }
}

// ---------------------------------------------------------------- auto-play

class AutoPlayTest : public LessonTestScene {
protected:
    int stepChangeAfter(int limit) {
        int32_t step = player->CurrentStep;
        return runUntil([&] { return player->CurrentStep != step; }, limit);
    }
};

TEST_F(AutoPlayTest, MovesFiveSecondsAfterTheNarrationEnds) {
    addClip("S_1_2", 3);
    start(normalParagraphs({3}));
    ASSERT_TRUE(player->AutoPlay);
    // Step 1 has no narration at all: three missing clips a frame each, 1 to notice the end,
    // 1 for the lesson player (updated before the narration player) to see it, then the 5 s
    // wait = 300 frames: 3 + 1 + 1 + 300.
    int first = stepChangeAfter(2000);
    EXPECT_EQ(first, 305);
    ASSERT_EQ(player->CurrentStep, 2);
    // Step 2 has a 3-second clip: 1 frame to load it, 180 for the clip (its end noticed in
    // the last), 1 for the lesson player to see it, 300 for the wait: 1 + 180 + 1 + 300.
    int second = stepChangeAfter(2000);
    EXPECT_EQ(second, 482);
    EXPECT_EQ(player->CurrentStep, 3);
}

TEST_F(AutoPlayTest, CrossesParagraphsAndStopsAtTheLastStep) {
    start(normalParagraphs({1, 1}));
    runFrames(60 * 12);
    EXPECT_EQ(player->CurrentStep, 2);
    EXPECT_EQ(player->CurrentParagraphID, 1);
    runFrames(60 * 6);
    EXPECT_EQ(player->CurrentStep, 2);
    EXPECT_EQ(linesStartingWith("No More Paragraphes or sub pragraphes").size(), 1u);
}

TEST_F(AutoPlayTest, QuestionAndUnknownTypesNeverMoveOnByThemselves) {
    for (std::string type : {"TF", "XYZ"}) {
        start(std::vector<ParagraphDef>{{type, "Q", {{"Is it?", "YES"}, {"Next?", "NO"}}}});
        EXPECT_FALSE(player->WaiteforSoundEnd);
        runFrames(60 * 20);
        EXPECT_EQ(player->CurrentStep, 1) << type;
        EXPECT_TRUE(sound->EndOfAllSound);
        player->UnloadLesson();
    }
}

TEST_F(AutoPlayTest, SwitchingOffDuringTheWaitStopsTheMove) {
    start(normalParagraphs({3}));
    runFrames(60 * 2);
    ASSERT_NE(player->CurrentIDBeforWating, -1);  // the wait runs
    player->AoutPToggleCom->setIsOn(false);
    EXPECT_FALSE(player->AutoPlay);
    runFrames(60 * 4);
    EXPECT_EQ(player->CurrentStep, 1);
    // Back on after the wait has ended: no new wait for this step.
    player->AoutPToggleCom->setIsOn(true);
    runFrames(60 * 10);
    EXPECT_EQ(player->CurrentStep, 1);
}

TEST_F(AutoPlayTest, SwitchingOnAfterTheNarrationEndedStartsTheWaitAtOnce) {
    player->AoutPToggleCom->setIsOn(false);
    start(normalParagraphs({3}));
    runFrames(60 * 3);
    ASSERT_TRUE(player->WaiteforSoundEnd);
    ASSERT_TRUE(sound->EndOfAllSound);
    player->AoutPToggleCom->setIsOn(true);
    // The next frame starts the wait; 5 s = 300 frames later it moves: 1 + 300.
    int moved = stepChangeAfter(1000);
    EXPECT_EQ(moved, 301);
}

TEST_F(AutoPlayTest, NavigatingDuringTheWaitCancelsIt) {
    addClip("S_1_2", 20);
    start(normalParagraphs({3}));
    runFrames(120);  // the wait of step 1 runs, the gate is open
    player->NextParagraph();
    ASSERT_EQ(player->CurrentStep, 2);
    EXPECT_EQ(player->CurrentIDBeforWating, -1);
    runFrames(60 * 10);  // step 2 still narrates; the old wait found the marker cleared
    EXPECT_EQ(player->CurrentStep, 2);
}

TEST_F(AutoPlayTest, AWaitPendingWhenTheLessonChangesDoesNotMoveTheNewLesson) {
    start(normalParagraphs({3}));
    runFrames(60 * 2);
    ASSERT_NE(player->CurrentIDBeforWating, -1);
    player->UnloadLesson();
    addClip("S_1_1", 10);  // the new lesson narrates for a while
    start(normalParagraphs({2, 2}));
    runFrames(60 * 6);  // the old wait ends at about 5 s
    EXPECT_EQ(player->CurrentStep, 1);
}

// Lesson A's first step has no narration, so its wait starts at once and ends about 305
// frames after its start; 110 frames in, the learner switches to lesson B, whose first step
// narrates for less or for longer than what is left of that wait. Each step of B moves on 5 s
// after its own narration, never when A's wait ends.
TEST_F(AutoPlayTest, AWaitBelongsToTheLessonItWasStartedIn) {
    struct Case {
        double narration;  // seconds of lesson B's title narration
    };
    for (Case c : {Case{1.0}, Case{4.0}}) {
        start(normalParagraphs({3}));
        runFrames(110);
        ASSERT_EQ(player->CurrentIDBeforWating, 0);  // A's wait runs
        player->UnloadLesson();
        addClip("T", c.narration);
        start(normalParagraphs({3}));
        const int narrationFrames = int(c.narration * 60);
        // 1 frame to load the title clip, the clip, a frame for each of the 2 missing clips
        // (the end noticed in the last), 1 for the lesson player to see it, the 300-frame wait.
        EXPECT_EQ(stepChangeAfter(2000), 1 + narrationFrames + 2 + 1 + 300) << c.narration;
        ASSERT_EQ(player->CurrentStep, 2);
        // Step 2's one clip is missing: 1 + 1 + 1 + 300, as if no lesson had come before.
        EXPECT_EQ(stepChangeAfter(2000), 303) << c.narration;
        EXPECT_EQ(player->CurrentStep, 3);
        player->UnloadLesson();
        provider->remove(lessonPath("T") + ".wav");
        Resources::UnloadUnusedAssets();  // the next case's clip is a new one
    }
}

class SlowAutoPlayTest : public AutoPlayTest {
protected:
    SlowAutoPlayTest() { fps = 10; }
};

TEST_F(SlowAutoPlayTest, BelowTwentyFramesASecondTheGateRefusesTheMove) {
    start(normalParagraphs({3}));
    // The wait of step 1 ends after about 56 frames, before the gate first opens.
    runFrames(99);
    EXPECT_EQ(player->CurrentStep, 1);
    EXPECT_FALSE(player->WaiteforSoundEnd);
    // The learner moves on; that step's wait again ends before the gate reopens.
    player->NextParagraph();
    ASSERT_EQ(player->CurrentStep, 2);
    runFrames(300);
    EXPECT_EQ(player->CurrentStep, 2);
    EXPECT_FALSE(player->WaiteforSoundEnd);
}

}  // namespace
