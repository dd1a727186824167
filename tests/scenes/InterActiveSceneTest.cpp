// The interactive-lesson scene's wiring: every wired element is there, named after its field,
// and the scene controls that are not component fields do what they say.

#include <set>
#include <utility>

#include "catalogue/CatalogueScene.h"
#include "lesson/LessonTestScene.h"
#include "media/VideoPlayerCont.h"
#include "platform/media/VideoPlayer.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Outline.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Toggle.h"
#include "scenes/SceneRegistry.h"

using namespace cb;
using namespace cb::testing;

namespace {

// Runs the lesson scene on the content pack at its default size. The pack is chosen before
// start(), so that the scene finds its content when it comes up.
class InterActiveSceneTest : public CatalogueScene {
protected:
    void SetUp() override {
        CatalogueScene::SetUp();
        useContentPack();
        start();
    }
};

template <class T>
Element* elementOf(const Ref<T>& r) {
    // A Ref to an Element is already the answer, while a component has to be asked for the element
    // it sits on. An unset component gives null instead of being dereferenced, so the callers can
    // report it as not wired.
    if constexpr (std::is_same_v<T, Element>)
        return r.get();
    else
        return r ? &r->go() : nullptr;
}

// The macro turns the field's own name into the expected element name: EXPECT_WIRED(app,
// BackButton) wants an element called "BackButton". Renaming a field therefore means renaming its
// element too. The ASSERT returns from the enclosing function, so an unset field ends that test,
// while a wrong name is reported and the test goes on.
#define EXPECT_WIRED(owner, field)                        \
    do {                                                  \
        Element* e_ = elementOf((owner)->field);          \
        ASSERT_NE(e_, nullptr) << #field " is not wired"; \
        EXPECT_EQ(e_->name, #field);                      \
    } while (0)

// Element names count from 1 while the vector counts from 0, so refs[0] of "UnitsButtonsArray"
// must be named "UnitsButtonsArray1". The ASSERTs return from this helper alone; the calling test
// carries on with its next check.
template <class T>
void expectArray(const std::vector<Ref<T>>& refs, const std::string& field, size_t count) {
    ASSERT_EQ(refs.size(), count) << field;
    for (size_t i = 0; i < refs.size(); ++i) {
        Element* e = elementOf(refs[i]);
        ASSERT_NE(e, nullptr) << field << " " << i + 1;
        EXPECT_EQ(e->name, field + std::to_string(i + 1));
    }
}

TEST_F(InterActiveSceneTest, EveryCatalogueFieldIsWiredToAnElementOfItsName) {
    EXPECT_EQ(app->go().name, "MainAppCanvas");
    EXPECT_WIRED(app, BouttonUnitsPanelPart1);
    EXPECT_WIRED(app, BouttonUnitsPanelPart2);
    EXPECT_WIRED(app, BouttonLessonsPanelPart1);
    EXPECT_WIRED(app, BouttonLessonsPanelPart2);
    EXPECT_WIRED(app, UnitsButtonTemplate);
    EXPECT_WIRED(app, LessonsButtonTemplate);
    EXPECT_WIRED(app, BackButton);
    EXPECT_WIRED(app, BackButton_Units);
    EXPECT_WIRED(app, ExitButton);
    EXPECT_WIRED(app, NextLessonButton);
    EXPECT_WIRED(app, PrevLessonButton);
    EXPECT_WIRED(app, LessonCanavas);
    EXPECT_WIRED(app, ConnectMainPanel);
    EXPECT_WIRED(app, ConnectLinesCanvas);
    EXPECT_WIRED(app, _TraceBoardControlerContaner);
    EXPECT_WIRED(app, UnitNameLabel);
    EXPECT_WIRED(app, UnitNameText);
    EXPECT_WIRED(app, VideoContanir);
    EXPECT_WIRED(app, TraceTXT);
    // The array follows the catalogue: this pack gives six unit buttons, while the forty units of
    // LongCatalogueListTest give forty in the same field.
    expectArray(app->UnitsButtonsArray, "UnitsButtonsArray", 6);
    // The lesson player sits on the lesson canvas; shared elements are the same ones.
    EXPECT_EQ(&player->go(), app->LessonCanavas.get());
    // The catalogue and the player hold separate references to these elements. If they pointed at
    // different ones, one side could show or hide a panel the other does not use.
    EXPECT_EQ(player->ConnectMainPanel.get(), app->ConnectMainPanel.get());
    EXPECT_EQ(player->_TraceBoardControlerContaner.get(), app->_TraceBoardControlerContaner.get());
    EXPECT_EQ(player->VideoContanir.get(), app->VideoContanir.get());
    EXPECT_EQ(player->MainAppCanvas.get(), &app->go());
}

TEST_F(InterActiveSceneTest, EveryLessonPlayerFieldIsWiredToAnElementOfItsName) {
    EXPECT_WIRED(player, TraceTXT);
    EXPECT_WIRED(player, LessonNameTextObject);
    EXPECT_WIRED(player, CurentStepText);
    EXPECT_WIRED(player, NextButton);
    EXPECT_WIRED(player, PrevButton);
    EXPECT_WIRED(player, NextParagraphButton);
    EXPECT_WIRED(player, PrevParagraphButton);
    EXPECT_WIRED(player, AoutPToggleCom);
    EXPECT_WIRED(player, HeaderTextObject);
    EXPECT_WIRED(player, ParegraphSubTextObject);
    EXPECT_WIRED(player, ImageContainer);
    EXPECT_WIRED(player, ImageContainer_FullScreen);
    EXPECT_WIRED(player, NoStepsTextObject);
    EXPECT_WIRED(player, TF_Panel);
    EXPECT_WIRED(player, TrueButton);
    EXPECT_WIRED(player, FalseButton);
    EXPECT_WIRED(player, MCQ_Panel);
    EXPECT_WIRED(player, MCQImgePanel);
    EXPECT_WIRED(player, CompleteAnsPanel);
    EXPECT_WIRED(player, CompleteInputTextField);
    EXPECT_WIRED(player, ShowMyAnsweButton);
    EXPECT_WIRED(player, CheckMyAnsweButton);
    EXPECT_WIRED(player, ConnectMainPanel);
    EXPECT_WIRED(player, AllLinesContainer);
    EXPECT_WIRED(player, DummyPoint0);
    EXPECT_WIRED(player, DummyPoint1);
    EXPECT_WIRED(player, right_AnswersCaseImageObject);
    EXPECT_WIRED(player, wrog_AnswersCaseImageObject);
    EXPECT_WIRED(player, right_wrong_SoundEffectGameObgict);
    EXPECT_WIRED(player, _TraceBoardControlerContaner);
    EXPECT_WIRED(player, VideoContanir);
    // Other tests index these arrays directly, up to slot i + 5 = 9 of the matching slots and 5 of
    // the choices, so the sizes are checked here first.
    expectArray(player->ChoosesTextBTNArray, "ChoosesTextBTNArray", 6);
    expectArray(player->ChoosesImageComponnetArray, "ChoosesImageComponnetArray", 6);
    expectArray(player->ChoRawImageBTNsArray, "ChoRawImageBTNsArray", 6);
    expectArray(player->ConnectRawImageArray, "ConnectRawImageArray", 10);
    expectArray(player->ConnectTextArray, "ConnectTextArray", 10);
    expectArray(player->ConnectionLineContainer, "ConnectionLineContainer", 5);

    // What the lesson player finds itself when the scene starts.
    EXPECT_TRUE(player->ImageContainerComponent);
    EXPECT_TRUE(player->Image_ASpecRatFilterComp);
    EXPECT_TRUE(player->ImageContainerComponent_FullScreen);
    EXPECT_TRUE(player->Image_ASpecRatFilterComp_FullScreen);
    EXPECT_TRUE(player->right_wrong_SoundEffectAudioSource);
    EXPECT_TRUE(player->Sound_Player);
    EXPECT_EQ(player->maxButtonNumber, 6);
    // The height is kept in reference units. StepPictureWithPanelTest measures shrunken pictures
    // against it, so it has to be the container's undisturbed height.
    EXPECT_FLOAT_EQ(player->OrignalPicHight, player->ImageContainer->size().y);
    EXPECT_GT(player->OrigianlSubTextHeight, 0);
}

TEST_F(InterActiveSceneTest, MatchingSlotsCarryTheirLabelButtonAndOutline) {
    for (size_t i = 0; i < 10; ++i) {
        Element& slot = player->ConnectRawImageArray[i]->go();
        EXPECT_NE(slot.get<Button>(), nullptr);
        EXPECT_NE(slot.get<Outline>(), nullptr);
        // The label is a child of its slot, so it moves and hides together with the picture.
        EXPECT_EQ(player->ConnectTextArray[i]->go().parent(), &slot);
    }
    // Two rows of five: slots 1-5 above 6-10, in the same columns.
    for (size_t i = 0; i < 5; ++i) {
        // Slot i of the upper row shares its column with slot i + 5 of the lower one: slot 1
        // stands over slot 6, and slot 5 over slot 10.
        Vec2 top = player->ConnectRawImageArray[i]->go().position();
        Vec2 bottom = player->ConnectRawImageArray[i + 5]->go().position();
        EXPECT_FLOAT_EQ(top.x, bottom.x);
        EXPECT_GT(top.y, bottom.y);
    }
    // Each picture choice carries its button, which goes with it when the picture is hidden.
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(player->ChoRawImageBTNsArray[i]->go().parent(), &player->ChoosesImageComponnetArray[i]->go());
}

TEST_F(InterActiveSceneTest, AutoPlayIsOnAtStartAndTheToggleSetsIt) {
    EXPECT_TRUE(player->AoutPToggleCom->isOn());
    EXPECT_TRUE(player->AutoPlay);
    // No frame runs between setting the toggle and reading the flag, so the change has to reach
    // the player through the toggle's own notification.
    player->AoutPToggleCom->setIsOn(false);
    EXPECT_FALSE(player->AutoPlay);
    player->AoutPToggleCom->setIsOn(true);
    EXPECT_TRUE(player->AutoPlay);
}

TEST_F(InterActiveSceneTest, RepeatPicturesFullScreenAndStopSoundControls) {
    app->UnitButtonClicked(1);
    // The cases are 0 for the unit list, 1 for a unit's lesson list and 2 for an open lesson. Unit
    // 1 of this pack goes straight to case 2, whereas unit 4 stops at its lesson list first.
    ASSERT_EQ(app->CurrentApplicationCase, 2);
    frames(1);

    // The player writes this line when it clears the question panels, so one more of it shows that
    // the button ran the step again, exactly once.
    const size_t before = countLogged("We hide....All Question elements");
    press(find("RepeateParagraphButton")->get<Button>());
    EXPECT_EQ(countLogged("We hide....All Question elements"), before + 1);

    ASSERT_TRUE(player->ImageContainer->activeInHierarchy());
    EXPECT_FALSE(player->ImageContainer_FullScreen->activeInHierarchy());
    press(player->ImageContainer->get<Button>());
    EXPECT_TRUE(player->ImageContainer_FullScreen->activeInHierarchy());
    // The full-screen view has an image component of its own, so it must be handed the texture of
    // the small picture.
    EXPECT_EQ(player->ImageContainerComponent_FullScreen->texture, player->ImageContainerComponent->texture);
    press(player->ImageContainer_FullScreen->get<Button>());
    EXPECT_FALSE(player->ImageContainer_FullScreen->activeInHierarchy());

    // The step gets some frames to start its sounds, and the ASSERT makes sure they are still
    // going. Otherwise the stop button would have nothing to stop and the last check would prove
    // nothing.
    frames(10);
    ASSERT_FALSE(player->Sound_Player->FinishAllSounds);
    press(find("StopingSoundPlayerButton")->get<Button>());
    EXPECT_TRUE(player->Sound_Player->FinishAllSounds);
}

// The half pixel lets neighbours touch or intrude slightly through rounding. With a spanning 0 to
// 100, a b that starts at 99.5 counts as apart, and one that starts at 99 overlaps.
bool overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width - 0.5f && b.x < a.x + a.width - 0.5f && a.y < b.y + b.height - 0.5f &&
           b.y < a.y + a.height - 0.5f;
}
// Here the half pixel works outwards: a rectangle may stick out of the outer one by up to 0.5 on
// each side.
bool within(const Rect& r, const Rect& outer) {
    return r.x >= outer.x - 0.5f && r.y >= outer.y - 0.5f && r.max().x <= outer.max().x + 0.5f &&
           r.max().y <= outer.max().y + 0.5f;
}

// The lesson screen on windows of other shapes than the reference 1440 x 900.
struct Window {
    int width, height;
};
// gtest uses this to show the parameter in its output, for example as 800x1280.
void PrintTo(const Window& w, std::ostream* os) { *os << w.width << "x" << w.height; }

// CatalogueScene is already a gtest fixture, so only the parameter interface is added.
// TestWithParam would bring in the Test base class a second time.
class InterActiveWindowTest : public CatalogueScene, public ::testing::WithParamInterface<Window> {
protected:
    void SetUp() override {
        CatalogueScene::SetUp();
        useContentPack(GetParam().width, GetParam().height);
        start();
        // Both calls count from 1: the third unit, then its first lesson. Two frames pass before a
        // test reads any rectangle.
        app->UnitButtonClicked(3);
        app->LessonButtonClicked(1);
        frames(2);
    }
    Rect screen() const { return {0, 0, float(GetParam().width), float(GetParam().height)}; }
    Rect rectOf(const std::string& name) const {
        Element* e = find(name);
        // A fatal ASSERT cannot be used in a function that returns a value. A missing element is
        // therefore reported here, and an empty rectangle lets the caller finish its other checks.
        EXPECT_NE(e, nullptr) << name;
        return e ? e->worldRect() : Rect{};
    }
};

// Every control on the window, and the controls of a row apart.
TEST_P(InterActiveWindowTest, TheLessonScreenIsLaidOutWithoutOverlaps) {
    // The catalogue bar stays visible above the lesson.
    EXPECT_LE(app->LessonCanavas->worldRect().max().y, find("CatalogueTopBar")->worldRect().min().y + 0.5f);

    // Each list is a group whose members must all stay clear of one another; elements of different
    // lists are not compared. That is why HeaderTextObject appears twice, once with the mark
    // beside it and once in the column that runs down to the navigation bar.
    const std::vector<std::string> rows[] = {
        {"BackButton", "BackButton_Units", "UnitNameLabel", "ExitButton"},
        {"LessonNameTextObject", "CurentStepText", "StopingSoundPlayerButton", "AoutPToggleCom"},
        {"PrevLessonButton", "PrevParagraphButton", "PrevButton", "RepeateParagraphButton", "NextButton",
         "NextParagraphButton", "NextLessonButton"},
        {"HeaderTextObject", "right_AnswersCaseImageObject"},
        {"HeaderTextObject", "ImageContainer", "ParegraphSubTextObject", "TF_Panel", "NavBar"},
        {"CompleteInputTextField", "ShowMyAnsweButton", "CheckMyAnsweButton"},
        {"ChoosesTextBTNArray1", "ChoosesTextBTNArray2", "ChoosesTextBTNArray3", "ChoosesTextBTNArray4",
         "ChoosesTextBTNArray5", "ChoosesTextBTNArray6"},
        {"ConnectRawImageArray1", "ConnectRawImageArray2", "ConnectRawImageArray5", "ConnectRawImageArray6",
         "ConnectRawImageArray10"},
    };
    for (const auto& row : rows) {
        for (size_t i = 0; i < row.size(); ++i) {
            Rect a = rectOf(row[i]);
            EXPECT_TRUE(within(a, screen())) << row[i];
            // Starting at i + 1 compares each pair once, so the four names of the first list give
            // six pairs. Rectangles are read without asking whether the element is active, so a
            // panel this step does not show is checked as well.
            for (size_t j = i + 1; j < row.size(); ++j) EXPECT_FALSE(overlap(a, rectOf(row[j]))) << row[i] << " / " << row[j];
        }
    }
    // The wide picture of step 4 (4:1, 1800 pixels) stays on the window.
    for (int i = 0; i < 3; ++i) {
        // The player waits this many frames after a step change, so the test lets them pass before
        // each press. Three presses lead from step 1 to step 4.
        frames(player->NumberofFrameWaitttingAfterNextParagraph);
        press(player->NextButton);
    }
    frames(2);
    EXPECT_EQ(player->CurentStepText->text, "4 - 5");
    EXPECT_TRUE(within(player->ImageContainer->worldRect(), screen()));
    // The minimum is given in reference units and world rectangles are in window pixels, hence the
    // scale factor. Without this line a picture shrunk to almost nothing would still pass the
    // check above.
    EXPECT_GT(player->ImageContainer->worldRect().width, 1000 * Canvas::scaleFactor());
}

// The bars span the window; the step sits between them, its header under the title bar and its
// answer strip over the navigation bar, and a window taller than 4:3 centres the step.
TEST_P(InterActiveWindowTest, BarsSpanTheWindowAndTheStepSitsBetweenThem) {
    const Rect title = rectOf("LessonTitleBar"), nav = rectOf("NavBar"), catalogueBar = rectOf("CatalogueTopBar");
    for (const Rect& bar : {title, nav, catalogueBar}) {
        EXPECT_NEAR(bar.x, 0, 0.5f);
        EXPECT_NEAR(bar.width, screen().width, 0.5f);
    }
    // With y growing upwards, the navigation bar stands on 0 and the catalogue bar ends at the
    // window's height. The title bar hangs directly under the catalogue bar.
    EXPECT_NEAR(nav.y, 0, 0.5f);
    EXPECT_NEAR(catalogueBar.max().y, screen().height, 0.5f);
    EXPECT_NEAR(title.max().y, catalogueBar.y, 0.5f);

    const Rect area = rectOf("StepArea");
    // The step area has to fill exactly what the bars leave, because the gaps below are worked out
    // from its height.
    EXPECT_NEAR(area.y, nav.max().y, 0.5f);
    EXPECT_NEAR(area.max().y, title.y, 0.5f);
    EXPECT_NEAR(area.width, screen().width, 0.5f);

    const float k = Canvas::scaleFactor();
    const float stepHeight = area.height / k;  // in reference units
    // The step needs 840 reference units, and any height beyond that is split evenly above and
    // below. An area of 1000 units leaves (1000 - 840) / 2 = 80, which makes the gaps 84 under the
    // title bar and 88 over the navigation bar. At 840 or less the max gives 0 and the gaps are 4
    // and 8.
    const float spare = std::max(0.f, stepHeight - 840) / 2;
    const Rect header = rectOf("HeaderTextObject"), picture = rectOf("ImageContainer"),
               text = rectOf("ParegraphSubTextObject"), strip = rectOf("TF_Panel");
    EXPECT_NEAR(title.y - header.max().y, (4 + spare) * k, 1) << "gap under the title bar";
    EXPECT_NEAR(strip.y - nav.max().y, (8 + spare) * k, 1) << "gap over the navigation bar";
    EXPECT_NEAR(strip.width, screen().width, 0.5f);
    for (const Rect& r : {header, picture, text}) {
        EXPECT_TRUE(within(r, area));
        EXPECT_NEAR(r.center().x, screen().width / 2, 0.5f);
    }
    // Picture above text, as one block centred between the header and the strip.
    EXPECT_NEAR(picture.y, text.max().y, 0.5f);
    // Equal gaps above the picture and below the text mean that the block is centred; the previous
    // check has already ruled out a gap between the two.
    EXPECT_NEAR(header.y - picture.max().y, text.y - strip.max().y, 1);
    EXPECT_GT(text.y, strip.max().y);
}

INSTANTIATE_TEST_SUITE_P(Windows, InterActiveWindowTest,
                         ::testing::Values(Window{1440, 900}, Window{1920, 1080}, Window{1024, 768},
                                           Window{800, 1280}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores and must
                             // be unique, which a size such as 1440x900 satisfies. Two windows of
                             // the same size would clash.
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

// A question step that also has a step picture: the picture choices or the matching slots,
// the picture and the text are all seen, none over another, on every window shape; the next
// ordinary step has its picture where it always is.
class StepPictureWithPanelTest : public CatalogueScene, public ::testing::WithParamInterface<Window> {};

TEST_P(StepPictureWithPanelTest, PictureTextAndPanelAreAllSeen) {
    auto& pack = useMemoryPack(GetParam().width, GetParam().height);
    // The single unit lists no lessons, so one tap on its button is enough to open the lesson
    // written below.
    pack.addText("xml/UnitsData.xml", catalogueXml({"<U_Name>Review</U_Name>"}));
    const std::string folder = "xml/units/unit1/lesson1/";
    // One picture for the first step of each of the five paragraphs, P_1_1 to P_5_1. Their 640 x
    // 480 shape is compared again when the shrunken picture is measured.
    for (int p = 1; p <= 5; ++p) pack.addTexture(folder + "P_" + std::to_string(p) + "_1.png", 640, 480);
    // Pictures for the answers: P_2_1_1 to P_2_1_6 for the choices of the second paragraph, and
    // the U and D sets for the matching slots of the third.
    for (int k = 1; k <= 6; ++k) {
        pack.addTexture(folder + "P_2_1_" + std::to_string(k) + ".png", 100, 100);
        pack.addTexture(folder + "P_3_1_U" + std::to_string(k) + ".png", 100, 100);
        pack.addTexture(folder + "P_3_1_D" + std::to_string(k) + ".png", 100, 100);
    }
    // The lesson begins and ends with an ordinary step. Between them come six picture choices,
    // five pairs of pictures and three pairs of words, so that the place of the first picture can
    // be compared with the last.
    pack.addText(folder + "data.xml",
                 lessonXml({{"NRL", "Look", {{"A farm."}}},
                            {"MCQ", "Which one?", {{"Look at the farm, then pick the cow.", "IS_IMAGE_SBR_b_SBR_c_SBR_d_SBR_e_SBR_f"}}},
                            {"MCH", "Match", {{"Match the pictures.", "IS_IMAGE_SBR_b_SBR_c_SBR_d_SBR_e_SBR_IS_IMAGE_SBR_h_SBR_i_SBR_j_SBR_k"}}},
                            {"MCH", "Match", {{"Match the words.", "Cat_SBR_Dog_SBR_Cow_SBR_Kitten_SBR_Puppy_SBR_Calf"}}},
                            {"NRL", "Again", {{"The farm again."}}}}));
    start();
    tap(app->UnitsButtonsArray[0]);
    // With auto play off, the lesson moves on when the test presses a button and not by itself
    // between two measurements.
    player->AoutPToggleCom->setIsOn(false);
    frames(2);
    // Measured on the ordinary first step, before any panel has pushed the picture aside; the end
    // of the test compares the last step with it.
    const Rect usual = player->ImageContainer->worldRect();
    const Rect area = find("StepArea")->worldRect();
    const float k = Canvas::scaleFactor();

    for (int step = 2; step <= 4; ++step) {
        frames(player->NumberofFrameWaitttingAfterNextParagraph);
        press(player->NextParagraphButton);
        frames(2);
        ASSERT_EQ(player->CurentStepText->text, std::to_string(step) + " - 5");
        // The picture has to stay at index 0 and the text at index 1, since the checks after the
        // loops read them by position. Panel elements are appended behind them.
        std::vector<std::pair<std::string, Rect>> seen = {{"picture", player->ImageContainer->worldRect()},
                                                          {"text", player->ParegraphSubTextObject->go().worldRect()}};
        ASSERT_TRUE(player->ImageContainer->activeInHierarchy()) << step;
        for (auto& r : player->ChoosesImageComponnetArray)
            if (r->go().activeInHierarchy()) seen.emplace_back(r->go().name, r->go().worldRect());
        for (auto& r : player->ConnectRawImageArray)
            if (r->go().activeInHierarchy()) seen.emplace_back(r->go().name, r->go().worldRect());
        // Only active elements were collected, so a panel that failed to appear would otherwise
        // pass unseen. Picture and text plus ten slots make 12 on step 3; plus six choices, or the
        // six slots of three pairs, they make 8.
        ASSERT_EQ(seen.size(), step == 3 ? 12u : 8u) << step;  // 6 choices, 5 pairs, 3 pairs
        for (size_t i = 0; i < seen.size(); ++i) {
            EXPECT_TRUE(within(seen[i].second, area)) << step << " " << seen[i].first;
            for (size_t j = i + 1; j < seen.size(); ++j)
                EXPECT_FALSE(overlap(seen[i].second, seen[j].second))
                    << "step " << step << ": " << seen[i].first << " / " << seen[j].first;
        }
        // Smaller, but still a picture to look at, with its shape kept.
        const Rect pic = seen[0].second;
        // The picture may give up at most a quarter of its height: an original height of 400 units
        // at a scale of 1 must stay at 300 or more.
        EXPECT_GE(pic.height, 0.75f * player->OrignalPicHight * k) << step;
        EXPECT_NEAR(pic.width / pic.height, 640.f / 480.f, 0.01f) << step;
        // The text keeps its size.
        EXPECT_NEAR(seen[1].second.height, player->OrigianlSubTextHeight * k, 0.5f) << step;
    }
    frames(player->NumberofFrameWaitttingAfterNextParagraph);
    press(player->NextParagraphButton);
    frames(2);
    // The steps with panels have moved and shrunk the picture, and the last step must undo that
    // completely.
    const Rect again = player->ImageContainer->worldRect();
    EXPECT_NEAR(again.x, usual.x, 0.5f);
    EXPECT_NEAR(again.y, usual.y, 0.5f);
    EXPECT_NEAR(again.width, usual.width, 0.5f);
    EXPECT_NEAR(again.height, usual.height, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Windows, StepPictureWithPanelTest,
                         ::testing::Values(Window{1440, 900}, Window{1024, 768}, Window{1920, 1080},
                                           Window{800, 1280}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

// 40 units, the first of 40 lessons: every unit button is reached with the mouse wheel and
// every lesson button by dragging the list, as a learner would, and then clicked. The columns
// stay as they are (the first eight in the first column, the rest in the second).
class LongCatalogueListTest : public CatalogueScene {
protected:
    void SetUp() override {
        CatalogueScene::SetUp();
        auto& pack = useMemoryPack();
        std::vector<std::string> units;
        for (int u = 1; u <= 40; ++u) {
            std::string x = "<U_Name>Unit " + std::to_string(u) + "</U_Name>";
            // Unit 1 gets forty lessons and each other unit two. A tap on any of them then stops
            // at the lesson list, from which one BackButton leads to the units again.
            for (int j = 1; j <= (u == 1 ? 40 : 2); ++j)
                x += "<Lesson" + std::to_string(j) + ">Lesson " + std::to_string(j) + "</Lesson" + std::to_string(j) + ">";
            units.push_back(x);
        }
        pack.addText("xml/UnitsData.xml", catalogueXml(units));
        start();
        frames(1);
        view = find("CatalogueListView");
        ASSERT_NE(view, nullptr);
    }
    // Compares the vertical extent alone, as the list scrolls up and down. A button that is cut
    // off at either edge by more than half a pixel does not count as in view.
    bool inView(const Ref<Button>& b) const {
        const Rect r = b->go().worldRect(), v = view->worldRect();
        return r.y >= v.y - 0.5f && r.max().y <= v.max().y + 0.5f;
    }
    void wheelDown() {
        auto& in = t->backend().input();
        in.position = test::TestEngine::centreOf(*view);
        // The wheel is set for one frame and put back to 0, so that each call is a single notch
        // and the frames of a following tap do not scroll the list.
        in.wheel = -1;
        frames(1);
        in.wheel = 0;
    }
    void dragUp(float by) {
        const Vec2 from = test::TestEngine::centreOf(*view);
        t->press(from);
        // The pointer travels in quarters, for by = 150 through 37.5, 75, 112.5 and 150, so the
        // list sees a drag in progress and not a jump. Moving up brings later entries into view.
        for (int i = 1; i <= 4; ++i) t->moveTo(from + Vec2{0, by * float(i) / 4});
        t->release(from + Vec2{0, by});
    }
    Element* view = nullptr;
};

TEST_F(LongCatalogueListTest, EveryUnitIsReachedWithTheWheel) {
    EXPECT_TRUE(find("CatalogueListScrollbar")->activeInHierarchy());
    for (int u = 1; u <= 40; ++u) {
        const Ref<Button>& b = app->UnitsButtonsArray[size_t(u - 1)];
        EXPECT_EQ(b->go().parent(), u <= 8 ? app->BouttonUnitsPanelPart1.get() : app->BouttonUnitsPanelPart2.get());
        // The limit of 100 notches turns a list that does not get there into a failed ASSERT
        // instead of an endless loop.
        for (int i = 0; i < 100 && !inView(b); ++i) wheelDown();
        ASSERT_TRUE(inView(b)) << "unit " << u;
        const size_t mark = t->logMark();
        tap(b);
        const auto lines = t->logSince(mark);
        // The whole line is compared, so the entry for unit 40 cannot pass for unit 4. The mark
        // limits the search to lines written by this tap.
        ASSERT_NE(std::find(lines.begin(), lines.end(), "Button clicked on unit " + std::to_string(u)), lines.end())
            << "unit " << u;
        ASSERT_EQ(app->CurrentApplicationCase, 1);
        tap(app->BackButton);
        ASSERT_EQ(app->CurrentApplicationCase, 0);
    }
}

TEST_F(LongCatalogueListTest, EveryLessonIsReachedByDraggingTheList) {
    tap(app->UnitsButtonsArray[0]);
    ASSERT_EQ(app->CurrentApplicationCase, 1);
    frames(1);
    for (int j = 1; j <= 40; ++j) {
        const Ref<Button>& b = app->LessonsButtons2DimList[0][size_t(j - 1)];
        for (int i = 0; i < 100 && !inView(b); ++i) {
            // A mark for each drag keeps earlier taps out of the search. Calling rfind with
            // position 0 matches at the start of a line only, so the check looks for lines that
            // begin with "Button clicked".
            const size_t mark = t->logMark();
            dragUp(150);
            // A drag scrolls and clicks nothing.
            for (const auto& line : t->logSince(mark)) ASSERT_EQ(line.rfind("Button clicked", 0), std::string::npos);
        }
        ASSERT_TRUE(inView(b)) << "lesson " << j;
        const size_t mark = t->logMark();
        tap(b);
        const auto lines = t->logSince(mark);
        // The logged line runs the lesson's label and its title together. The title in this pack
        // is the same text, so lesson 7 reads "Lesson 7Lesson 7 in unit 1".
        ASSERT_NE(std::find(lines.begin(), lines.end(), "Button clicked on Lesson " + std::to_string(j) + "Lesson " +
                                                             std::to_string(j) + " in unit 1"),
                  lines.end())
            << "lesson " << j;
    }
}

// Opening a unit shows its lessons from the top, whatever the unit list was scrolled to.
TEST_F(LongCatalogueListTest, AListJustShownStartsAtItsTop) {
    for (int i = 0; i < 100 && !inView(app->UnitsButtonsArray[39]); ++i) wheelDown();
    // Confirms that the unit list really has left its top; without that, the last check would hold
    // even if the scroll position were carried over.
    ASSERT_FALSE(inView(app->UnitsButtonsArray[0]));
    tap(app->UnitsButtonsArray[39]);
    ASSERT_EQ(app->CurrentApplicationCase, 1);
    frames(1);
    EXPECT_TRUE(inView(app->LessonsButtons2DimList[39][0]));
}

TEST_F(InterActiveSceneTest, UnitAndLessonPanelsStackTheirButtons) {
    frames(1);
    // The layout, not the controller's running positions, places the buttons: top to bottom.
    float lastY = 1e9f;
    // The huge starting value lets the first button pass. After that, each button's upper edge
    // must lie at or below the lower edge of the one before it.
    for (auto& b : app->UnitsButtonsArray) {
        Rect r = b->go().worldRect();
        EXPECT_LT(r.max().y, lastY + 0.5f);
        lastY = r.min().y;
        EXPECT_GE(r.min().y, 0);
    }
    app->UnitButtonClicked(4);
    frames(1);
    // Ten lessons reach into the second panel: the first eight fill the first one, so index 8 is
    // the top of the second.
    for (int j = 0; j < 10; ++j) EXPECT_GE(app->LessonsButtons2DimList[3][size_t(j)]->go().worldRect().min().y, 0);
    // The second panel sits beside the first.
    EXPECT_GT(app->LessonsButtons2DimList[3][8]->go().worldRect().min().x,
              app->LessonsButtons2DimList[3][0]->go().worldRect().max().x);
}

// Nothing drawn over a control takes its clicks: every control is clicked with the pointer.
TEST_F(InterActiveSceneTest, EveryControlIsReachedByThePointer) {
    tap(app->UnitsButtonsArray[3]);
    ASSERT_EQ(app->CurrentApplicationCase, 1);
    tap(app->LessonsButtons2DimList[3][8]);  // in the second lesson panel
    // Ids count from 1 and the list from 0, so the button at index 8 opens lesson 9.
    EXPECT_EQ(app->CurrentSelectedLessonID, 9);
    ASSERT_EQ(app->CurrentApplicationCase, 2);
    // This button leaves an open lesson for the unit list in one go. BackButton, tried near the
    // end, goes back one level at a time, from 2 to 1 to 0.
    tap(app->BackButton_Units);
    ASSERT_EQ(app->CurrentApplicationCase, 0);

    tap(app->UnitsButtonsArray[2]);
    tap(app->LessonsButtons2DimList[2][0]);
    ASSERT_EQ(app->CurrentApplicationCase, 2);
    EXPECT_TRUE(player->AutoPlay);
    t->click(test::TestEngine::centreOf(player->AoutPToggleCom->go()));
    EXPECT_FALSE(player->AutoPlay);

    const int gate = player->NumberofFrameWaitttingAfterNextParagraph;
    frames(gate);
    // The next button moves by a single step, 1 to 2. The paragraph button jumps from step 1 to 5,
    // the start of the second paragraph, and its counterpart returns to step 1, the start of the
    // first, and not to step 4.
    tap(player->NextButton);
    EXPECT_EQ(player->CurrentStep, 2);
    frames(gate);
    tap(player->PrevButton);
    EXPECT_EQ(player->CurrentStep, 1);
    frames(gate);
    tap(player->NextParagraphButton);
    EXPECT_EQ(player->CurrentStep, 5);
    frames(gate);
    tap(player->PrevParagraphButton);
    EXPECT_EQ(player->CurrentStep, 1);

    const size_t before = countLogged("We hide....All Question elements");
    tap(find("RepeateParagraphButton")->get<Button>());
    EXPECT_EQ(countLogged("We hide....All Question elements"), before + 1);
    tap(player->ImageContainer->get<Button>());
    EXPECT_TRUE(player->ImageContainer_FullScreen->activeInHierarchy());
    tap(player->ImageContainer_FullScreen->get<Button>());
    EXPECT_FALSE(player->ImageContainer_FullScreen->activeInHierarchy());

    tap(app->NextLessonButton);
    EXPECT_EQ(app->CurrentSelectedLessonID, 2);
    openGate();
    tap(app->PrevLessonButton);
    EXPECT_EQ(app->CurrentSelectedLessonID, 1);
    openGate();
    tap(app->BackButton);
    EXPECT_EQ(app->CurrentApplicationCase, 1);
    tap(app->BackButton);
    EXPECT_EQ(app->CurrentApplicationCase, 0);
    // Comes last because it asks the application to quit, which nothing after it should have to
    // run under.
    tap(app->ExitButton);
    EXPECT_TRUE(Application::quitRequested());
}

TEST(InterActiveSceneRegistry, EachNumberHasItsOwnResourceRoot) {
    // Number 0 gives the bare folder name without a digit; other numbers are appended to it.
    EXPECT_EQ(interActiveXmlFolder(0), "xml");
    EXPECT_EQ(interActiveXmlFolder(1), "xml1");
    EXPECT_EQ(interActiveXmlFolder(12), "xml12");
    registerAppScenes();
    EXPECT_TRUE(SceneManager::exists("InterActive0"));
    EXPECT_TRUE(SceneManager::exists("InterActive3"));
    test::TestEngine t;
    Scene scene("InterActive3");
    // The scene is only built and no frame is run, so the folder must already be set by the build
    // itself.
    ASSERT_TRUE(SceneManager::build("InterActive3", scene));
    auto* app = scene.findComponent<StartApp>(true);
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->XmlFolder, "xml3");
}

}  // namespace

// A video step of the sample pack: the player's display and controls sit inside VideoContanir,
// the clip plays with its sound a second after the step opens, the controls work with the
// pointer, repeating the step reloads the clip, and leaving the step stops it.
TEST_F(InterActiveSceneTest, AVideoStepPlaysItsClipWithSoundInsideTheVideoArea) {
    VideoPlayerCont* v = player->VideoPlayer.get();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->go().name, "VideoPlayer");
    EXPECT_EQ(v->Video_Player->go().name, "Video_Player");
    EXPECT_EQ(v->Audio_Source->go().name, "Audio_Source");
    EXPECT_FALSE(v->hideOnEnd);
    for (const char* name : {"Video_Port", "nextBoutn", "prevBoutn", "Vid_Slider", "VideoPlayButton",
                             "VideoPauseButton", "VideoStopButton", "VideoLoopToggle"}) {
        Element* e = find(name);
        ASSERT_NE(e, nullptr) << name;
        bool inside = false;
        // Walks from the element up to its root and notes whether the video area is met on the
        // way, so the depth at which a control sits does not matter.
        for (Element* p = e; p; p = p->parent()) inside = inside || p == player->VideoContanir.get();
        EXPECT_TRUE(inside) << name;
    }

    tap(app->UnitsButtonsArray[4]);
    tap(app->LessonsButtons2DimList[4][4]);  // 5. Trace and watch
    ASSERT_EQ(app->CurrentApplicationCase, 2);
    player->SetAutoPlay(false);
    const int gate = player->NumberofFrameWaitttingAfterNextParagraph;
    frames(gate);
    tap(player->NextParagraphButton);
    ASSERT_EQ(player->HeaderTextObject->text, "Watch the video");
    // The video area is shown and hidden by its scale, (1, 1, 1) or (0, 0, 0), so asking whether
    // it is active would not tell the two apart.
    EXPECT_EQ(player->VideoContanir->localScale, Vec3(1, 1, 1));
    // Carries the test just past the one-second delay before the clip starts.
    frames(61);
    VideoPlayer* vp = v->Video_Player.get();
    ASSERT_TRUE(v->Video_Clip);
    EXPECT_EQ(v->Video_Clip->path, "xml/units/unit5/lesson5/V_2_1");
    EXPECT_TRUE(vp->isPlaying());
    EXPECT_TRUE(v->Audio_Source->isPlaying());
    // The sound must come from the clip itself, so that picture and audio belong to the same file.
    EXPECT_EQ(v->Audio_Source->clip(), v->Video_Clip->audioTrack());
    frames(30);
    EXPECT_GT(v->Vid_Slider->value(), 0.f);  // the slider moves with the picture

    tap(Ref<Button>(find("VideoPauseButton")->get<Button>()));
    EXPECT_FALSE(vp->isPlaying());
    tap(Ref<Button>(find("VideoPlayButton")->get<Button>()));
    frames(1);
    EXPECT_TRUE(vp->isPlaying());

    // Repeating has to unload the old clip, and the mark makes sure that the line found was
    // written after this point. The delay then starts over, hence another 61 frames before the
    // clip is expected to play.
    const size_t mark = Log::count();
    frames(gate);
    tap(Ref<Button>(find("RepeateParagraphButton")->get<Button>()));
    EXPECT_TRUE(logged("********************  -----  Unload Video_Clip", mark));
    frames(61);
    EXPECT_TRUE(vp->isPlaying());

    frames(gate);
    tap(player->NextButton);  // the step whose video is missing on purpose
    // The old clip has to stop with the tap itself, not when the next one is due. After the delay
    // the clip must be empty as well, so that a failed load does not bring the previous video
    // back.
    EXPECT_FALSE(vp->isPlaying());
    frames(61);
    EXPECT_EQ(v->Video_Clip, nullptr);
    EXPECT_FALSE(vp->isPlaying());
    EXPECT_FALSE(v->Audio_Source->isPlaying());
    frames(gate);
    tap(player->PrevParagraphButton);
    EXPECT_EQ(player->VideoContanir->localScale, Vec3(0, 0, 0));
    EXPECT_FALSE(vp->isPlaying());
}

// The video step's controls stand side by side in their row, none reaching into the next, so
// the loop toggle's caption never runs into the next-clip button.
TEST_F(InterActiveSceneTest, TheVideoControlsDoNotOverlap) {
    Element* row = find("VideoControls");
    ASSERT_NE(row, nullptr);
    player->VideoContanir->localScale = {1, 1, 1};  // shown, as on a video step
    std::vector<Element*> controls = row->children();
    // Fixes the number of controls, so that one which drops out of the row is noticed and does not
    // simply make the comparison easier.
    ASSERT_EQ(controls.size(), 7u);
    for (size_t i = 0; i < controls.size(); ++i) {
        const Rect a = controls[i]->worldRect();
        EXPECT_GE(a.x, row->worldRect().x) << controls[i]->name;
        EXPECT_LE(a.max().x, row->worldRect().max().x) << controls[i]->name;
        for (size_t j = i + 1; j < controls.size(); ++j) {
            const Rect b = controls[j]->worldRect();
            // Two rectangles are apart if one ends before the other begins on either axis. Unlike
            // overlap(), there is no half pixel of slack: touching edges pass, and the smallest
            // intrusion fails.
            const bool apart = a.max().x <= b.x || b.max().x <= a.x || a.max().y <= b.y || b.max().y <= a.y;
            EXPECT_TRUE(apart) << controls[i]->name << " and " << controls[j]->name;
        }
    }
}
