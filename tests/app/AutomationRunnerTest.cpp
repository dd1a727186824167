/*
 * Runs automation scripts against a small scene built in code, and checks what the commands do,
 * how many frames they take and which text a failed one gives. A script is parsed by parseScript
 * and carried out by an AutomationRunner on the test engine. The scene's components answer mainly
 * by writing to the debug log, which the script searches with expect-log and one test reads
 * directly. Names, texts, positions and the order of elements in the scene are therefore part of
 * the expected results: changing one can break several tests.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "app/AutomationRunner.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/device/Application.h"
#include "platform/device/Input.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "support/TestEngine.h"

namespace cb {
namespace {

// Default stream formatting drops trailing zeros, so 300.0 is logged as "300" and 0.25 as "0.25",
// the way the scripts write them.
std::string number(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// Logs, then waits a second of scaled time, then logs again and changes the status label.
struct Waiter : ComponentOf<Waiter> {
    Ref<Text> status;
    // The first line is logged in the click itself, before the wait begins, so a script can match
    // it without letting a second pass.
    void begin() {
        Log::debug("clicked");
        StartCoroutine(waitThenReport());
    }
    Routine waitThenReport() {
        co_await WaitForSeconds(1);
        Log::debug("waited a second");
        status->text = "Done";
    }
};

// Logs what the pointer does on its element, in reference pixels.
struct PointerProbe : ComponentOf<PointerProbe>, IBeginDragHandler, IDragHandler, IEndDragHandler, IScrollHandler {
    // Uses the press position, so the logged start is where the button went down, however far the
    // pointer has moved by the time the drag is recognised.
    void OnBeginDrag(PointerEventData& e) override {
        Log::debug("drag from " + number(e.pressPosition.x) + " " + number(e.pressPosition.y));
    }
    // Moves in between are not logged, so a drag leaves exactly two lines, its start and its end.
    void OnDrag(PointerEventData&) override {}
    void OnEndDrag(PointerEventData& e) override {
        Log::debug("drag to " + number(e.position.x) + " " + number(e.position.y));
    }
    void OnScroll(PointerEventData& e) override { Log::debug("scroll " + number(e.scrollDelta.y)); }
};

// Counts the frames the back key is held and reports on release.
struct BackProbe : ComponentOf<BackProbe> {
    int held = 0;
    // The count is reported on the first frame without the key. That is why the script runs one
    // more frame after "key escape 3" before it expects the line.
    void Update() override {
        if (Input::GetKey(KeyCode::Escape)) {
            ++held;
        } else if (held) {
            Log::debug("back held " + std::to_string(held) + " frames");
            held = 0;
        }
    }
};

// An empty onClick adds no listener, which lets the caller connect one later: GoButton needs this
// because its Waiter can only be added once the element exists. The text child is named "Label" on
// every button, and the lookup test depends on that shared name.
Element* addButton(Element* parent, const std::string& name, const std::string& label, std::function<void()> onClick) {
    Element* e = parent->addChild(name);
    e->add<Image>();
    auto* b = e->add<Button>();
    if (onClick) b->onClick.AddPersistentListener(std::move(onClick));
    Element* l = e->addChild("Label");
    l->stretch();
    l->add<Text>()->text = label;
    return e;
}

// The runner's test scene: a button with a waiting routine, labels, a toggle, an input
// field, a slider, a pointer pad, a hidden panel and a locked button.
void buildRunnerScene(Scene& s) {
    // Elements are found in hierarchy order, so the order of creation matters: GoButton has to
    // come before RowButton for the "Label" lookups at the end of the file.
    Element* canvas = s.create("Canvas");
    canvas->add<BackProbe>();

    Element* status = canvas->addChild("Status");
    status->place({0.5f, 1}, {0, -50}, {600, 60});
    auto* statusText = status->add<Text>();
    statusText->text = "Waiting";

    Element* go = addButton(canvas, "GoButton", "Start the lesson", {});
    go->place({0.5f, 0.5f}, {0, 250}, {300, 80});
    auto* waiter = go->add<Waiter>();
    waiter->status = statusText;
    go->get<Button>()->onClick.AddPersistentListener([waiter] { waiter->begin(); });

    Element* toggle = canvas->addChild("SoundToggle");
    toggle->place({0.5f, 0.5f}, {0, 150}, {60, 60});
    toggle->add<Image>();
    // The toggle has to start on: the script's first "set SoundToggle off" must log a change and
    // its second must log nothing.
    toggle->add<Toggle>()->onValueChanged.AddPersistentListener(
        [](bool on) { Log::debug(std::string("sound ") + (on ? "on" : "off")); });

    Element* field = canvas->addChild("NameField");
    field->place({0.5f, 0.5f}, {0, 50}, {400, 60});
    field->add<Image>();
    auto* input = field->add<InputField>();
    // Typed text may then hold a line break, as "Ada\nLovelace" does in the script.
    input->lineType = InputField::LineType::MultiLine;
    Element* fieldText = field->addChild("Text");
    fieldText->stretch();
    input->textComponent = fieldText->add<Text>();
    input->onValueChanged.AddPersistentListener([](std::string v) { Log::debug("name: " + v); });

    Element* volume = canvas->addChild("Volume");
    volume->place({0.5f, 0.5f}, {0, -50}, {400, 40});
    volume->add<Image>();
    volume->add<Slider>()->onValueChanged.AddPersistentListener([](float v) { Log::debug("volume " + number(v)); });

    Element* pad = canvas->addChild("Pad");
    // Anchored and pivoted at the bottom-left corner, the pad covers x 0 to 400 and y 0 to 200.
    // The drags and wheel turns whose log lines are checked all have their points inside that
    // area.
    pad->place({0, 0}, {0, 0}, {400, 200}, {0, 0});
    pad->add<Image>();
    pad->add<PointerProbe>();

    Element* row = canvas->addChild("Row");
    // The row has no button of its own, so "click Row" works only by finding the one below it.
    row->place({1, 0}, {-200, 100}, {300, 100});
    addButton(row, "RowButton", "Row", [] { Log::debug("row clicked"); })->stretch();

    Element* help = canvas->addChild("Help");
    // Only the panel is switched off; HelpButton itself stays on. This separates "is inactive"
    // from "is inactive (a parent is inactive)" in the expected messages.
    help->SetActive(false);
    addButton(help, "HelpButton", "Close help", [] { Log::debug("help closed"); });

    Element* locked = addButton(canvas, "LockedButton", "Locked", [] { Log::debug("locked clicked"); });
    locked->place({1, 1}, {-100, -100}, {150, 60});
    locked->get<Button>()->interactable = false;

    addButton(canvas, "QuitButton", "Quit", [] { Application::Quit(); })->place({0, 1}, {100, -100}, {150, 60});
}

void buildOtherScene(Scene& s) { s.create("Title")->add<Text>()->text = "Other scene"; }

class AutomationRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The script's "scene RunnerOtherScene" command finds the scene by this name, so it is
        // registered before any script runs.
        SceneManager::registerScene("RunnerOtherScene", buildOtherScene);
        t.load(buildRunnerScene, "RunnerTestScene");
    }
    // Checks and runs a script on the test scene; the problem, if any.
    std::optional<ScriptProblem> run(const std::string& text) {
        // A parse problem comes back the same way as a run problem, so a test sees either one as
        // its result. Each call makes a new runner; tests that step through commands one at a time
        // hold their own runner and call execute.
        auto parsed = parseScript(text);
        if (!parsed.ok()) return parsed.error;
        AutomationRunner runner(t.engine());
        return runner.run(parsed.script);
    }
    test::TestEngine t;
};

TEST_F(AutomationRunnerTest, AScriptDrivesTheSceneToItsEnd) {
    // A matching expect-log moves a mark past its line, so later log expectations see only newer
    // lines; expect-no-log leaves the mark where it is. The two half seconds bracket the Waiter:
    // its second line is absent after the first and present after the second. Log lines are
    // compared whole, so "name: Ada" does not match the longer line that typing wrote.
    auto problem = run(R"(# every command of the language on the test scene
frames 1
expect-text Status Waiting
click "Start the lesson"
expect-log clicked
expect-no-log waited a second
seconds 0.5
expect-no-log waited a second
seconds 0.5
expect-log waited a second
expect-text Status Done

set SoundToggle off
expect-log sound off
set SoundToggle off
expect-no-log sound off
type NameField Ada\nLovelace
expect-no-log name: Ada
expect-log name: Ada\nLovelace
expect-text NameField Ada\nLovelace
expect-text NameField/Text Ada\nLovelace
set Volume 0.25
expect-log volume 0.25
expect-value Volume 0.25 0.25
expect-value Volume 0.2 1

click Row
expect-log row clicked
expect-active Help off
expect-active HelpButton off
expect-text HelpButton Close help
expect-text "Close help" Close help
expect-interactable LockedButton off
expect-interactable GoButton on
expect-interactable Canvas/SoundToggle on

drag 100 100 300 100 4
expect-log drag from 100 100
expect-log drag to 300 100
wheel 200 100 -3
expect-log scroll -3
key escape 3
frames 1
expect-log back held 3 frames

scene RunnerOtherScene
expect-text Title Other scene
)");
    // The message is evaluated only when the check fails, and then problem holds a value.
    EXPECT_FALSE(problem) << problem->text();
}

TEST_F(AutomationRunnerTest, AFalseExpectationFailsWithItsLine) {
    struct Case {
        std::string script;
        std::string error;
    };
    const std::vector<Case> cases{
        {"frames 1\n\nexpect-text Status Done", "script line 3: expect-text Status Done: it shows 'Waiting'"},
        {"click GoButton\nexpect-log waited a second",
         "script line 2: expect-log waited a second: no such line was written (lines since the previous match: "
         "'clicked')"},
        {"expect-log anything", "script line 1: expect-log anything: no such line was written (no lines since the "
                                "previous match)"},
        {"click GoButton\nexpect-log clicked\nexpect-no-log waited a second\nseconds 1\nexpect-no-log waited a second",
         "script line 5: expect-no-log waited a second: the line was written"},
        {"expect-active Help on", "script line 1: expect-active Help on: 'Help' is inactive"},
        {"expect-active HelpButton on",
         "script line 1: expect-active HelpButton on: 'HelpButton' is inactive (a parent is inactive)"},
        {"expect-active GoButton off", "script line 1: expect-active GoButton off: 'GoButton' is active"},
        {"expect-interactable LockedButton on",
         "script line 1: expect-interactable LockedButton on: 'LockedButton' is not interactable"},
        {"expect-interactable Status on",
         "script line 1: expect-interactable Status on: no button, slider or toggle on 'Status' or below it"},
        {"click HelpButton", "script line 1: click HelpButton: no active element is named 'HelpButton'"},
        {"click LockedButton",
         "script line 1: click LockedButton: no active, interactable button on 'LockedButton' or below it"},
        {"click Status", "script line 1: click Status: no active, interactable button on 'Status' or below it"},
        {"frames 2\nclick Nowhere", "script line 2: click Nowhere: no active element is named 'Nowhere'"},
        {"type Status hello", "script line 1: type Status hello: no input field on 'Status' or below it"},
        {"set Volume 2", "script line 1: set Volume 2: 2 is outside the slider's range 0 to 1"},
        {"set Volume on", "script line 1: set Volume on: 'Volume' is a slider or scroll bar: set it to a number"},
        {"set SoundToggle 1", "script line 1: set SoundToggle 1: 'SoundToggle' is a toggle: set it on or off"},
        {"set GoButton 1", "script line 1: set GoButton 1: no toggle, slider or scroll bar on 'GoButton' or below it"},
        {"expect-text Nobody hi", "script line 1: expect-text Nobody hi: no element is named 'Nobody'"},
        {"set Volume 0.25\nexpect-value Volume 0.3 1",
         "script line 2: expect-value Volume 0.3 1: its value is 0.25, not from 0.3 to 1"},
        {"expect-value Status 0 1",
         "script line 1: expect-value Status 0 1: no slider or scroll bar on 'Status' or below it"},
        {"expect-text Pad hi", "script line 1: expect-text Pad hi: no text label or input field on 'Pad' or below it"},
    };
    for (auto& c : cases) {
        // Each case starts from a new scene and an empty log. Otherwise a moved slider or a label
        // changed by an earlier case would alter the outcome, and old log lines would show up in
        // the messages that list them.
        t.load(buildRunnerScene, "RunnerTestScene");
        Log::clear();
        auto problem = run(c.script);
        // ASSERT leaves the test here when there is no problem, before the next line reads it.
        ASSERT_TRUE(problem) << c.script;
        EXPECT_EQ(problem->text(), c.error);
    }
}

TEST_F(AutomationRunnerTest, ExpectLogReadsTheLogWindowAndReportsAMarkThatLeftIt) {
    // The log window is set through static calls and outlives this test. The destructor restores
    // it on every way out, including an exception from at(0) when a line gives no command.
    struct Restore {
        ~Restore() { Log::setWindow(Log::kWindowLines, Log::kWindowBytes); }
    } restore;
    Log::setWindow(4);
    Log::clear();
    AutomationRunner runner(t.engine());
    // execute returns the bare reason, without the "script line" prefix that run's problems carry,
    // so the expected texts below are shorter.
    auto exec = [&](const std::string& line) {
        auto parsed = parseScript(line);
        EXPECT_TRUE(parsed.ok()) << line;
        return runner.execute(parsed.script.commands.at(0));
    };
    auto write = [](int from, int to) {
        for (int i = from; i < to; ++i) Log::debug("line " + std::to_string(i));
    };
    // mark is the first line the runner still has to look at, and first is the oldest line the
    // window holds.
    const auto gone = [](size_t mark, size_t first) {
        return "the lines after the previous match have left the debug log, which keeps the last 4 lines (line " +
               std::to_string(mark) + " is older than line " + std::to_string(first) + ")";
    };

    write(0, 10);  // the window holds lines 6 to 9
    EXPECT_EQ(exec("expect-log line 9"), gone(0, 6)) << "the start of the log has left the window";
    EXPECT_EQ(exec("expect-no-log line 1"), gone(0, 6));
    runner.setLogMark(7);
    EXPECT_EQ(exec("expect-log line 8"), std::nullopt);
    EXPECT_EQ(runner.logMark(), 9u) << "marks count lines from the start of the log";
    EXPECT_EQ(exec("expect-no-log line 8"), std::nullopt);
    EXPECT_EQ(exec("expect-log line 8"), "no such line was written (lines since the previous match: 'line 9')");
    EXPECT_EQ(exec("expect-log line 9"), std::nullopt);

    write(10, 14);  // lines 10 to 13: the mark, 10, is still the oldest line kept
    EXPECT_EQ(exec("expect-no-log line 9"), std::nullopt);
    // The match moves the mark from 10 to 13, the value the last two checks report.
    EXPECT_EQ(exec("expect-log line 12"), std::nullopt);
    write(14, 20);  // the window holds 16 to 19; the mark is 13
    EXPECT_EQ(exec("expect-log line 19"), gone(13, 16));
    EXPECT_EQ(exec("expect-no-log line 2"), gone(13, 16));
}

TEST_F(AutomationRunnerTest, QuittingEndsTheFrames) {
    auto problem = run("click QuitButton\nexpect-active GoButton on\nframes 1\n");
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->text(), "script line 3: frames 1: the app quit at line 1");
}

TEST_F(AutomationRunnerTest, CommandsRunTheirFrames) {
    // The process id in the name keeps test processes running at the same time from sharing one
    // file.
    auto dump = std::filesystem::temp_directory_path() / ("cb-runner-frames-" + std::to_string(::getpid()) + ".json");
    auto parsed = parseScript("frames 5\nseconds 0.5\nclick GoButton\ntype NameField x\nset Volume 1\n"
                              "pointer-down 10 10\npointer-move 20 10\npointer-up\ndrag 0 0 50 0 3\nwheel 5 5 1\n"
                              "key escape 2\nexpect-log clicked\ndump " +
                              dump.string());
    ASSERT_TRUE(parsed.ok()) << parsed.error->text();
    AutomationRunner runner(t.engine());
    // One entry per command, in script order. "seconds 0.5" takes 30 frames because a frame lasts
    // 1/60 s, and the drag takes 5, two more than the 3 it is given. Expectations and dumps take
    // none.
    const std::vector<int64_t> frames{5, 30, 1, 1, 1, 1, 1, 1, 5, 1, 2, 0, 0};
    // Stops the test if script and list differ in length, since the loop uses one index for both.
    ASSERT_EQ(parsed.script.commands.size(), frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        int64_t before = Time::frameCount();
        auto why = runner.execute(parsed.script.commands[i]);
        EXPECT_FALSE(why) << *why;
        EXPECT_EQ(Time::frameCount() - before, frames[i]) << parsed.script.commands[i].source;
    }
    EXPECT_TRUE(std::filesystem::exists(dump));
    std::filesystem::remove(dump);
}

TEST(AutomationRunnerScreen, PointerCommandsAreInReferencePixelsAtAnyWindowSize) {
    // A half-size screen: reference pixels are scaled to screen pixels and back.
    test::TestEngine::Options half;
    half.width = 720;
    half.height = 450;
    test::TestEngine small(half);
    small.load(buildRunnerScene, "RunnerTestScene");
    auto parsed = parseScript("pointer-down 20 40\npointer-move 380 160\npointer-up\nwheel 50 50 2\n");
    ASSERT_TRUE(parsed.ok());
    AutomationRunner runner(small.engine());
    // Taken before the run, so logSince returns this script's lines and nothing from loading the
    // scene.
    size_t mark = small.logMark();
    EXPECT_FALSE(runner.run(parsed.script));
    // The whole list is compared, so a line too many fails as well. The coordinates are the
    // script's own, although the screen has half the size.
    EXPECT_EQ(small.logSince(mark), (std::vector<std::string>{"drag from 20 40", "drag to 380 160", "scroll 2"}));
    // The backend sees screen pixels: the wheel position 50, 50 is scaled by one half to 25, 25.
    EXPECT_EQ(small.backend().input().position, Vec2(25, 25));
}

TEST_F(AutomationRunnerTest, SecondsAreScaledTime) {
    Time::setTimeScale(2);
    int64_t before = Time::frameCount();
    EXPECT_FALSE(run("seconds 1"));
    // At scale 2 each frame passes 1/30 s of scaled time, so one second takes 30 frames instead of
    // 60.
    EXPECT_EQ(Time::frameCount() - before, 30);
    Time::setTimeScale(0);
    auto problem = run("frames 1\nseconds 1");
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->text(), "script line 2: seconds 1: scaled time is not passing (the time scale is 0)");
    // The scale is set through a static call, so it is put back to 1 for the tests that follow.
    Time::setTimeScale(1);
}

TEST_F(AutomationRunnerTest, PointerMovesReadLikeAMouse) {
    auto parsed = parseScript("frames 1\npointer-move 700 300\npointer-move 750 300\npointer-move 730 310\n");
    ASSERT_TRUE(parsed.ok());
    AutomationRunner runner(t.engine());
    // The first command places the pointer: no movement from the bottom-left corner.
    const std::vector<float> mouseX{0, 0, 5, -2};
    // The axis reads a tenth of the movement in pixels: 700 to 750 gives 5 and 750 to 730 gives
    // -2. The first entry belongs to "frames 1", before the pointer has been placed.
    for (size_t i = 0; i < mouseX.size(); ++i) {
        EXPECT_FALSE(runner.execute(parsed.script.commands[i]));
        EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), mouseX[i]);
    }
    EXPECT_EQ(Input::mousePosition(), Vec2(730, 310));
    // Moving the pointer must not press a button, or every move would turn into a drag.
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(AutomationRunnerTest, DumpWritesTheComponentsOfTheScene) {
    auto path = std::filesystem::temp_directory_path() / ("cb-runner-dump-" + std::to_string(::getpid()) + ".json");
    // The toggle is switched off first so that "isOn": false in the dump shows the state at that
    // moment and not the one the scene was built with.
    auto problem = run("frames 1\nset SoundToggle off\ndump " + path.string());
    ASSERT_FALSE(problem) << problem->text();
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::string json = text.str();
    // Removed before the checks, so a failing one leaves no file behind.
    std::filesystem::remove(path);
    // These are plain substring searches, so they also fix the spacing after the colon in the
    // written JSON.
    EXPECT_NE(json.find("\"name\": \"GoButton\""), std::string::npos);
    EXPECT_NE(json.find("\"type\": \"Button\""), std::string::npos);
    EXPECT_NE(json.find("\"text\": \"Start the lesson\""), std::string::npos);
    EXPECT_NE(json.find("\"isOn\": false"), std::string::npos);
    EXPECT_NE(json.find("\"worldRect\": ["), std::string::npos);
}

TEST(TargetLookup, NamePathAndLabel) {
    test::TestEngine t;
    t.load(buildRunnerScene, "RunnerTestScene");
    Scene& s = t.scene();
    Element* go = s.find("GoButton");
    // go is dereferenced further down, so a missing button has to end the test here.
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(findTarget(s, "GoButton", false), go);
    // A label's text leads to the button that owns it, not to the "Label" element that holds the
    // text.
    EXPECT_EQ(findTarget(s, "Start the lesson", false), go);
    EXPECT_EQ(findTarget(s, "Canvas/GoButton", false), go);
    // The last name of a path is the result, so this gives the label element itself.
    EXPECT_EQ(findTarget(s, "GoButton/Label", false), go->find("Label"));
    // A path matches whole names only.
    EXPECT_EQ(findTarget(s, "oButton/Label", false), nullptr);
    EXPECT_EQ(findTarget(s, "Canvas/Nothing", false), nullptr);
    // Inactive elements only when asked, and an active match comes first.
    EXPECT_EQ(findTarget(s, "HelpButton", false), nullptr);
    // The button is switched on itself but sits in a hidden panel, and that is enough to make it
    // count as inactive.
    EXPECT_EQ(findTarget(s, "HelpButton", true), s.find("HelpButton", true));
    // "Label" is the name of every button's label: the first in hierarchy order that is active.
    EXPECT_EQ(findTarget(s, "Label", true), go->find("Label"));
    // This makes GoButton's label inactive through its parent. It still comes first in the
    // hierarchy and inactive elements are allowed, but the active label under RowButton is
    // preferred.
    s.find("GoButton")->SetActive(false);
    EXPECT_EQ(findTarget(s, "Label", true), s.find("RowButton")->find("Label"));
}

}  // namespace
}  // namespace cb
