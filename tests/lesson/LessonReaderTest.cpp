/*
 * Checks how lesson XML becomes the player's model: parallel lists with one entry per paragraph
 * and, inside, one per step. The lists keep document order, and a separate list of paragraph
 * numbers decides the order of display. Further tests hold the parallel picture loader to the
 * results and log lines of loading one after another, feed scripted numbers to the random orders,
 * break the model to see what checkInvariants() names, and read lessons past the size caps. The
 * resource provider, its cache, the log and the random source are shared by the whole process, so
 * tests that replace or fill them clean up or clear them around their own work.
 */
#include <gtest/gtest.h>
#include <sched.h>

#include <functional>
#include <random>
#include <tuple>

#include "lesson/LessonText.h"
#include "lesson/StepPictureLoader.h"
#include "platform/text/StringUtil.h"
#include "LessonTestScene.h"

using namespace cb;
using namespace cb::testing;

namespace {

using LessonReaderTest = LessonTestScene;

using Strings = std::vector<std::string>;

TEST_F(LessonReaderTest, ReadsTypesHeadersAndStepRunsIntoTheModel) {
    // Paragraph 1: Text1, Text2 and Text4 -> two steps. Paragraph 2: Ans2 missing -> one step.
    // Paragraph 3: Text1 of spaces and tabs -> no step.
    const std::string xml = R"(<Root>
      <Paragraph><Type> NRL </Type><Header>  Big   title </Header><HeaderAnimation>fade</HeaderAnimation>
        <CulculateAns>no</CulculateAns>
        <Text1>one</Text1><TextAnimation1>a1</TextAnimation1><Ans1>x</Ans1>
        <Text2>two</Text2><TextAnimation2>a2</TextAnimation2><Ans2>y</Ans2>
        <Text4>four</Text4><TextAnimation4>a4</TextAnimation4><Ans4>z</Ans4></Paragraph>
      <Other><Type>NRL</Type></Other>
      <Paragraph><Ans1>A</Ans1><Text1>only</Text1><TextAnimation1>b</TextAnimation1><Type>TF</Type>
        <CulculateAns>yes</CulculateAns><HeaderAnimation>h</HeaderAnimation><Header>NULLTEXT</Header>
        <Text2>second</Text2><TextAnimation2>c</TextAnimation2></Paragraph>
      <Paragraph><Type>NRL</Type><Header>H</Header><HeaderAnimation>h</HeaderAnimation><CulculateAns>c</CulculateAns>
        <Text1> &#9; &#9; </Text1><TextAnimation1>x</TextAnimation1><Ans1>x</Ans1></Paragraph>
    </Root>)";
    Log::clear();
    start(xml);

    // Other is passed over although it holds a Type, and in paragraph 2 the child elements stand
    // in a different order, which makes no difference to the reading.
    EXPECT_EQ(player->CountOfParagraphes, 3);
    EXPECT_EQ(player->AllParagraphesType_Array, (Strings{"NRL", "TF", "NRL"}));
    // Outer spaces go and inner runs shrink to one: "  Big   title " becomes "Big title".
    EXPECT_EQ(player->AllParagraphsHedersTXT_Array, (Strings{"Big title", "NULLTEXT", "H"}));
    EXPECT_EQ(player->AllParagraphsHedersAnimation_Array, (Strings{"fade", "h", "h"}));
    EXPECT_EQ(player->IsCulculateAns_Array, (Strings{"no", "yes", "c"}));
    EXPECT_EQ(player->NumberOfTextPartesForEachParagraph_Array, (std::vector<int32_t>{2, 1, 0}));
    // The paragraph without steps still has its empty entry, so one index fits all the lists.
    EXPECT_EQ(player->AllSubTextTXT_2D_List, (std::vector<Strings>{{"one", "two"}, {"only"}, {}}));
    EXPECT_EQ(player->AllSubTextAnimation_2D_List, (std::vector<Strings>{{"a1", "a2"}, {"b"}, {}}));
    EXPECT_EQ(player->AnswersTextForParagraphes_2D_List, (std::vector<Strings>{{"x", "y"}, {"A"}, {}}));
    // None of these types uses random ids, yet each step gets the filler, so that the list has as
    // many entries as there are steps.
    EXPECT_EQ(player->RandomIdsForMCQChoswes_2D_List, (std::vector<Strings>{{"NULLTEXT", "NULLTEXT"}, {"NULLTEXT"}, {}}));
    EXPECT_EQ(player->RandomIdsForConnectPartes_2D_List,
              (std::vector<Strings>{{"NULLTEXT", "NULLTEXT"}, {"NULLTEXT"}, {}}));
    ASSERT_EQ(player->ImageForParagraphes_2D_List.size(), 3u);
    EXPECT_EQ(player->ImageForParagraphes_2D_List[0].size(), 2u);
    EXPECT_EQ(player->ImageForParagraphes_2D_List[1].size(), 1u);
    // 2 + 1 + 0 steps.
    EXPECT_EQ(player->TotalSteps, 3);
    EXPECT_EQ(player->randomParagraphsIIDsList, (std::vector<int32_t>{0, 1, 2}));

    EXPECT_EQ(linesStartingWith("----------------NEW Paragraph--------------").size(), 3u);
    // Two lines for three paragraphs: the one without steps logs the zero line checked next
    // instead.
    EXPECT_EQ(linesStartingWith("CurrentNumberOfParag: "), (Strings{"CurrentNumberOfParag: 2", "CurrentNumberOfParag: 1"}));
    EXPECT_EQ(linesStartingWith("Number Of Text Partes for current paragraph: "),
              (Strings{"Number Of Text Partes for current paragraph: 0"}));
    EXPECT_EQ(Log::line(0), "Lesson handelr recive UnitID 2 LessonID 3 Lesson name: Lesson");
}

TEST_F(LessonReaderTest, TotalStepsIsTheSumOfTheStepCounts) {
    start(normalParagraphs({2, 1, 4}));
    EXPECT_EQ(player->TotalSteps, 7);
    EXPECT_EQ(label(player->CurentStepText).text, "1 - 7");
}

TEST_F(LessonReaderTest, RandomIdStringsPerParagraphType) {
    // The numbers are handed out in the order the reader asks for them, so one draw more or less,
    // or paragraphs read in another order, would shift everything after it.
    ScriptedRandom r({
        2, 0, 1,  // MCQ of three pieces: 2, 0, 1
        0,        // MCQ without separator: 0
        1, 0,     // MCH of five pieces: first half 1, 0
        0, 1,     //                     second half 0, 1
        0, 0,     // display order of three paragraphs
    });
    start(std::vector<ParagraphDef>{
        {"MCQ", "Choose", {{"q1", "A_SBR_B_SBR_C"}, {"q2", "only"}}},
        {"MCH", "Match", {{"m1", "a_SBR_b_SBR_c_SBR_d_SBR_e"}}},
        {"TF", "True?", {{"t1", "YES"}}},
    });
    // Piece numbers joined with the separator. A step without a separator is a single piece and
    // gets "0"; types other than MCQ get the filler.
    EXPECT_EQ(player->RandomIdsForMCQChoswes_2D_List,
              (std::vector<Strings>{{"2_SBR_0_SBR_1", "0"}, {"NULLTEXT"}, {"NULLTEXT"}}));
    // Five pieces make 5 / 2 = 2 pairs, so the fifth gets no number. Each half is numbered from 0
    // on its own, and the two halves are joined: 1, 0 and then 0, 1.
    EXPECT_EQ(player->RandomIdsForConnectPartes_2D_List,
              (std::vector<Strings>{{"NULLTEXT", "NULLTEXT"}, {"1_SBR_0_SBR_0_SBR_1"}, {"NULLTEXT"}}));
    // The halves are logged one by one before being joined, which gives two lines for the matching
    // step and two for the MCQ steps.
    EXPECT_EQ(linesStartingWith("The Mirged Array is: "),
              (Strings{"The Mirged Array is: 2_SBR_0_SBR_1", "The Mirged Array is: 0", "The Mirged Array is: 1_SBR_0",
                       "The Mirged Array is: 0_SBR_1"}));
}

// One piece makes 1 / 2 = 0 pairs. The entry must still exist, so the filler is stored in place of
// an empty order.
TEST_F(LessonReaderTest, MatchingStepWithOnePieceGetsTheFiller) {
    start(std::vector<ParagraphDef>{{"MCH", "Match", {{"m1", "lonely"}}}});
    EXPECT_EQ(player->RandomIdsForConnectPartes_2D_List, (std::vector<Strings>{{"NULLTEXT"}}));
}

TEST_F(LessonReaderTest, RandomOrderKeepsDocumentNumbersInPaths) {
    player->CanRandom = true;
    addPicture("P_3_1", 640, 480);
    ScriptedRandom r({2, 0, 0});  // pool 012: take 2, then 0, then 1
    start(normalParagraphs({1, 1, 1}));
    EXPECT_EQ(player->randomParagraphsIIDsList, (std::vector<int32_t>{2, 0, 1}));
    // Index 2 is the place in the document, not in the display order, where this paragraph comes
    // first. File names count from 1, hence P_3_1.
    ASSERT_TRUE(player->ImageForParagraphes_2D_List[2][0]);
    EXPECT_EQ(player->ImageForParagraphes_2D_List[2][0]->path, lessonPath("P_3_1"));
    // Shown first: the third paragraph's picture and narration.
    EXPECT_EQ(player->ImageContainerComponent->texture, player->ImageForParagraphes_2D_List[2][0]);
    // The title goes with the step shown first, whichever paragraph that is; the other two paths
    // keep the document number.
    EXPECT_EQ(*player->lastSoundPathes, (Strings{lessonPath("T"), lessonPath("S_3"), lessonPath("S_3_1")}));
    EXPECT_EQ(label(player->ParegraphSubTextObject).text, "3.1");
}

TEST_F(LessonReaderTest, MissingRequiredElementFailsTheStartBeforeTheScreenIsSetUp) {
    const std::string xml = lessonXml(normalParagraphs({1})) ;
    std::string broken = xml;
    // 16 is the length of the element that is cut out, so the paragraph loses its Type and the XML
    // stays well-formed.
    broken.replace(broken.find("<Type>NRL</Type>"), 16, "");
    auto doc = XmlDocument::parse(broken);
    ASSERT_TRUE(doc);
    // StrartLesson is called directly here because the exception itself is what has to be seen.
    EXPECT_THROW(player->StrartLesson(doc, "Unit"), std::exception);
    // The count is already set when the reading fails, so a part of the model is left behind.
    EXPECT_EQ(player->CountOfParagraphes, 1);
    // The step is not set up: the canvas says the lesson cannot be read, and why.
    EXPECT_EQ(label(player->CurentStepText).text, "0 - 0");
    EXPECT_TRUE(player->NoStepsTextObject->go().activeSelf());
    EXPECT_EQ(label(player->NoStepsTextObject).text, "This lesson cannot be read.\nParagraph 1 has no Type");
    EXPECT_FALSE(player->HeaderTextObject->go().activeSelf());
    // The exception comes before the buttons are connected, so a click on Next has nothing to
    // call.
    EXPECT_EQ(player->NextButton->onClick.listenerCount(), 0u);
    // Repeat presents nothing of the half-read lesson.
    const size_t before = Log::count();
    player->RepeateParagraph();
    EXPECT_EQ(Log::count(), before);
}

TEST_F(LessonReaderTest, PicturesAreLoadedWhileReadingWithTheSequentialLog) {
    // 12 steps: most pictures present, two missing, one that is not a picture, one cached
    // beforehand; the parallel load must give the same textures and the same log lines, in
    // the same places, as loading one after another.
    for (int s = 1; s <= 12; ++s)
        if (s != 4 && s != 9 && s != 7) addPicture("P_1_" + std::to_string(s), 100 + s, 50 + s);
    // Five bytes that do not decode: the file is found, unlike those of steps 4 and 9, but gives
    // no texture.
    provider->addBytes(lessonPath("P_1_7.png"), {1, 2, 3, 4, 5});
    // Loaded ahead so that the parallel load meets a cached picture; the same pointer is looked
    // for in the model at the end.
    auto cached = Resources::LoadTexture(lessonPath("P_1_2"));
    ASSERT_TRUE(cached);

    Log::clear();
    start(normalParagraphs({12}));
    // Copied now, because the reference run below clears the log.
    const Strings parallelLog = Log::lines();
    std::vector<std::shared_ptr<Texture>> parallel = player->ImageForParagraphes_2D_List[0];

    // The sequential reference: the same read with every picture loaded on its own.
    Strings expected;
    // The reader logs these two lines before it comes to the pictures, so the reference needs them
    // in front.
    expected.push_back("Lesson handelr recive UnitID 2 LessonID 3 Lesson name: Lesson");
    expected.push_back("----------------NEW Paragraph--------------");
    Resources::clearCache();
    // Puts the cache back to the state the parallel load found: the picture of step 2 present and
    // nothing else. Otherwise the two runs could log different lines for it.
    Resources::adoptTexture(lessonPath("P_1_2"), cached);
    Log::clear();
    for (int s = 1; s <= 12; ++s) {
        auto t = Resources::LoadTexture(lessonPath("P_1_" + std::to_string(s)));
        EXPECT_EQ(bool(t), bool(parallel[size_t(s - 1)])) << s;
        if (t && parallel[size_t(s - 1)]) {
            EXPECT_EQ(t->width, parallel[size_t(s - 1)]->width);
            EXPECT_EQ(t->pixels, parallel[size_t(s - 1)]->pixels);
        }
    }
    for (auto& l : Log::lines()) expected.push_back(l);
    expected.push_back("CurrentNumberOfParag: 12");
    ASSERT_GE(parallelLog.size(), expected.size());
    // Only the beginning is compared, since the parallel log goes on with the lines of the first
    // presentation.
    EXPECT_EQ(Strings(parallelLog.begin(), parallelLog.begin() + long(expected.size())), expected);
    EXPECT_EQ(parallel[1], cached);  // the cached picture is the one the model holds
    // Indexes count from 0: 3 is step 4, without a file, and 6 is step 7, whose bytes do not
    // decode.
    EXPECT_FALSE(parallel[3]);
    EXPECT_FALSE(parallel[6]);
    // The log now holds the reference run, in which one picture was found but not decoded.
    EXPECT_EQ(linesStartingWith("Resources: cannot decode ").size(), 1u);
}

// A process limited to two cores (taskset) starts two workers, not one per core of the machine.
TEST(StepPictureLoaderTest, StartsOneWorkerPerCoreOfTheAffinityMask) {
    // Kept so that the mask can be put back at the end; later tests in this process would
    // otherwise run on two cores.
    cpu_set_t saved;
    ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
    if (CPU_COUNT(&saved) < 2) GTEST_SKIP() << "one core only";
    cpu_set_t two;
    CPU_ZERO(&two);
    // Takes the first two cores this thread may use. They need not be 0 and 1 when the process is
    // already confined to part of the machine.
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu)
        if (CPU_ISSET(cpu, &saved)) {
            CPU_SET(cpu, &two);
            ++taken;
        }
    // Until the mask is restored the checks are EXPECTs: a failing ASSERT would return from the
    // test and leave the two-core mask in force.
    ASSERT_EQ(sched_setaffinity(0, sizeof two, &two), 0);
    Log::setStderr(false);
    auto provider = std::make_shared<MemoryProvider>();
    Strings paths;
    for (int i = 0; i < 6; ++i) {
        paths.push_back("pics/q" + std::to_string(i));
        provider->addTexture(paths.back() + ".png", 8, 8);
    }
    Resources::setProvider(provider);
    Resources::clearCache();
    // Declared outside the block so that the number outlives the loader, and is checked after
    // mask, cache and provider are restored.
    unsigned workers = 0;
    {
        // No thread count is given, so the loader works it out from the mask. Six pictures are
        // more than the two workers expected, so the picture count is not what limits them.
        StepPictureLoader loader(paths);
        workers = loader.threadCount();
        for (size_t i = 0; i < paths.size(); ++i) EXPECT_TRUE(loader.take(i, paths[i])) << paths[i];
    }
    sched_setaffinity(0, sizeof saved, &saved);
    Resources::clearCache();
    Resources::setProvider(nullptr);
    EXPECT_EQ(workers, 2u);
}

TEST(StepPictureLoaderTest, GivesWhatLoadingOneAfterAnotherGives) {
    Log::setStderr(false);
    auto provider = std::make_shared<MemoryProvider>();
    Strings paths;
    for (int i = 0; i < 40; ++i) {
        std::string p = "pics/p" + std::to_string(i);
        // This test comes first, so 31, which fits both conditions, is broken and not absent. Of
        // the 40 paths, 6 are broken (3, 10, 17 and so on), 7 have no file (1, 6, 11 and so on)
        // and 27 load.
        if (i % 7 == 3) provider->addBytes(p + ".jpg", {0xFF, 0xD8, 0});  // broken
        else if (i % 5 != 1) provider->addTexture(p + (i % 2 ? ".png" : ".bmp"), 10 + i, 20);
        paths.push_back(p);
    }
    // A path of another shape, with no file behind it.
    paths.push_back("/absolute/nope");
    Resources::setProvider(provider);

    Log::clear();
    std::vector<std::shared_ptr<Texture>> sequential;
    for (auto& p : paths) sequential.push_back(Resources::LoadTexture(p));
    const Strings sequentialLog = Log::lines();

    // Without this the second run would find the textures of the first in the cache and decode
    // nothing.
    Resources::clearCache();
    Log::clear();
    std::vector<std::shared_ptr<Texture>> parallel;
    {
        // Four workers are asked for outright, so the test does not depend on the cores of the
        // machine.
        StepPictureLoader loader(paths, 4);
        EXPECT_EQ(loader.threadCount(), 4u);
        for (size_t i = 0; i < paths.size(); ++i) parallel.push_back(loader.take(i, paths[i]));
    }
    // Workers may finish in any order, but pictures are taken by rising index, and the lines must
    // come out as in the sequential run.
    EXPECT_EQ(Log::lines(), sequentialLog);
    ASSERT_EQ(parallel.size(), sequential.size());
    for (size_t i = 0; i < paths.size(); ++i) {
        ASSERT_EQ(bool(parallel[i]), bool(sequential[i])) << paths[i];
        if (parallel[i]) {
            EXPECT_EQ(parallel[i]->width, sequential[i]->width);
            EXPECT_EQ(parallel[i], Resources::LoadTexture(paths[i]));  // adopted into the cache
        }
    }
    Resources::setProvider(nullptr);
}

TEST_F(LessonReaderTest, InvariantsHoldThroughTheLessonAndNameWhatBreaks) {
    EXPECT_EQ(player->checkInvariants(), std::nullopt) << "no lesson";
    // The empty paragraph in the middle makes the step arithmetic harder: 2 + 0 + 3 = 5 steps,
    // with the third paragraph starting at step 3.
    start(normalParagraphs({2, 0, 3}));
    EXPECT_EQ(player->checkInvariants(), std::nullopt);
    struct Case {
        const char* what;
        std::function<void(LessonHanderl&)> change;
        std::optional<std::string> problem;
    };
    // The counter must equal the steps of the paragraphs before, plus the step index, plus 1. For
    // the last step that is 2 + 0 + 2 + 1 = 5; in the empty paragraph it is 2 + 0 + 1 = 3. Cases
    // with a text each break one rule, and the text has to name it.
    const Case cases[] = {
        {"the last step", [](LessonHanderl& p) { p.CurrentParagraphID = 2, p.CurrentSubTextOfParagraphID = 2, p.CurrentStep = 5; },
         std::nullopt},
        {"the paragraph without steps", [](LessonHanderl& p) { p.CurrentParagraphID = 1, p.CurrentStep = 3; }, std::nullopt},
        {"a step counter past its total", [](LessonHanderl& p) { p.CurrentParagraphID = 2, p.CurrentSubTextOfParagraphID = 2, p.CurrentStep = 6; },
         "CurrentStep 6 is outside 1 to 5"},
        {"a step counter that is not the step on screen", [](LessonHanderl& p) { p.CurrentStep = 2; },
         "CurrentStep 2 is not the step on screen (1)"},
        {"a paragraph outside the list", [](LessonHanderl& p) { p.CurrentParagraphID = 3; },
         "CurrentParagraphID 3 is outside 0 to 2"},
        {"a step outside its paragraph", [](LessonHanderl& p) { p.CurrentSubTextOfParagraphID = 2; },
         "CurrentSubTextOfParagraphID 2 is outside the 2 steps of the paragraph at display position 0"},
        {"a total that is not the steps'", [](LessonHanderl& p) { p.TotalSteps = 4; },
         "TotalSteps 4 but the paragraphs hold 5"},
        {"a display order with a repeat", [](LessonHanderl& p) { p.randomParagraphsIIDsList = {0, 0, 2}; },
         "the display order is no permutation of the 3 paragraphs"},
        {"three pending matching clicks", [](LessonHanderl& p) { p.ConnectCleckidID = {1, 2, 3}, p.ConnectCleckidIDOrigianlID = {1, 2, 3}; },
         "3 pending matching clicks and 3 slot numbers"},
    };
    for (const auto& c : cases) {
        // Holds the fields the cases change, so each case starts from the same sound model. The
        // pending clicks are not in it, as they are empty between cases and can simply be cleared.
        const auto saved = std::make_tuple(player->CurrentParagraphID, player->CurrentSubTextOfParagraphID,
                                           player->CurrentStep, player->TotalSteps, player->randomParagraphsIIDsList);
        c.change(*player);
        EXPECT_EQ(player->checkInvariants(), c.problem) << c.what;
        std::tie(player->CurrentParagraphID, player->CurrentSubTextOfParagraphID, player->CurrentStep,
                 player->TotalSteps, player->randomParagraphsIIDsList) = saved;
        player->ConnectCleckidID.clear();
        player->ConnectCleckidIDOrigianlID.clear();
    }
    // A read that failed leaves a part of a model, as it should: nothing to hold it to.
    player->AllSubTextTXT_2D_List.pop_back();
    player->CurrentStep = 99;
    EXPECT_EQ(player->checkInvariants(), std::nullopt);
}

// Content far past any book: capped with one line, the model consistent, the cost bounded.
Strings capLines() {
    // Picks out the lines that report a cut, whichever cap wrote them, in the order they were
    // logged.
    Strings out;
    for (auto& l : Log::lines())
        if (l.find("; only the first ") != std::string::npos) out.push_back(l);
    return out;
}

// Gives c0_SBR_c1_SBR_c2 and so on up to n pieces, so a piece tells its own position.
std::string manyPieces(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += (i ? "_SBR_" : "") + std::string("c") + std::to_string(i);
    return s;
}

TEST_F(LessonReaderTest, AMultipleChoiceStepOfAHundredThousandPiecesKeepsTheCapAndDrawsLittle) {
    // A fixed seed keeps the number of draws the same from run to run.
    std::mt19937 gen(5);
    size_t draws = 0;
    Random::setSource([&](int lo, int hi) {
        ++draws;
        // The upper bound is exclusive: for lo 0 and hi 3 the result is 0, 1 or 2.
        return lo + int(gen() % uint32_t(hi - lo));
    });
    Log::clear();
    start(std::vector<ParagraphDef>{{"MCQ", "Choose", {{"q", manyPieces(100000)}}},
                                    {"MCH", "Match", {{"m", manyPieces(3000)}}}});
    // The source refers to the local generator and counter, so it has to be taken out before they
    // go out of scope.
    Random::setSource(nullptr);
    // The drawing of 100,000 pieces by rejection alone takes over a million draws.
    EXPECT_LT(draws, size_t(30000));
    ASSERT_EQ(player->AnswersTextForParagraphes_2D_List.size(), 2u);
    // The stored answer itself is cut, not just its order, so that numbers and pieces still match
    // in count.
    EXPECT_EQ(player->AnswersTextForParagraphes_2D_List[0][0], manyPieces(maxAnswerPieces));
    EXPECT_EQ(split(player->RandomIdsForMCQChoswes_2D_List[0][0], "_SBR_").size(), size_t(maxAnswerPieces));
    // The matching step keeps its first pairs: c0..c499 and c1500..c1999.
    const auto kept = split(player->AnswersTextForParagraphes_2D_List[1][0], "_SBR_");
    ASSERT_EQ(kept.size(), size_t(maxAnswerPieces));
    // The 3000 pieces split into halves at 1500. Keeping 500 from each half preserves the pairs,
    // c0 with c1500 up to c499 with c1999; the plain first 1000 pieces would hold no partner at
    // all.
    EXPECT_EQ(kept[499], "c499");
    EXPECT_EQ(kept[500], "c1500");
    EXPECT_EQ(split(player->RandomIdsForConnectPartes_2D_List[1][0], "_SBR_").size(), size_t(maxAnswerPieces));
    EXPECT_EQ(capLines(),
              (Strings{"Paragraph 1 step 1 has 100000 answer pieces; only the first 1000 are kept",
                       "Paragraph 2 step 1 has 3000 answer pieces; only the first 1000 are kept"}));
}

TEST_F(LessonReaderTest, ALessonPastTheCapsReadsTheFirstParagraphsAndSteps) {
    struct Case {
        std::vector<int> steps;  // step counts of the paragraphs
        int32_t paragraphs, totalSteps;
        Strings lines;
    };
    const std::string tooManySteps = "The lesson has more than 1000 steps; only the first 1000 are read";
    // The first case sits exactly on the cap and must log nothing. In the last, 600 + 400 steps
    // reach the cap, so paragraph 3 is still read but holds no steps, and the paragraph count
    // stays 3.
    const Case cases[] = {
        {std::vector<int>(size_t(maxLessonParagraphs), 1), maxLessonParagraphs, maxLessonParagraphs, {}},
        {std::vector<int>(size_t(maxLessonParagraphs) + 500, 0), maxLessonParagraphs, 0,
         {"The lesson has 1500 paragraphs; only the first 1000 are read"}},
        {{1500}, 1, maxLessonSteps, {tooManySteps}},
        {{600, 600, 3}, 3, maxLessonSteps, {tooManySteps}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.steps.size()) + " paragraphs, the first of " + std::to_string(c.steps[0]) +
                     " steps");
        // The first case has no lesson to unload; the later ones must drop the one before.
        if (player->LessonXml) player->UnloadLesson();
        Log::clear();
        start(normalParagraphs(c.steps));
        EXPECT_EQ(player->CountOfParagraphes, c.paragraphs);
        EXPECT_EQ(player->TotalSteps, c.totalSteps);
        EXPECT_EQ(player->randomParagraphsIIDsList.size(), size_t(c.paragraphs));
        ASSERT_EQ(player->AllSubTextTXT_2D_List.size(), size_t(c.paragraphs));
        int32_t sum = 0;
        // The cut has to reach each list alike: an entry longer or shorter than the step count
        // would put texts, answers, random ids and pictures out of line.
        for (size_t d = 0; d < size_t(c.paragraphs); ++d) {
            const size_t count = size_t(player->NumberOfTextPartesForEachParagraph_Array[d]);
            sum += int32_t(count);
            EXPECT_EQ(player->AllSubTextTXT_2D_List[d].size(), count);
            EXPECT_EQ(player->AnswersTextForParagraphes_2D_List[d].size(), count);
            EXPECT_EQ(player->RandomIdsForMCQChoswes_2D_List[d].size(), count);
            EXPECT_EQ(player->ImageForParagraphes_2D_List[d].size(), count);
        }
        EXPECT_EQ(sum, c.totalSteps);
        EXPECT_EQ(capLines(), c.lines);
    }
}

}  // namespace


namespace {

// The catalogue controller gives the folder at scene start and the selection at every start.
class LessonWithCatalogueTest : public LessonTestScene {
protected:
    // Prepares the catalogue object and links it to the player, which takes the folder name from
    // it at scene start. Values other than unit 2, lesson 3 show that they come from here.
    void configure() override {
        Element* main = engine().scene().create("MainAppCanvas");
        main->SetActive(false);  // its own start (reading a catalogue) is not what is tested here
        app = main->add<StartApp>();
        app->XmlFolder = "xml4";
        app->CurrentSelectedUnitID = 7;
        app->CurrentSelectedLessonID = 9;
        app->CurrentSelectedLessonName = "Colours";
        player->MainAppCanvas = main;
    }
    StartApp* app = nullptr;
};

TEST_F(LessonWithCatalogueTest, TakesFolderAndSelectionFromTheCatalogue) {
    // No lesson has been started yet: the player has found the controller through MainAppCanvas
    // and already copied its folder into all three folder names.
    EXPECT_EQ(player->ShareVarMainClass.get(), app);
    EXPECT_EQ(player->ImageFolderName, "xml4");
    EXPECT_EQ(player->VideoFolderName, "xml4");
    EXPECT_EQ(player->SoundFolderName, "xml4");
    // Stored under the catalogue's folder, unit and lesson, so the picture is found only if all
    // three go into the path.
    provider->addTexture("xml4/units/unit7/lesson9/P_1_1.png", 30, 20);
    Log::clear();
    start(normalParagraphs({1}));
    EXPECT_EQ(Log::line(0), "Lesson handelr recive UnitID 7 LessonID 9 Lesson name: Colours");
    EXPECT_EQ(label(player->LessonNameTextObject).text, "Unit  Colours");
    ASSERT_TRUE(player->ImageForParagraphes_2D_List[0][0]);
    // Narration uses the same folder, unit and lesson as the picture, here without a file
    // extension.
    EXPECT_EQ(*player->lastSoundPathes, (Strings{"xml4/units/unit7/lesson9/T", "xml4/units/unit7/lesson9/S_1",
                                                 "xml4/units/unit7/lesson9/S_1_1"}));
}

}  // namespace
