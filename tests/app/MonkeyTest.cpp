// The monkey: seeded random actions across the scenes, stopped by the first exception that
// reaches the engine or broken invariant.

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "app/Monkey.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scenes/SceneRegistry.h"
#include "support/TestEngine.h"

// Runs Monkey's seeded random actions against the engine and checks how a run ends: with the text
// of a broken invariant, of an exception or of a sanitizer summary, or with no problem after the
// full count. The first three tests use tiny scenes of one large button whose click causes the
// fault; the last two use the registered app scenes. The sanitizer hook is declared here so that a
// button can call it directly, without a real report.
extern "C" void __sanitizer_report_error_summary(const char* summary);

namespace cb {
namespace {

// A step counter that a buggy Next button drives past its total.
struct StepCounter : ComponentOf<StepCounter> {
    // The step starts valid at 1 of 3. Reaching 3 still holds the invariant; the third click makes
    // it 4 and breaks it.
    int step = 1, total = 3;
    std::optional<std::string> checkInvariants() const override {
        if (step > total) return "step " + std::to_string(step) + " is past the total " + std::to_string(total);
        return std::nullopt;
    }
};

// The large size lets random clicks land on the button often, so a fault behind it turns up well
// within the action limit.
Element* bigButton(Element* parent, const std::string& name, std::function<void()> onClick) {
    Element* e = parent->addChild(name);
    e->place({0.5f, 0.5f}, {0, 0}, {1400, 860});
    e->add<Image>();
    e->add<Button>()->onClick.AddPersistentListener(std::move(onClick));
    return e;
}

void buildCounterScene(Scene& s) {
    Element* canvas = s.create("Canvas");
    auto* counter = canvas->add<StepCounter>();
    // The listener holds a bare pointer to the counter, which lives on the canvas that is also the
    // button's parent.
    bigButton(canvas, "NextButton", [counter] { ++counter->step; });
}

void buildThrowingScene(Scene& s) {
    Element* canvas = s.create("Canvas");
    bigButton(canvas, "BrokenButton", [] { throw std::runtime_error("no such step"); });
}

// What a sanitizer does on a report it recovers from: its summary goes to the hook.
void buildReportingScene(Scene& s) {
    Element* canvas = s.create("Canvas");
    bigButton(canvas, "PageButton", [] {
        __sanitizer_report_error_summary("SUMMARY: UndefinedBehaviorSanitizer: undefined-behavior Pages.cpp:12:7 in ");
    });
}

class MonkeyTest : public ::testing::Test {
protected:
    // The log window is shared by the whole process and the last test widens it, so it is put back
    // after each test.
    void TearDown() override { Log::setWindow(Log::kWindowLines, Log::kWindowBytes); }
};

TEST_F(MonkeyTest, ABrokenInvariantEndsTheRunWithTheComponentAndItsWords) {
    test::TestEngine t;
    t.load(buildCounterScene, "MonkeyCounterScene");
    t.runFrames(1);
    Monkey monkey(t.engine(), 3);
    // The count is an upper limit: run returns as soon as a problem is found, which the check on
    // actionsDone confirms.
    auto problem = monkey.run(100000);
    ASSERT_TRUE(problem);
    EXPECT_EQ(*problem, "'Canvas' StepCounter: step 4 is past the total 3");
    EXPECT_LT(monkey.actionsDone(), 100000u);
    // The third click (or tap on the button) broke it; the action is named for the report.
    EXPECT_FALSE(monkey.lastAction().empty());
}

TEST_F(MonkeyTest, AnExceptionThatReachesTheEngineEndsTheRun) {
    test::TestEngine t;
    t.load(buildThrowingScene, "MonkeyThrowingScene");
    t.runFrames(1);
    Monkey monkey(t.engine(), 5);
    auto problem = monkey.run(100000);
    ASSERT_TRUE(problem);
    EXPECT_EQ(*problem, "an exception reached the engine: Exception in Button.OnPointerClick: no such step");
}

TEST_F(MonkeyTest, ASanitizerReportDuringTheRunEndsIt) {
    test::TestEngine t;
    t.load(buildReportingScene, "MonkeyReportingScene");
    t.runFrames(1);
    Monkey monkey(t.engine(), 9);
    auto problem = monkey.run(100000);
    ASSERT_TRUE(problem);
    // The summary must come back word for word, trailing blank included.
    EXPECT_EQ(*problem, "a sanitizer report: SUMMARY: UndefinedBehaviorSanitizer: undefined-behavior Pages.cpp:12:7 in ");
}

TEST_F(MonkeyTest, SceneChoicesAreEveryRegisteredSceneWithNumbersForPrefixes) {
    registerAppScenes();
    // A prefix scene has no single name. It has to appear among the choices with numbers put in,
    // such as MonkeyNumbered0 and MonkeyNumbered2.
    SceneManager::registerScenePrefix("MonkeyNumbered", [](Scene&, int) {});
    const auto choices = Monkey::sceneChoices();
    for (const auto& name : SceneManager::sceneNames()) {
        // This entry is a pattern with a placeholder, not a name to look for among the choices.
        if (name.find("<n>") != std::string::npos) continue;
        EXPECT_NE(std::find(choices.begin(), choices.end(), name), choices.end()) << name;
    }
    for (const char* name : {"InterActive0", "InterActive1", "InterActive2", "MonkeyNumbered0", "MonkeyNumbered2"})
        EXPECT_NE(std::find(choices.begin(), choices.end(), name), choices.end()) << name;
    // The other direction: a choice that no scene answers to would fail here.
    for (const auto& name : choices) EXPECT_TRUE(SceneManager::exists(name)) << name;
}

// The app's scenes on the sample pack: the same seed gives the same run, the monkey reaches
// every scene and opens lessons, and nothing breaks.
TEST_F(MonkeyTest, TheSamplePackSurvivesAShortRunThatRepeatsItself) {
    registerAppScenes();
    // Wide enough to keep the lines of a run, 10000000 lines or 1 GiB, because the two logs are
    // compared in full.
    Log::setWindow(10000000, size_t(1) << 30);
    auto runOnce = [](uint32_t seed, uint64_t actions, std::vector<std::string>* visited) {
        Log::clear();
        test::TestEngine t(test::TestEngine::Options{.contentDir = std::string(COURSEBOOK_SOURCE_DIR) + "/content"});
        // The shared random source is seeded as well as the monkey's own; the runs could differ if
        // either were left out.
        Random::seed(seed);
        EXPECT_TRUE(t.loadScene("InterActive0"));
        Monkey monkey(t.engine(), seed);
        auto problem = monkey.run(actions);
        // The streamed part is evaluated only when the expectation fails, so problem is
        // dereferenced only when it holds a value.
        EXPECT_FALSE(problem) << *problem << " after " << monkey.lastAction();
        if (visited) *visited = monkey.scenesVisited();
        return std::make_pair(monkey.framesRun(), Log::lines());
    };
    std::vector<std::string> visited;
    const auto first = runOnce(11, 1500, &visited);
    const auto again = runOnce(11, 1500, nullptr);
    EXPECT_EQ(first.first, again.first);
    // Compared inside EXPECT_TRUE so that a mismatch prints one sentence and not both logs.
    EXPECT_TRUE(first.second == again.second) << "the same seed wrote other lines";

    // The scene registry is shared by the tests of the process, so names that begin with Monkey or
    // Test, such as MonkeyNumbered0, are left out.
    for (const auto& name : Monkey::sceneChoices())
        if (name.rfind("Monkey", 0) != 0 && name.rfind("Test", 0) != 0)
            EXPECT_NE(std::find(visited.begin(), visited.end(), name), visited.end()) << name << " was not visited";
    EXPECT_NE(std::find(first.second.begin(), first.second.end(), "Yes we found the file"), first.second.end())
        << "no lesson was opened";
}

}  // namespace
}  // namespace cb
