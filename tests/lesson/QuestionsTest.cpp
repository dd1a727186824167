/*
 * Runs the four kinds of question, true/false, multiple choice, completion and matching, through
 * the lesson player and checks what a learner's click leaves behind. A test builds a one-paragraph
 * lesson with startQuestion, presses buttons, and compares the debug lines, the two case images,
 * the effect sound, the colours and the stored ids. Where the order of pieces matters, a
 * ScriptedRandom must exist before the lesson starts, because the shuffle is drawn then and kept
 * for later showings. Answers are single strings whose pieces are split at _SBR_, and piece 0 is
 * the right choice. Derived fixtures change the number of slots, lines or displays in their
 * constructors.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "LessonTestScene.h"
#include "platform/ui/LineConnector.h"

using namespace cb;
using namespace cb::testing;

namespace {

using Strings = std::vector<std::string>;

// Shared helpers number choices and slots from 1, as the click handlers and their debug lines do,
// and subtract 1 to reach the player's arrays. Ids stored by the player, such as the right
// answer's position, count from 0, so the tests mix both bases.
class QuestionsTest : public LessonTestScene {
protected:
    // The base scene has to be set up first, since the player and the provider are used right
    // after it. The clips are registered with their extension, while the clip names that
    // expectFeedback compares come without it.
    void SetUp() override {
        LessonTestScene::SetUp();
        autoPlayOff();
        provider->addAudioClip("audio/rightAns.wav", 0.5);
        provider->addAudioClip("audio/wrongAns.wav", 0.5);
    }

    // One paragraph of the given type, one step per answer value.
    void startQuestion(const std::string& type, const Strings& answers) {
        // The answers are passed on unsplit, so a test writes the stored form itself, separators
        // included. Two answers give two steps of the same paragraph, titled Question 1 and
        // Question 2.
        ParagraphDef p;
        p.type = type;
        for (size_t i = 0; i < answers.size(); ++i) p.steps.push_back({"Question " + std::to_string(i + 1), answers[i]});
        start(std::vector<ParagraphDef>{p});
    }
    // The debug lines that f writes.
    template <class F>
    static Strings linesOf(F f) {
        // Clearing first means the result holds just what f wrote, so an exact comparison also
        // fails on an extra line. It also discards earlier lines: a test that needs those from the
        // start of the lesson must read them before calling this.
        Log::clear();
        f();
        return Log::lines();
    }

    // Right and wrong answers share this one source, so its clip tells which answer came last.
    AudioSource& effect() { return *player->right_wrong_SoundEffectAudioSource; }
    // A source that has not yet been given a clip reads as an empty name, which lets
    // expectNoFeedback compare it without a null check.
    std::string effectClip() { return effect().clip() ? effect().clip()->name() : std::string(); }
    bool rightShown() { return player->right_AnswersCaseImageObject->activeSelf(); }
    bool wrongShown() { return player->wrog_AnswersCaseImageObject->activeSelf(); }
    // The two case images must exclude each other, so both are checked: a right answer that left
    // the wrong image showing would fail here.
    void expectFeedback(bool right) {
        EXPECT_EQ(rightShown(), right);
        EXPECT_EQ(wrongShown(), !right);
        EXPECT_EQ(effectClip(), right ? "audio/rightAns" : "audio/wrongAns");
        EXPECT_TRUE(effect().isPlaying());
    }
    // Neither case image; no sound when nothing was answered before.
    void expectNoFeedback(bool answeredBefore = false) {
        // The clip stays set on the source after an earlier answer even though the images are
        // reset. Pass true in that situation, otherwise the leftover clip name would fail the
        // check.
        EXPECT_FALSE(rightShown());
        EXPECT_FALSE(wrongShown());
        if (!answeredBefore) {
            EXPECT_EQ(effectClip(), "");
        }
    }

    // Text choices, from 1.
    Button& choice(int n) { return *player->ChoosesTextBTN_CompArray[size_t(n - 1)]; }
    // The element array and the component array can differ in length: with six picture displays
    // and four text buttons the components have two empty entries at the end. Both choice and
    // choiceElement are therefore meant for positions that have a text button.
    Element& choiceElement(int n) { return *player->ChoosesTextBTNArray[size_t(n - 1)]; }
    std::string choiceText(int n) { return choiceElement(n).findInChildren<Text>(true)->text; }
    // Matching slots, by slot number from 1.
    Element& slot(int n) { return player->ConnectRawImageArray[size_t(n - 1)]->go(); }
    // Presses the slot's button directly instead of sending a pointer click, so the slot's place
    // on the screen and anything drawn over it play no part.
    void clickSlot(int n) { slot(n).get<Button>()->Press(); }
    std::string slotText(int n) { return player->ConnectTextArray[size_t(n - 1)]->text; }
    // The outline offset is how a pending first click is seen: (6, -6) while the slot waits for
    // its partner, (0, 0) otherwise.
    Vec2 outline(int n) { return slot(n).get<Outline>()->effectDistance; }
    // Slot numbers shown, in order.
    std::vector<int> shownSlots() {
        // Reads each slot's own active flag, not that of its parents, so the list tells which
        // slots the step switched on regardless of the panel around them.
        std::vector<int> out;
        for (int n = 1; n <= int(player->ConnectRawImageArray.size()); ++n)
            if (slot(n).activeSelf()) out.push_back(n);
        return out;
    }
    LineConnector& line(int i) { return *player->ConnectionLineContainer[size_t(i)]->get<LineConnector>(); }

    // Answering recolours the normal, highlighted and pressed states together. The selected and
    // disabled colours must keep the ColorBlock defaults, so code that overwrote the whole block
    // with one colour would fail.
    void expectColors(const Button& b, Color c) {
        EXPECT_EQ(b.colors.normalColor, c);
        EXPECT_EQ(b.colors.highlightedColor, c);
        EXPECT_EQ(b.colors.pressedColor, c);
        EXPECT_EQ(b.colors.selectedColor, ColorBlock().selectedColor);
        EXPECT_EQ(b.colors.disabledColor, ColorBlock().disabledColor);
    }
};

// ---------------------------------------------------------------- true/false

TEST_F(QuestionsTest, TrueFalseComparesTheAnswerExactly) {
    struct Case {
        std::string answer;
        bool trueButton;
        bool right;
    };
    // The true button is right for "YES" and the false button for "NO", letter for letter. The
    // lower-case "yes" matches neither, so both buttons are wrong for it.
    const Case cases[] = {
        {"YES", true, true}, {"YES", false, false}, {"NO", false, true},
        {"NO", true, false}, {"yes", true, false}, {"yes", false, false},
    };
    // Each case starts and unloads its own lesson. The effect source keeps the clip from the case
    // before, which is why the check ahead of the press ignores the sound.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer + (c.trueButton ? " / true" : " / false"));
        startQuestion("TF", {c.answer});
        EXPECT_TRUE(player->TF_Panel->activeSelf());
        expectNoFeedback(true);
        Button& b = c.trueButton ? *player->TrueButton : *player->FalseButton;
        // A copy, not a reference: the comparison after the press needs the colours as they were
        // before it.
        const ColorBlock before = b.colors;
        Strings lines = linesOf([&] { b.Press(); });
        EXPECT_EQ(lines, (Strings{c.trueButton ? "You click on true button" : "You click on false button",
                                  "----->The 0 Answer is: " + c.answer, c.right ? "Right Answer" : "Wrong Answer"}));
        expectFeedback(c.right);
        EXPECT_EQ(b.colors, before);  // never recoloured
        player->UnloadLesson();
    }
}

TEST_F(QuestionsTest, EachAnswerReplacesTheFeedbackOfTheLastOne) {
    startQuestion("TF", {"YES"});
    player->FalseButton->Press();
    expectFeedback(false);
    // The frames let the sound move on from its start. Without them a playing time of 0 after the
    // next answer would prove nothing about a restart.
    runFrames(10);
    player->TrueButton->Press();
    expectFeedback(true);
    EXPECT_EQ(effect().time(), 0);
    runFrames(10);
    player->TrueButton->Press();  // the same sound again, from its start
    expectFeedback(true);
    EXPECT_EQ(effect().time(), 0);
}

// Starting a lesson adds click listeners and unloading removes them. If the unload left them in
// place, the second start would double them and one click would be judged twice.
TEST_F(QuestionsTest, AnswerButtonsAreConnectedOnceAfterAnUnloadAndAStart) {
    startQuestion("TF", {"YES"});
    player->UnloadLesson();
    EXPECT_EQ(player->TrueButton->onClick.listenerCount(), 0u);
    EXPECT_EQ(slot(1).get<Button>()->onClick.listenerCount(), 0u);
    startQuestion("TF", {"YES"});
    // One press of the true button writes three lines: the click, the answer and the verdict. A
    // second listener would make it six.
    EXPECT_EQ(linesOf([&] { player->TrueButton->Press(); }).size(), 3u);
    for (const auto& b : player->ChoosesTextBTN_CompArray) EXPECT_EQ(b->onClick.listenerCount(), 1u);
    for (const auto& b : player->ChoRawImageBTNsArray) EXPECT_EQ(b->onClick.listenerCount(), 1u);
    for (int n = 1; n <= kConnectSlots; ++n) EXPECT_EQ(slot(n).get<Button>()->onClick.listenerCount(), 1u);
}

// ---------------------------------------------------------------- multiple choice

TEST_F(QuestionsTest, TextChoicesFollowTheShuffledOrderAndColourEachClick) {
    // Entry p of the order names the piece on button p + 1: 2, 0, 1 puts C, A, B on buttons 1 to
    // 3. Piece 0, the right one, lands on button 2, which the player reports as position 1,
    // counted from 0.
    ScriptedRandom order({2, 0, 1});
    startQuestion("MCQ", {"A_SBR_B_SBR_C"});
    ASSERT_EQ(player->RandomIdsForMCQChoswes_2D_List[0][0], "2_SBR_0_SBR_1");
    EXPECT_TRUE(player->MCQ_Panel->activeSelf());
    EXPECT_FALSE(player->MCQImgePanel->activeSelf());
    EXPECT_EQ(choiceText(1), "C");
    EXPECT_EQ(choiceText(2), "A");
    EXPECT_EQ(choiceText(3), "B");
    EXPECT_TRUE(choiceElement(3).activeSelf());
    EXPECT_FALSE(choiceElement(4).activeSelf());
    EXPECT_EQ(player->Get_Radomized_Right_Answer_ID(), 1);

    EXPECT_EQ(linesOf([&] { choice(1).Press(); }), (Strings{"You Click on MCQ button No.: 1", "Wrong Answer"}));
    expectFeedback(false);
    EXPECT_EQ(linesOf([&] { choice(2).Press(); }), (Strings{"You Click on MCQ button No.: 2", "Right Answer"}));
    expectFeedback(true);
    // A click colours its own button and leaves the others alone, so buttons 1 and 3 still carry
    // the wrong colour after button 2 was answered right.
    choice(3).Press();
    expectFeedback(false);
    choice(2).Press();  // right twice: the right sound again, the button stays green
    expectFeedback(true);
    expectColors(choice(1), player->WrongColorChosesTEXT_BUTON);
    expectColors(choice(2), player->RightColorChosesTEXT_BUTON);
    expectColors(choice(3), player->WrongColorChosesTEXT_BUTON);
    expectColors(choice(4), player->DefColorChosesTEXT_BUTON);

    // Shown again: the same order, the colours and the case images reset.
    player->RepeateParagraph();
    EXPECT_EQ(choiceText(1), "C");
    EXPECT_EQ(choiceText(2), "A");
    for (int n = 1; n <= 4; ++n) expectColors(choice(n), player->DefColorChosesTEXT_BUTON);
    EXPECT_FALSE(rightShown());
    EXPECT_FALSE(wrongShown());
}

TEST_F(QuestionsTest, PictureChoicesLoadNumberedPicturesAndPictureOneIsRight) {
    addPicture("P_1_1_1", 40, 40);
    addPicture("P_1_1_2", 50, 50);  // picture 3 is missing
    // IS_IMAGE is piece 0 and counts as a choice, so there are three; the words after it are never
    // used as paths. Piece k loads the picture numbered k + 1: the order 1, 2, 0 asks for pictures
    // 2, 3 and 1, leaving the right one on the third display.
    ScriptedRandom order({1, 2, 0});
    Log::clear();
    startQuestion("MCQ", {"IS_IMAGE_SBR_x_SBR_y"});
    EXPECT_TRUE(player->MCQImgePanel->activeSelf());
    EXPECT_FALSE(player->MCQ_Panel->activeSelf());
    EXPECT_EQ(linesStartingWith("MCQ image path: "),
              (Strings{"MCQ image path: " + lessonPath("P_1_1_2"), "MCQ image path: " + lessonPath("P_1_1_3"),
                       "MCQ image path: " + lessonPath("P_1_1_1")}));
    auto& displays = player->ChoosesImageComponnetArray;
    // The assertion stops the test before the path is read through an empty texture.
    ASSERT_TRUE(displays[0]->texture);
    EXPECT_EQ(displays[0]->texture->path, lessonPath("P_1_1_2"));
    EXPECT_FALSE(displays[1]->texture);  // shown without a picture, still a choice
    EXPECT_TRUE(displays[1]->go().activeSelf());
    EXPECT_EQ(displays[2]->texture->path, lessonPath("P_1_1_1"));
    EXPECT_FALSE(displays[3]->go().activeSelf());
    // The text buttons stay hidden in a picture question, yet the player still uses them to hold
    // the answer colours, as checked further down.
    for (int n = 1; n <= 4; ++n) EXPECT_FALSE(choiceElement(n).activeSelf());

    EXPECT_EQ(linesOf([&] { player->ChoRawImageBTNsArray[1]->Press(); }),
              (Strings{"You Click on MCQ button No.: 2", "Wrong Answer"}));
    expectFeedback(false);
    EXPECT_EQ(linesOf([&] { player->ChoRawImageBTNsArray[2]->Press(); }),
              (Strings{"You Click on MCQ button No.: 3", "Right Answer"}));
    expectFeedback(true);
    // The colour goes to the hidden text button of the position.
    expectColors(choice(2), player->WrongColorChosesTEXT_BUTON);
    expectColors(choice(3), player->RightColorChosesTEXT_BUTON);
}

TEST_F(QuestionsTest, MoreTextChoicesThanButtonsOfferTheFirstPiecesShuffled) {
    // Six pieces for four buttons: pieces 0 to 3 are offered, in the order they have in the shuffle.
    ScriptedRandom order({5, 3, 0, 4, 1, 2});
    Log::clear();
    startQuestion("MCQ", {"A_SBR_B_SBR_C_SBR_D_SBR_E_SBR_F"});
    EXPECT_TRUE(logged("Paragraph 1 step 1 (MCQ) has 6 choices, more than the 4 choice buttons: the first 4 are shown"));
    // Pieces 5 and 4 have no place among the first four and are skipped, which turns 5, 3, 0, 4,
    // 1, 2 into 3, 0, 1, 2, or D, A, B, C. Piece 0 is always within the kept range, so the right
    // answer cannot be cut off; here it is at position 1, button 2.
    EXPECT_EQ((Strings{choiceText(1), choiceText(2), choiceText(3), choiceText(4)}), (Strings{"D", "A", "B", "C"}));
    EXPECT_EQ(player->Get_Radomized_Right_Answer_ID(), 1);
    choice(2).Press();
    expectFeedback(true);
    // The presentation went on: narration and navigation.
    EXPECT_EQ(player->lastSoundPathes->back(), lessonPath("S_1_1"));
}

TEST_F(QuestionsTest, MorePicturesThanDisplaysShowTheFirstPictures) {
    // Five pieces for four displays: piece 4 is dropped and 0, 3, 2, 1 remain, giving pictures 1,
    // 4, 3, 2. The right picture is therefore on the first display.
    ScriptedRandom order({4, 0, 3, 2, 1});
    Log::clear();
    startQuestion("MCQ", {"IS_IMAGE_SBR_b_SBR_c_SBR_d_SBR_e"});
    EXPECT_TRUE(
        logged("Paragraph 1 step 1 (MCQ) has 5 choices, more than the 4 picture displays: the first 4 are shown"));
    EXPECT_EQ(linesStartingWith("MCQ image path: "),
              (Strings{"MCQ image path: " + lessonPath("P_1_1_1"), "MCQ image path: " + lessonPath("P_1_1_4"),
                       "MCQ image path: " + lessonPath("P_1_1_3"), "MCQ image path: " + lessonPath("P_1_1_2")}));
    player->ChoRawImageBTNsArray[0]->Press();
    expectFeedback(true);
}

// Fewer text-choice buttons than picture displays: 4 and 6.
class FewerTextButtonsThanDisplaysTest : public QuestionsTest {
protected:
    // gtest runs the constructor before SetUp, so the number is in place by the time the scene is
    // set up.
    FewerTextButtonsThanDisplaysTest() { pictureDisplays = 6; }
};

TEST_F(FewerTextButtonsThanDisplaysTest, EveryButtonIsWiredOnceAndTheMissingOnesAreSkipped) {
    ASSERT_EQ(player->ChoosesTextBTNArray.size(), 4u);
    // The larger of the two counts, 4 text buttons and 6 displays. The component array takes this
    // length, which is why its last two entries exist but are empty and must be skipped when
    // listeners are added or colours set.
    EXPECT_EQ(player->maxButtonNumber, 6);
    ASSERT_EQ(player->ChoosesTextBTN_CompArray.size(), 6u);
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(&choice(n), choiceElement(n).get<Button>());
    EXPECT_FALSE(player->ChoosesTextBTN_CompArray[4]);
    EXPECT_FALSE(player->ChoosesTextBTN_CompArray[5]);

    startQuestion("MCQ", {"IS_IMAGE_SBR_b_SBR_c_SBR_d_SBR_e_SBR_f"});
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(choice(n).onClick.listenerCount(), 1u);
    for (const auto& b : player->ChoRawImageBTNsArray) EXPECT_EQ(b->onClick.listenerCount(), 1u);
    // The sixth picture is a choice like the others; no text button takes its colour.
    const int right = player->Get_Radomized_Right_Answer_ID() + 1;
    // The order is not scripted here, so the right display is looked up and a wrong one chosen
    // from 5 and 6. Both lie beyond the four text buttons, so after the click all four must still
    // have the default colour.
    const int wrong = right == 6 ? 5 : 6;
    EXPECT_EQ(linesOf([&] { player->ChoRawImageBTNsArray[size_t(wrong - 1)]->Press(); }),
              (Strings{"You Click on MCQ button No.: " + std::to_string(wrong), "Wrong Answer"}));
    expectFeedback(false);
    for (int n = 1; n <= 4; ++n)
        expectColors(choice(n), n == wrong ? player->WrongColorChosesTEXT_BUTON : player->DefColorChosesTEXT_BUTON);

    // An unload and a start connect every button once again.
    player->UnloadLesson();
    // Two choices this time, yet all the buttons are expected to be wired: listeners are added per
    // button and not per choice shown.
    startQuestion("MCQ", {"IS_IMAGE_SBR_b"});
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(choice(n).onClick.listenerCount(), 1u);
    for (const auto& b : player->ChoRawImageBTNsArray) EXPECT_EQ(b->onClick.listenerCount(), 1u);
}

TEST_F(FewerTextButtonsThanDisplaysTest, TheResetHidesEveryButtonAndDisplay) {
    ParagraphDef pictures{"MCQ", "Pictures", {{"Which one?", "IS_IMAGE_SBR_b_SBR_c_SBR_d_SBR_e_SBR_f"}}};
    // The second paragraph is of another type, so whatever the six-picture question left switched
    // on would be out of place there.
    start(std::vector<ParagraphDef>{pictures, {"NRL", "Then", {{"Read on"}}}});
    ASSERT_EQ(player->ChoosesImageComponnetArray.size(), 6u);
    for (auto& d : player->ChoosesImageComponnetArray) EXPECT_TRUE(d->go().activeSelf()) << d->go().name;
    useEveryQuestionElement();
    openGate();
    Log::clear();
    player->NextParagraph();
    EXPECT_EQ(Log::line(0), "You Click Next");
    EXPECT_EQ(Log::line(1), "We hide....All Question elements");
    EXPECT_EQ(label(player->CurentStepText).text, "2 - 2");
    expectQuestionElementsReset();
}

TEST_F(FewerTextButtonsThanDisplaysTest, SixWordsShowTheFirstFourOnTheButtons) {
    ScriptedRandom order({5, 3, 0, 4, 1, 2});
    Log::clear();
    startQuestion("MCQ", {"A_SBR_B_SBR_C_SBR_D_SBR_E_SBR_F"});
    // The limit for words is the four text buttons, not the six positions the player keeps room
    // for. The exact list also makes sure the notice is written once.
    EXPECT_EQ(linesStartingWith("Paragraph 1 step 1 (MCQ)"),
              (Strings{"Paragraph 1 step 1 (MCQ) has 6 choices, more than the 4 choice buttons: the first 4 are shown"}));
    EXPECT_EQ((Strings{choiceText(1), choiceText(2), choiceText(3), choiceText(4)}), (Strings{"D", "A", "B", "C"}));
    for (auto& d : player->ChoosesImageComponnetArray) EXPECT_FALSE(d->go().activeSelf());
    EXPECT_FALSE(player->MCQImgePanel->activeSelf());
    EXPECT_EQ(player->Get_Radomized_Right_Answer_ID(), 1);
    choice(2).Press();
    expectFeedback(true);
    choice(4).Press();
    expectFeedback(false);
    // A click that reaches a position without a button is judged and changes no colour.
    EXPECT_EQ(linesOf([&] { player->ClickOnMCQBoutton(6); }),
              (Strings{"You Click on MCQ button No.: 6", "Wrong Answer"}));
    expectColors(choice(2), player->RightColorChosesTEXT_BUTON);
    expectColors(choice(4), player->WrongColorChosesTEXT_BUTON);
    EXPECT_EQ(player->lastSoundPathes->back(), lessonPath("S_1_1"));
}

// ---------------------------------------------------------------- completion

TEST_F(QuestionsTest, CompletionNormalisesCaseSpacesAndTabs) {
    struct Case {
        const char* name;
        std::string stored, typed;
        bool right;
        std::string fieldAfter;
    };
    // A match with a single stored answer rewrites the field in the stored spelling: "  cAT "
    // becomes "Cat". With several stored answers the typed text stays, as "Color" does, and a
    // wrong answer is left untouched too. A run of spaces counts as one, but a tab between words
    // is not a space; input of nothing but spaces and tabs counts as empty.
    const Case cases[] = {
        {"case and outer spaces", "Cat", "  cAT ", true, "Cat"},
        {"a run of spaces", "the cat", "the   cat", true, "the cat"},
        {"a tab instead of the space", "the cat", "the\tcat", false, "the\tcat"},
        {"one of several answers", "colour_SBR_color", "Color", true, "Color"},
        {"none of several answers", "colour_SBR_color", "colr", false, "colr"},
        {"only spaces and tabs", "x", " \t  ", false, " \t  "},
        {"only spaces and tabs against an empty answer", "", " \t ", true, ""},
        {"empty against empty", "", "", true, ""},
        {"empty input", "Cat", "", false, ""},
        {"accented capitals", "éléphant", "ÉLÉPHANT", true, "éléphant"},
        {"Cyrillic", "Кот", "кОТ", true, "Кот"},
        {"Greek, several answers", "ΣΟΦΙΑ_SBR_x", "σοφια", true, "σοφια"},
        // The same letters composed and decomposed: another keyboard's spelling still matches.
        {"decomposed accent typed", "caf\xc3\xa9", "cafe\xcc\x81", true, "caf\xc3\xa9"},
        {"composed accent typed", "cafe\xcc\x81", "CAF\xc3\x89", true, "cafe\xcc\x81"},
        {"Arabic hamza decomposed", "\xd8\xa3\xd8\xb3\xd8\xaf", "\xd8\xa7\xd9\x94\xd8\xb3\xd8\xaf", true,
         "\xd8\xa3\xd8\xb3\xd8\xaf"},
        {"Hebrew marks in another order", "\xd7\x91\xd6\xb8\xd6\xbc", "\xd7\x91\xd6\xbc\xd6\xb8", true,
         "\xd7\x91\xd6\xb8\xd6\xbc"},
        {"another Arabic word", "\xd8\xa3\xd8\xb3\xd8\xaf", "\xd8\xa7\xd8\xb3\xd8\xaf", false,
         "\xd8\xa7\xd8\xb3\xd8\xaf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startQuestion("COM", {c.stored});
        EXPECT_TRUE(player->CompleteAnsPanel->activeSelf());
        // The case before may have left text in the field, so this also checks that a new lesson
        // empties it.
        EXPECT_EQ(player->CompleteInputTextField->text(), "");
        player->CompleteInputTextField->setText(c.typed);
        Strings lines = linesOf([&] { player->CheckMyAnsweButton->Press(); });
        // The verdicts are counted instead of comparing whole logs, because the lines around them
        // differ between one stored answer and several. Exactly one verdict must appear.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "Right Answer"), c.right ? 1 : 0);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "Wrong Answer"), c.right ? 0 : 1);
        expectFeedback(c.right);
        EXPECT_EQ(player->CompleteInputTextField->text(), c.fieldAfter);
        player->UnloadLesson();
    }
}

TEST_F(QuestionsTest, CompletionTracesOneOrSeveralAnswers) {
    startQuestion("COM", {"Cat", "colour_SBR_color"});
    player->CompleteInputTextField->setText("  cAT ");
    // With a single answer, a match is followed by one more reading of the stored answer; with
    // several, as below, the verdict is the last line. This goes with the field being rewritten in
    // the first case only.
    EXPECT_EQ(linesOf([&] { player->CheckMyAnsweButton->Press(); }),
              (Strings{"----->The 0 Answer is: Cat",
                       "You Click on Check My Answer And your answer is:   cAT  And right answer is: Cat",
                       "Is Singel Ans!", "Right Answer", "----->The 0 Answer is: Cat"}));
    openGate();
    // Despite its name, the call moves to the next step here, as the paragraph has two.
    player->NextParagraph();
    EXPECT_EQ(player->CompleteInputTextField->text(), "");  // emptied for the next step
    player->CompleteInputTextField->setText("Color");
    // The trace names piece 0 as the right answer although it is piece 1 that matches. Both pieces
    // are read before the click line is written.
    EXPECT_EQ(linesOf([&] { player->CheckMyAnsweButton->Press(); }),
              (Strings{"----->The 0 Answer is: colour", "----->The 1 Answer is: color",
                       "You Click on Check My Answer And your answer is: Color And right answer is: colour",
                       "Is Mulit Ans!", "Right Answer"}));
    player->CompleteInputTextField->setText("red");
    EXPECT_EQ(linesOf([&] { player->CheckMyAnsweButton->Press(); }),
              (Strings{"----->The 0 Answer is: colour", "----->The 1 Answer is: color",
                       "You Click on Check My Answer And your answer is: red And right answer is: colour",
                       "Is Mulit Ans!", "Wrong Answer"}));
    expectFeedback(false);
}

TEST_F(QuestionsTest, ShowMyAnswerWritesPieceZeroAsStored) {
    // The answer value is cleaned as a whole: the space before the separator stays in piece 0.
    startQuestion("COM", {"kitty _SBR_kitten"});
    player->CompleteInputTextField->setText("something");
    // Showing the answer is not answering: no verdict is written, and neither image nor sound may
    // appear. With several answers stored, piece 0 is the one written to the field.
    EXPECT_EQ(linesOf([&] { player->ShowMyAnsweButton->Press(); }),
              (Strings{"You Click on Show My Answer", "----->The 0 Answer is: kitty ", "----->The 1 Answer is: kitten"}));
    EXPECT_EQ(player->CompleteInputTextField->text(), "kitty ");
    expectNoFeedback();
}

TEST_F(QuestionsTest, ComparisonLowerCasesBeyondAscii) {
    struct Case {
        std::string a, b;
        bool equal;
    };
    const Case cases[] = {
        {"ÄÖÜ", "äöü", true}, {"ÇA", "ça", true}, {"ΑΒΓ", "αβγ", true},
        {"ДОМ", "дом", true}, {"straße", "STRASSE", false},  // no case folding beyond lower-casing
        {"a b", "a\tb", false},
    };
    // The comparison is called directly and needs no lesson. Lower-casing turns "STRASSE" into
    // "strasse", which still differs from "straße"; a space and a tab also stay different
    // characters.
    for (const Case& c : cases) EXPECT_EQ(player->comapirAnswers(c.a, c.b), c.equal) << c.a << " / " << c.b;
}

// ---------------------------------------------------------------- matching

class MatchingTest : public QuestionsTest {
protected:
    // Animals and their young; the random ids put the first row in the order 2, 0, 1 and the
    // second in the order 1, 2, 0.
    void startAnimals() {
        // The first three ids order the first row and the next three the second, each counted
        // within its own row: Cow, Cat, Dog above Puppy, Calf, Kitten. Two slots belong together
        // when their ids are equal. The script may end with this helper because the order is
        // stored during the start.
        ScriptedRandom order({2, 0, 1, 1, 2, 0});
        startQuestion("MCH", {"Cat_SBR_Dog_SBR_Cow_SBR_Kitten_SBR_Puppy_SBR_Calf"});
        // A failed assertion leaves this helper only, and the calling test goes on.
        ASSERT_EQ(player->RandomIdsForConnectPartes_2D_List[0][0], "2_SBR_0_SBR_1_SBR_1_SBR_2_SBR_0");
    }
};

class MatchingTenSlotsTest : public MatchingTest {
protected:
    // Five slots a row, so the second row starts at slot 6 however few pairs are shown.
    MatchingTenSlotsTest() {
        connectSlots = 10;
        lineCount = 5;
    }
};

TEST_F(MatchingTest, SixSlotsAndThreePairsNeedNoShift) {
    startAnimals();
    EXPECT_TRUE(player->ConnectMainPanel->activeSelf());
    EXPECT_TRUE(player->AllLinesContainer->activeSelf());
    // Counted from 1, the second row's first piece follows the first half of the pieces: 6 / 2 + 1
    // = 4. The shift is half the slots less half the pieces, here 3 - 3 = 0.
    EXPECT_EQ(player->SecondRowFirstElementID, 4);
    EXPECT_EQ(player->Shift_IfConnectLesThanMax, 0);
    EXPECT_EQ(shownSlots(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ((Strings{slotText(1), slotText(2), slotText(3)}), (Strings{"Cow", "Cat", "Dog"}));
    EXPECT_EQ((Strings{slotText(4), slotText(5), slotText(6)}), (Strings{"Puppy", "Calf", "Kitten"}));
    for (int n = 1; n <= 6; ++n) {
        EXPECT_TRUE(player->ConnectTextArray[size_t(n - 1)]->go().activeSelf());
        expectColors(*slot(n).get<Button>(), player->TextConnectColoer);
    }
    // Slot number c reads entry c - 1: slot 4 is entry 3, second-row position 1.
    EXPECT_EQ(linesOf([&] { clickSlot(4); }),
              (Strings{"You Clicked Connect Button With ID: 4", "First elemnt Clikd 1"}));
    EXPECT_EQ(outline(4), Vec2(6, -6));
    // Two lists run side by side for a pending click: this one has the id within the row, used to
    // judge the pair, and the next has the slot number, used for outlines and lines. Slot 4 holds
    // Puppy, id 1.
    EXPECT_EQ(player->ConnectCleckidID, (std::vector<int32_t>{1}));
    EXPECT_EQ(player->ConnectCleckidIDOrigianlID, (std::vector<int32_t>{4}));
    // Dog is first-row position 1.
    EXPECT_EQ(linesOf([&] { clickSlot(3); }),
              (Strings{"You Clicked Connect Button With ID: 3", "Second elemnt Clikd 1",
                       "YOU *NOT* CLICKD ON THE SAME BTN: 4 _ 3", "Right Answer", "Try to connect: 3 with 2"}));
    expectFeedback(true);
    // A matched pair is kept as its two slot numbers in click order. The pending lists are emptied
    // and the outlines removed, ready for the next pair.
    EXPECT_EQ(player->ComplteConnectCleckidIDOrigianlID, (std::vector<int32_t>{4, 3}));
    EXPECT_TRUE(player->ConnectCleckidID.empty());
    EXPECT_TRUE(player->ConnectCleckidIDOrigianlID.empty());
    for (int n = 1; n <= 6; ++n) EXPECT_EQ(outline(n), Vec2(0, 0));
}

TEST_F(MatchingTenSlotsTest, TenSlotsAndThreePairsShiftTheSecondRow) {
    startAnimals();
    EXPECT_EQ(player->Shift_IfConnectLesThanMax, 2);
    // Half of 10 slots less half of 6 pieces: 5 - 3 = 2. Slots 4 and 5 stay empty at the end of
    // the first row, and the second row keeps its place.
    EXPECT_EQ(player->ShiftIfConnectLesThanMax(10, 6), 2);
    EXPECT_EQ(shownSlots(), (std::vector<int>{1, 2, 3, 6, 7, 8}));
    EXPECT_EQ((Strings{slotText(6), slotText(7), slotText(8)}), (Strings{"Puppy", "Calf", "Kitten"}));
    for (int n : {4, 5, 9, 10}) EXPECT_FALSE(player->ConnectTextArray[size_t(n - 1)]->go().activeSelf());
    // Slot number 6 (slot 5) maps to entry 3.
    EXPECT_EQ(linesOf([&] { clickSlot(6); }),
              (Strings{"You Clicked Connect Button With ID: 6", "First elemnt Clikd 1"}));
    EXPECT_EQ(linesOf([&] { clickSlot(2); }),
              (Strings{"You Clicked Connect Button With ID: 2", "Second elemnt Clikd 0",
                       "YOU *NOT* CLICKD ON THE SAME BTN: 6 _ 2", "Wrong Answer"}));
    expectFeedback(false);
    EXPECT_TRUE(player->ComplteConnectCleckidIDOrigianlID.empty());
    EXPECT_FALSE(player->ConnectionLineContainer[0]->activeSelf());
    // Calf (slot 7, entry 4: position 2) with Cow (slot 1, position 2).
    clickSlot(1);
    EXPECT_EQ(linesOf([&] { clickSlot(7); }).back(), "Try to connect: 0 with 6");
    expectFeedback(true);
}

TEST_F(MatchingTest, TheSameElementTwiceOnlyDeselectsIt) {
    startAnimals();
    clickSlot(1);
    EXPECT_EQ(outline(1), Vec2(6, -6));
    // The two ids are equal, 2 and 2, so the slot numbers have to be compared before the ids;
    // otherwise clicking one slot twice would count as a match.
    EXPECT_EQ(linesOf([&] { clickSlot(1); }),
              (Strings{"You Clicked Connect Button With ID: 1", "Second elemnt Clikd 2",
                       "YOU CLICKD ON THE SAME BTN: 1 _ 1"}));
    EXPECT_EQ(outline(1), Vec2(0, 0));
    EXPECT_TRUE(player->ConnectCleckidID.empty());
    EXPECT_TRUE(player->ConnectCleckidIDOrigianlID.empty());
    expectNoFeedback();
    // The next click starts afresh.
    EXPECT_EQ(linesOf([&] { clickSlot(2); }).back(), "First elemnt Clikd 0");
}

TEST_F(MatchingTest, TwoElementsOfOneRowNeverMatch) {
    startAnimals();
    // Ids within a row are all different, so two slots of one row can never have equal ids. Each
    // wrong attempt must also clear the pending click, or the first click of the next pair would
    // be taken as a second one.
    for (auto [a, b] : {std::pair{1, 2}, std::pair{2, 3}, std::pair{4, 6}, std::pair{5, 4}}) {
        SCOPED_TRACE(std::to_string(a) + " then " + std::to_string(b));
        clickSlot(a);
        EXPECT_EQ(linesOf([&] { clickSlot(b); }).back(), "Wrong Answer");
        expectFeedback(false);
        EXPECT_TRUE(player->ComplteConnectCleckidIDOrigianlID.empty());
    }
}

TEST_F(MatchingTest, AMatchedElementIsIgnoredAsFirstOrSecondClick) {
    startAnimals();
    clickSlot(2);  // Cat, position 0
    clickSlot(6);  // Kitten, position 0
    ASSERT_EQ(player->ComplteConnectCleckidIDOrigianlID, (std::vector<int32_t>{2, 6}));
    EXPECT_TRUE(player->ConnectionLineContainer[0]->activeSelf());
    // Hidden by hand, so that the checks below can tell whether an ignored click brings any
    // feedback back.
    player->right_AnswersCaseImageObject->SetActive(false);

    // First click on a matched element: nothing changes.
    EXPECT_EQ(linesOf([&] { clickSlot(6); }), (Strings{"You Answred it before:"}));
    EXPECT_TRUE(player->ConnectCleckidID.empty());
    for (int n = 1; n <= 6; ++n) EXPECT_EQ(outline(n), Vec2(0, 0));

    // As the second click: the pending first click stays, with its outline.
    clickSlot(1);
    EXPECT_EQ(linesOf([&] { clickSlot(2); }), (Strings{"You Answred it before:"}));
    EXPECT_EQ(player->ConnectCleckidIDOrigianlID, (std::vector<int32_t>{1}));
    EXPECT_EQ(outline(1), Vec2(6, -6));
    EXPECT_FALSE(rightShown());
    EXPECT_FALSE(wrongShown());
    // ... and still pairs with its partner: Cow with Calf (slot 5).
    EXPECT_EQ(linesOf([&] { clickSlot(5); }).back(), "Try to connect: 0 with 4");
}

TEST_F(MatchingTest, LinesGoInOrderFromTheFirstClickToTheSecond) {
    startAnimals();
    clickSlot(4);  // Puppy (second row) first
    clickSlot(3);  // Dog
    LineConnector& first = line(0);
    EXPECT_TRUE(first.go().activeSelf());
    // The ends follow the order of the clicks, not of the rows: this line starts in the second
    // row, the next one in the first.
    EXPECT_EQ(first.endpoints[0].get(), &slot(4));
    EXPECT_EQ(first.endpoints[1].get(), &slot(3));
    clickSlot(2);  // Cat
    clickSlot(6);  // Kitten
    EXPECT_EQ(line(1).endpoints[0].get(), &slot(2));
    EXPECT_EQ(line(1).endpoints[1].get(), &slot(6));
    EXPECT_FALSE(player->ConnectionLineContainer[2]->activeSelf());
    // The line is drawn between the two slots.
    ASSERT_EQ(first.line()->points.size(), 2u);
    auto ends = first.worldEnds();
    ASSERT_TRUE(ends);
    EXPECT_EQ((*ends)[0], slot(4).position());
    EXPECT_EQ((*ends)[1], slot(3).position());

    // Presented again: no pair, every line hidden and parked.
    player->RepeateParagraph();
    EXPECT_TRUE(player->ComplteConnectCleckidIDOrigianlID.empty());
    // Lines that were never used are checked as well. Parking the ends on the dummy points means
    // no hidden line still refers to a slot.
    for (int i = 0; i < kLines; ++i) {
        EXPECT_FALSE(player->ConnectionLineContainer[size_t(i)]->activeSelf());
        EXPECT_EQ(line(i).endpoints[0].get(), player->DummyPoint0.get());
        EXPECT_EQ(line(i).endpoints[1].get(), player->DummyPoint1.get());
    }
    EXPECT_EQ(shownSlots(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST_F(MatchingTest, TextsMatchPicturesLikeTexts) {
    addPicture("P_1_1_D1", 30, 30);  // D2 is missing
    // Two ids per row: Square, Circle above, pictures 1 and 2 below. IS_IMAGE makes the second
    // half pictures while holding the place of its first piece, and the word after it merely adds
    // another.
    ScriptedRandom order({1, 0, 0, 1});
    startQuestion("MCH", {"Circle_SBR_Square_SBR_IS_IMAGE_SBR_Square"});
    EXPECT_EQ(player->SecondRowFirstElementID, 3);
    // Three slots a row less two pairs gives 1, so slot 3 stays empty and the pictures stand in
    // slots 4 and 5.
    EXPECT_EQ(player->Shift_IfConnectLesThanMax, 1);
    EXPECT_EQ(shownSlots(), (std::vector<int>{1, 2, 4, 5}));
    EXPECT_EQ(slotText(1), "Square");
    EXPECT_EQ(slotText(2), "Circle");
    for (int n : {4, 5}) {
        EXPECT_FALSE(player->ConnectTextArray[size_t(n - 1)]->go().activeSelf());
        expectColors(*slot(n).get<Button>(), player->ImageConnectColoer);
    }
    ASSERT_TRUE(player->ConnectRawImageArray[3]->texture);
    EXPECT_EQ(player->ConnectRawImageArray[3]->texture->path, lessonPath("P_1_1_D1"));
    EXPECT_FALSE(player->ConnectRawImageArray[4]->texture);
    // Circle (position 0) with picture D1 (slot number 4, entry 2: position 0).
    clickSlot(2);
    EXPECT_EQ(linesOf([&] { clickSlot(4); }).back(), "Try to connect: 1 with 3");
    expectFeedback(true);
    // The slot without its picture still takes part: Square with it.
    clickSlot(5);
    EXPECT_EQ(linesOf([&] { clickSlot(1); }).back(), "Try to connect: 4 with 0");
}

TEST_F(MatchingTest, PictureRowsLoadUpAndDownPictures) {
    for (const char* leaf : {"P_1_1_U1", "P_1_1_U2", "P_1_1_D1", "P_1_1_D2"}) addPicture(leaf, 10, 10);
    ScriptedRandom order({1, 0, 1, 0});
    // The first row loads the U pictures and the second the D pictures, each numbered by id + 1.
    // The order 1, 0, 1, 0 therefore gives U2, U1 and D2, D1, and slots 1 and 4 both have id 1.
    startQuestion("MCH", {"IS_IMAGE_SBR_a_SBR_IS_IMAGE_SBR_b"});
    auto path = [&](int n) {
        auto& t = player->ConnectRawImageArray[size_t(n - 1)]->texture;
        return t ? t->path : std::string();
    };
    EXPECT_EQ(shownSlots(), (std::vector<int>{1, 2, 4, 5}));
    EXPECT_EQ((Strings{path(1), path(2), path(4), path(5)}),
              (Strings{lessonPath("P_1_1_U2"), lessonPath("P_1_1_U1"), lessonPath("P_1_1_D2"), lessonPath("P_1_1_D1")}));
    for (auto& t : player->ConnectTextArray) EXPECT_FALSE(t->go().activeSelf());
    clickSlot(1);
    clickSlot(4);
    expectFeedback(true);
}

// ---------------------------------------------------------------- matching beyond the scene's places

TEST_F(MatchingTenSlotsTest, AnOddPieceIsLeftOutAndTheRowsStayInPlace) {
    // Six ids are enough for seven pieces, as the last one is dropped. The row start and the shift
    // come from the six that remain, so Dog in slot 3 and Puppy in slot 6 still share id 1.
    ScriptedRandom order({2, 0, 1, 1, 2, 0});
    Log::clear();
    startQuestion("MCH", {"Cat_SBR_Dog_SBR_Cow_SBR_Kitten_SBR_Puppy_SBR_Calf_SBR_Foal"});
    EXPECT_TRUE(logged("Paragraph 1 step 1 (MCH) has 7 answer pieces, an odd number: the last piece is left out"));
    EXPECT_EQ(player->SecondRowFirstElementID, 4);
    EXPECT_EQ(player->Shift_IfConnectLesThanMax, 2);
    EXPECT_EQ(shownSlots(), (std::vector<int>{1, 2, 3, 6, 7, 8}));
    EXPECT_EQ((Strings{slotText(6), slotText(7), slotText(8)}), (Strings{"Puppy", "Calf", "Kitten"}));
    clickSlot(3);
    clickSlot(6);
    expectFeedback(true);
}

TEST_F(MatchingTest, MorePairsThanHalfTheSlotsShowTheFirstPairs) {
    // Four pairs for three slots a row: pairs 0 to 2 in the order the shuffle gives them.
    ScriptedRandom order({3, 1, 0, 2, 0, 3, 2, 1});
    Log::clear();
    startQuestion("MCH", {"a_SBR_b_SBR_c_SBR_d_SBR_A_SBR_B_SBR_C_SBR_D"});
    EXPECT_TRUE(logged("Paragraph 1 step 1 (MCH) has 8 answer pieces, 4 pairs, more than the 3 that fit "
                       "(3 slots a row, 3 lines): the first 3 pairs are shown"));
    EXPECT_EQ(player->SecondRowFirstElementID, 4);
    EXPECT_EQ(player->Shift_IfConnectLesThanMax, 0);
    EXPECT_EQ(shownSlots(), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    // Id 3 is skipped in each row: 3, 1, 0, 2 leaves b, a, c and 0, 3, 2, 1 leaves A, C, B. The
    // same pairs are dropped from both rows, so no shown slot is left without its partner.
    EXPECT_EQ((Strings{slotText(1), slotText(2), slotText(3), slotText(4), slotText(5), slotText(6)}),
              (Strings{"b", "a", "c", "A", "C", "B"}));
    clickSlot(3);  // c
    clickSlot(5);  // C
    expectFeedback(true);
    clickSlot(1);  // b
    clickSlot(4);  // A
    expectFeedback(false);
}

class MatchingFewLinesTest : public MatchingTest {
protected:
    // The number of pairs is limited by the smaller of slots per row and lines, here 2 of 5 and 2,
    // because each matched pair needs a line of its own.
    MatchingFewLinesTest() {
        connectSlots = 10;
        lineCount = 2;
    }
};

TEST_F(MatchingFewLinesTest, NoMorePairsThanLines) {
    ScriptedRandom order({2, 0, 1, 1, 2, 0});
    Log::clear();
    startQuestion("MCH", {"Cat_SBR_Dog_SBR_Cow_SBR_Kitten_SBR_Puppy_SBR_Calf"});
    EXPECT_TRUE(logged("Paragraph 1 step 1 (MCH) has 6 answer pieces, 3 pairs, more than the 2 that fit "
                       "(5 slots a row, 2 lines): the first 2 pairs are shown"));
    // Pairs Cat-Kitten and Dog-Puppy, first row in the order Cat, Dog; second row Puppy, Kitten.
    EXPECT_EQ(player->Shift_IfConnectLesThanMax, 3);
    EXPECT_EQ(shownSlots(), (std::vector<int>{1, 2, 6, 7}));
    EXPECT_EQ((Strings{slotText(1), slotText(2), slotText(6), slotText(7)}),
              (Strings{"Cat", "Dog", "Puppy", "Kitten"}));
    clickSlot(1);
    clickSlot(7);
    clickSlot(2);
    clickSlot(6);
    EXPECT_TRUE(player->ConnectionLineContainer[1]->activeSelf());
    // Both pairs are kept in one flat list, two slot numbers after another, in the order they were
    // matched.
    EXPECT_EQ(player->ComplteConnectCleckidIDOrigianlID, (std::vector<int32_t>{1, 7, 2, 6}));
}

TEST_F(MatchingTest, FewerThanTwoPiecesShowNothingToMatch) {
    // An empty answer still splits into one piece, an empty one, so both values take the same path
    // and give the same notice.
    for (const std::string answer : {"alone", ""}) {
        SCOPED_TRACE("answer '" + answer + "'");
        Log::clear();
        startQuestion("MCH", {answer});
        // Where there is nothing to shuffle, this marker is stored in place of an order, so later
        // code must not read it as ids.
        EXPECT_EQ(player->RandomIdsForConnectPartes_2D_List[0][0], "NULLTEXT");
        EXPECT_TRUE(
            logged("Paragraph 1 step 1 (MCH) has 1 answer piece; matching needs at least two: nothing is shown"));
        EXPECT_TRUE(player->ConnectMainPanel->activeSelf());
        EXPECT_TRUE(shownSlots().empty());
        // The rest of the presentation ran.
        EXPECT_EQ(player->lastSoundPathes->back(), lessonPath("S_1_1"));
        EXPECT_EQ(label(player->CurentStepText).text, "1 - 1");
        // A click that reaches the handler anyway changes nothing.
        player->ClickOnConnectBoutton(1);
        // Slot 1 has no piece behind it, so the handler must turn the click away before looking
        // one up. The feedback check includes the sound, since nothing is answered in either pass.
        EXPECT_TRUE(player->ConnectCleckidID.empty());
        expectNoFeedback();
        player->UnloadLesson();
    }
}

}  // namespace
