/*
 * Checks the engine built from a set of options, then the test harness that other tests can build
 * on. Logging, resources, time, random numbers and application state are reached through static
 * calls and so are shared by the whole process. For that reason the first two tests end by
 * resetting what they changed, and the harness is checked for starting from fresh state. The
 * harness tests go on to drive frames, pointer input and button clicks.
 */
#include <gtest/gtest.h>

#include "platform/EngineSetup.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/device/Application.h"
#include "platform/media/MediaSystem.h"
#include "platform/resources/DirectoryProvider.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "support/TestEngine.h"

namespace cb {
namespace {

TEST(EngineSetup, HeadlessEngineWithItsSystemsContentAndPlatform) {
    Log::clear();
    auto engine = createEngine({.contentDir = "/some/pack",
                                .headless = true,
                                .fps = 30,
                                .width = 800,
                                .height = 600,
                                .platform = RuntimePlatform::Android,
                                .echoLog = false});
    ASSERT_TRUE(engine);
    EXPECT_TRUE(engine->backend().headless());
    EXPECT_NE(engine->system<EventSystem>(), nullptr);
    EXPECT_NE(engine->system<UiSystem>(), nullptr);
    EXPECT_NE(engine->system<MediaSystem>(), nullptr);
    // The cast gives null for any other kind of provider, so this checks both the type and, below,
    // the folder it was given.
    auto dir = std::dynamic_pointer_cast<DirectoryProvider>(Resources::provider());
    ASSERT_TRUE(dir);
    EXPECT_EQ(dir->root(), "/some/pack");
    EXPECT_EQ(Application::platform(), RuntimePlatform::Android);
    // The screen size and the frame time are read after a frame has been run with the new
    // settings.
    engine->frame();
    EXPECT_EQ(Screen::width(), 800);
    EXPECT_EQ(Screen::height(), 600);
    // The step follows from the 30 frames a second asked for, not from how long the frame really
    // took.
    EXPECT_FLOAT_EQ(Time::deltaTime(), 1.f / 30);
    // Without the echo the log stays on standard error alone.
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    Log::debug("not echoed");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "not echoed\n");
    Log::setStderr(false);
    // The provider and the platform outlive this engine, so both are put back for the tests that
    // follow.
    Resources::setProvider(nullptr);
    Application::reset();
}

TEST(EngineSetup, HeadlessWritesTheLogAndTheOpenedAddressesOnBothStandardStreams) {
    Log::clear();
    // Silenced before, as other tests leave it: the app's engine writes on standard error anyway.
    Log::setStderr(false);
    // echoLog is left out here, and by default the log is copied to standard output as well.
    auto engine = createEngine({.contentDir = ".", .headless = true});
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    Log::debug("a debug line");
    EXPECT_TRUE(Application::OpenURL("https://example.org/a?b=1"));
    std::string out = ::testing::internal::GetCapturedStdout();
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "a debug line\nOpening URL: https://example.org/a?b=1\n");
    EXPECT_EQ(err, "a debug line\nOpening URL: https://example.org/a?b=1\n");
    EXPECT_EQ(Application::openedUrls(), (std::vector<std::string>{"https://example.org/a?b=1"}));
    // The opened address goes through the log like any other line, so it appears here, on both
    // streams and, as a bare address, in openedUrls().
    EXPECT_EQ(Log::lines(), (std::vector<std::string>{"a debug line", "Opening URL: https://example.org/a?b=1"}));
    Log::setStdout(false);
    Log::setStderr(true);
    Resources::setProvider(nullptr);
    Application::reset();
}

// The shared harness: fresh state, memory resources, pointer and button helpers.
TEST(EngineSetup, ASeedRepeatsTheRandomNumbers) {
    // A new engine is made for each call and is gone when the call returns. The random generator
    // is not part of it and keeps its position, which the last check relies on.
    auto draw = [](std::optional<uint32_t> seed, int count = 8) {
        auto engine = createEngine({.contentDir = "/some/pack", .echoLog = false, .seed = seed});
        std::vector<int> v;
        for (int i = 0; i < count; ++i) v.push_back(Random::Range(0, 1000));
        return v;
    };
    const auto first = draw(42);
    EXPECT_EQ(draw(42), first);
    EXPECT_NE(draw(43), first);
    // Without a seed the generator goes on from where it was: seeded with 43 and eight drawn,
    // an engine without a seed draws what the next eight of one run of 43 are.
    const auto sixteen = draw(43, 16);
    // This call does two jobs: it checks the first half and leaves the generator just after the
    // eighth number of seed 43. The unseeded draw must follow directly, as any draw in between
    // would shift its numbers.
    EXPECT_EQ(draw(43), std::vector<int>(sixteen.begin(), sixteen.begin() + 8));
    EXPECT_EQ(draw(std::nullopt), std::vector<int>(sixteen.begin() + 8, sixteen.end()));
}

TEST(TestEngineHarness, FreshStateAndMemoryResources) {
    // A log line and a quit request are left behind on purpose, so that the checks below show the
    // harness clearing them.
    Log::debug("left over from before");
    Application::Quit();
    test::TestEngine t;
    EXPECT_TRUE(Log::lines().empty());
    EXPECT_FALSE(Application::quitRequested());
    EXPECT_EQ(Time::frameCount(), 0);
    t.memory().addText("xml/hello.xml", "<hello/>");
    // The text was added with its extension and is loaded without it.
    auto text = Resources::LoadText("xml/hello");
    ASSERT_TRUE(text);
    t.runSeconds(0.5);
    // Half a second is 30 frames, so the harness runs at 60 frames a second.
    EXPECT_EQ(Time::frameCount(), 30);
}

TEST(TestEngineHarness, ClicksThroughThePointerAndDirectly) {
    test::TestEngine t;
    int clicks = 0;
    t.load([&](Scene& s) {
        Element* canvas = s.create("Canvas");
        Element* b = canvas->addChild("OkButton");
        b->place({0.5f, 0.5f}, {200, 100}, {100, 50});
        b->add<Image>();
        b->add<Button>()->onClick.AddPersistentListener([&] { ++clicks; });
        Element* off = canvas->addChild("OffButton");
        off->add<Image>();
        off->add<Button>()->interactable = false;
    });
    t.runFrames(1);
    Element* ok = t.scene().find("OkButton");
    // The centre is 1440 / 2 + 200 = 920 across and 900 / 2 + 100 = 550 up or down, from the
    // anchor in the middle of the screen.
    EXPECT_EQ(test::TestEngine::centreOf(*ok), Vec2(920, 550));

    // Through the EventSystem: pressed in one frame, released in the next.
    int64_t before = Time::frameCount();
    t.click(test::TestEngine::centreOf(*ok));
    EXPECT_EQ(Time::frameCount() - before, 2);
    EXPECT_EQ(clicks, 1);
    // A release away from the button is no click.
    t.press({920, 550});
    // The button is 100 by 50 around (920, 550), so it covers 870 to 970 and 525 to 575; this
    // point is well outside.
    t.release({100, 100});
    EXPECT_EQ(clicks, 1);

    // Clicks the button directly, without a pointer position. The result tells whether a click was
    // made: a button that is not interactable and a null element both give false.
    EXPECT_TRUE(t.clickButton(ok));
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(t.clickButton(t.scene().find("OffButton")));
    EXPECT_FALSE(t.clickButton(nullptr));

    size_t mark = t.logMark();
    Log::debug("one");
    Log::debug("two");
    EXPECT_EQ(t.logSince(mark), (std::vector<std::string>{"one", "two"}));
    // A mark beyond the end of the log gives an empty list, not an error.
    EXPECT_TRUE(t.logSince(mark + 5).empty());
}

}  // namespace
}  // namespace cb
