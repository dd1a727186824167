/*
 * Checks the engine's frame on a headless backend: the order of Start and Update, the life of
 * coroutines, destruction, the change of scene at the end of a frame, and the listeners of events
 * and cloned buttons. Probe and the waiting components write what happens into the shared list
 * calls, and tests compare that list after a known number of frames. A frame lasts 1/60 s here and
 * the first is number 1, so the moment a routine resumes can be worked out exactly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/core/Event.h"
#include "platform/core/Log.h"
#include "platform/resources/MemoryProvider.h"
#include "platform/resources/Resources.h"
#include "platform/resources/Texture.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Button.h"

using namespace cb;

namespace {

// Shared by all tests that record calls. EngineTest empties it in SetUp; a test without that
// fixture has to clear it itself.
std::vector<std::string> calls;

struct Probe : ComponentOf<Probe> {
    std::string tag;
    Probe() = default;
    // Lets add<Probe>("b") pass the tag straight to the component.
    explicit Probe(std::string t) : tag(std::move(t)) {}
    void Start() override { calls.push_back("start " + tag); }
    void Update() override { calls.push_back("update " + tag); }
};

struct Waiter : ComponentOf<Waiter> {
    bool flag = false;
    Routine waitSeconds(double s) {
        // Written before the first wait, so it shows whether the body has begun to run at all.
        calls.push_back("begin");
        co_await WaitForSeconds(s);
        // The frame number in the text pins down the exact frame of the resumption.
        calls.push_back("after " + std::to_string(Time::frameCount()));
    }
    Routine waitFlag() {
        co_await WaitUntil([this] { return flag; });
        calls.push_back("flag " + std::to_string(Time::frameCount()));
    }
    Routine atOnce() {
        calls.push_back("done at once");
        co_return;
    }
    Routine failing() {
        // Puts the throw off until a later frame, so the exception arises while the engine resumes
        // routines and not inside StartCoroutine.
        co_await WaitForSeconds(0);
        throw std::runtime_error("boom");
    }
};

struct Holder : ComponentOf<Holder> {
    Ref<Element> target;
    Ref<Probe> probe;
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        calls.clear();
        Log::setStderr(false);
        Log::clear();
    }
    Engine engine{std::make_unique<HeadlessBackend>()};
    Scene& scene() { return engine.scene(); }
};

TEST_F(EngineTest, ActiveComponentsStartInCreationOrderBeforeUpdates) {
    auto* root = scene().create("Root");
    // The child's probe is made before the root's, so the expected order shows that creation
    // counts and not the place in the tree. Both starts come before the first update.
    root->addChild("B")->add<Probe>("b");
    root->add<Probe>("a");
    engine.frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"start b", "start a", "update b", "update a"}));
}

TEST_F(EngineTest, InactiveComponentStartsWhenFirstActiveBeforeNextUpdates) {
    auto* root = scene().create("Root");
    auto* hidden = root->addChild("Hidden");
    hidden->SetActive(false);
    // Made before r but still hidden, so it misses the first round of starts. Once shown it
    // updates ahead of r, because its place by creation is kept.
    hidden->add<Probe>("h");
    root->add<Probe>("r");
    engine.frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"start r", "update r"}));
    calls.clear();
    hidden->SetActive(true);
    engine.frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"start h", "update h", "update r"}));  // updates keep creation order
    calls.clear();
    // Hiding the root silences the probe below it as well.
    root->SetActive(false);
    engine.frame();
    EXPECT_TRUE(calls.empty());
}

TEST_F(EngineTest, ARoutineThatEndsInItsFirstRunIsGoneAndGivesNoHandle) {
    auto* w = scene().create("Root")->add<Waiter>();
    engine.frame();
    // Its entry is freed before start returns; the handle must not be read from it.
    EXPECT_EQ(w->StartCoroutine(w->atOnce()), 0u);
    EXPECT_EQ(calls, (std::vector<std::string>{"done at once"}));
    EXPECT_EQ(engine.routines().count(), 0u);
}

TEST_F(EngineTest, WaitForSecondsResumesInTheFrameItsTimeIsReached) {
    auto* w = scene().create("Root")->add<Waiter>();
    engine.frame();
    w->StartCoroutine(w->waitSeconds(1.0));
    EXPECT_EQ(calls, (std::vector<std::string>{"begin"}));
    // Two frames more than needed would not change the result: the line is written once, with the
    // number of the frame that resumed it.
    for (int i = 0; i < 61; ++i) engine.frame();
    // Started at frame 1 (t = 1/60); one second later is frame 61.
    EXPECT_EQ(calls, (std::vector<std::string>{"begin", "after 61"}));
}

TEST_F(EngineTest, WaitForSecondsUsesScaledTime) {
    auto* w = scene().create("Root")->add<Waiter>();
    engine.frame();
    Time::setTimeScale(0.5f);
    // At half speed a frame adds 1/120 s, so one second takes 120 frames. Started in frame 1, the
    // routine is still waiting in frame 120, after the loop, and resumes in 121.
    w->StartCoroutine(w->waitSeconds(1.0));
    for (int i = 0; i < 119; ++i) engine.frame();
    EXPECT_EQ(calls.size(), 1u);
    engine.frame();
    EXPECT_EQ(calls.back(), "after 121");
}

TEST_F(EngineTest, WaitUntilIsCheckedFromTheNextFrame) {
    auto* w = scene().create("Root")->add<Waiter>();
    engine.frame();
    // The condition holds before the routine starts, yet the start itself must not pass the wait.
    w->flag = true;
    w->StartCoroutine(w->waitFlag());
    EXPECT_TRUE(calls.empty());
    engine.frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"flag 2"}));
}

TEST_F(EngineTest, SeveralRoutinesRunAtOnce) {
    auto* w = scene().create("Root")->add<Waiter>();
    engine.frame();
    // Half a second is 30 frames, so this one resumes in frame 31, long after the flag routine
    // that was started later.
    w->StartCoroutine(w->waitSeconds(0.5));
    w->StartCoroutine(w->waitFlag());
    w->flag = true;
    for (int i = 0; i < 40; ++i) engine.frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"begin", "flag 2", "after 31"}));
}

TEST_F(EngineTest, RoutineEndsWithItsOwner) {
    auto* root = scene().create("Root");
    auto* a = root->addChild("A")->add<Waiter>();
    auto* b = root->addChild("B")->add<Waiter>();
    engine.frame();
    a->StartCoroutine(a->waitSeconds(0.1));
    b->StartCoroutine(b->waitSeconds(0.1));
    // One owner is hidden and the other destroyed; either one ends the routine. The 20 frames
    // below go well past the 6 that the wait would take.
    a->element()->SetActive(false);
    b->element()->destroy();
    a->element()->SetActive(true);  // reactivating does not bring it back
    for (int i = 0; i < 20; ++i) engine.frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"begin", "begin"}));
    EXPECT_EQ(engine.routines().count(), 0u);
}

// A local of this type lives in the coroutine's frame, so its destructor reports when that frame
// is freed, whether the routine finished or was dropped.
struct FrameGuard {
    ~FrameGuard() { calls.push_back("frame freed"); }
};

struct GuardedWaiter : ComponentOf<GuardedWaiter> {
    Routine wait(double s) {
        FrameGuard guard;
        co_await WaitForSeconds(s);
        // Missing from calls when the routine is dropped during its wait; "frame freed" alone is
        // the sign of that.
        calls.push_back("resumed");
    }
};

TEST_F(EngineTest, RoutineEndsWhenTheSceneIsReplaced) {
    SceneManager::registerScene("RoutineOld", [](Scene& s) { s.create("Old")->add<GuardedWaiter>(); });
    SceneManager::registerScene("RoutineNew", [](Scene& s) { s.create("New")->add<Waiter>(); });
    ASSERT_TRUE(engine.loadScene("RoutineOld"));
    engine.frame();
    // Found again through the scene, since the builder keeps no pointer. It dangles once the next
    // scene has replaced this one.
    auto* old = scene().findComponent<GuardedWaiter>(true);
    ASSERT_NE(old, nullptr);
    old->StartCoroutine(old->wait(0.5));
    // Only asks for the change; the frame below carries it out at its end.
    SceneManager::LoadScene("RoutineNew");
    engine.frame();
    // The old routine's frame is gone with its scene, before it could resume.
    EXPECT_EQ(calls, (std::vector<std::string>{"frame freed"}));
    EXPECT_EQ(engine.routines().count(), 0u);
    for (int i = 0; i < 60; ++i) engine.frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"frame freed"}));

    // Routines of the new scene run as usual.
    auto* fresh = scene().findComponent<Waiter>(true);
    ASSERT_NE(fresh, nullptr);
    fresh->StartCoroutine(fresh->waitSeconds(0.1));
    for (int i = 0; i < 10; ++i) engine.frame();
    // The new routine starts in frame 62, after 1 + 1 + 60 frames, and 0.1 s is 6 frames, which
    // gives 68.
    EXPECT_EQ(calls, (std::vector<std::string>{"frame freed", "begin", "after 68"}));
}

TEST_F(EngineTest, RoutineOnInactiveElementIsNotStarted) {
    auto* e = scene().create("Root");
    auto* w = e->add<Waiter>();
    e->SetActive(false);
    // The handle 0 stands for no running routine. The body has not run even up to its first wait,
    // or "begin" would be in calls.
    EXPECT_EQ(w->StartCoroutine(w->waitSeconds(1)), 0u);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(Log::lines().back(), "Coroutine couldn't be started because the game object 'Root' is inactive!");
}

TEST_F(EngineTest, FailingRoutineIsReportedAndTheFrameGoesOn) {
    auto* w = scene().create("Root")->add<Waiter>();
    // This probe shows afterwards that updates go on once the routine has failed.
    w->element()->add<Probe>("p");
    engine.frame();
    w->StartCoroutine(w->failing());
    engine.frame();
    EXPECT_EQ(Log::lines().back(), "Routine of Waiter on 'Root' failed: boom");
    EXPECT_EQ(engine.routines().count(), 0u);
    calls.clear();
    engine.frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"update p"}));
}

struct Thrower : ComponentOf<Thrower> {
    // Left empty on purpose: using the reference in Update throws, which gives the exception the
    // test needs.
    Ref<Element> missing;
    void Update() override { missing->SetActive(false); }
};

TEST_F(EngineTest, ExceptionInUpdateIsLoggedAndOthersStillUpdate) {
    auto* root = scene().create("Root");
    // Added first, so it throws before the probe has had its update in the same frame.
    root->add<Thrower>();
    root->add<Probe>("after");
    engine.frame();
    EXPECT_EQ(Log::lines().back(), "Exception in Thrower.Update: reference to a missing or destroyed object");
    EXPECT_EQ(calls.back(), "update after");
}

TEST_F(EngineTest, DestroyReadsDeadAtOnceAndFreesAtEndOfFrame) {
    auto* root = scene().create("Root");
    auto* child = root->addChild("Child");
    // Two levels below the root, so the checks also show that destroying Child reaches what lies
    // beneath it at once.
    auto* probe = child->addChild("Grand")->add<Probe>("g");
    auto* holder = root->add<Holder>();
    holder->target = child;
    holder->probe = probe;
    engine.frame();
    child->destroy();
    // A Ref turns false as soon as its target is destroyed, without waiting for the end of the
    // frame. The raw pointers child and probe give no such sign and are not used after this point.
    EXPECT_FALSE(holder->target);
    EXPECT_FALSE(holder->probe);
    EXPECT_EQ(root->find("Child"), nullptr);
    EXPECT_EQ(root->childCount(), 0u);
    calls.clear();
    engine.frame();
    EXPECT_TRUE(calls.empty());
}

TEST_F(EngineTest, SceneLoadHappensAtTheEndOfTheFrame) {
    SceneManager::registerScene("TestA", [](Scene& s) { s.create("FromA")->add<Probe>("a"); });
    // The builder gets the number behind the prefix: "TestNum12" calls it with 12. A bare prefix,
    // a trailing letter or a minus sign names no scene.
    SceneManager::registerScenePrefix("TestNum", [](Scene& s, int n) { s.create("Num" + std::to_string(n)); });
    ASSERT_TRUE(engine.loadScene("TestA"));
    engine.frame();
    auto* old = scene().find("FromA");
    // The raw pointer dangles after the change of scene, so the check goes through a Ref.
    Ref<Element> oldRef = old;
    SceneManager::LoadScene("TestNum12");
    EXPECT_TRUE(oldRef);  // still there until the frame ends
    engine.frame();
    EXPECT_FALSE(oldRef);
    EXPECT_EQ(scene().name(), "TestNum12");
    EXPECT_NE(scene().find("Num12"), nullptr);
    EXPECT_FALSE(SceneManager::exists("TestNum"));
    EXPECT_FALSE(SceneManager::exists("TestNum1x"));
    EXPECT_FALSE(SceneManager::exists("TestNum-1"));
    // An unknown name is reported by the request itself, without a frame in between.
    SceneManager::LoadScene("Nowhere");
    EXPECT_EQ(Log::lines().back().rfind("Scene 'Nowhere' couldn't be loaded", 0), 0u);
}

// Holds a picture for as long as its element lives, as a page or a step picture does.
struct PictureHolder : ComponentOf<PictureHolder> {
    std::shared_ptr<Texture> picture;
};

TEST_F(EngineTest, ALoadedSceneLetsGoOfWhatOnlyTheSceneBeforeUsed) {
    auto memory = std::make_shared<MemoryProvider>();
    memory->addTexture("pages/1.png", 800, 600);
    memory->addTexture("pages/2.png", 800, 600);
    Resources::setProvider(memory);
    SceneManager::registerScene("TestBook", [](Scene& s) {
        // The component becomes the picture's only owner besides the cache, so the picture's use
        // ends with the scene.
        s.create("Page")->add<PictureHolder>()->picture = Resources::LoadTexture("pages/1");
    });
    SceneManager::registerScene("TestMenu", [](Scene& s) { s.create("Menu"); });
    ASSERT_TRUE(engine.loadScene("TestBook"));
    engine.frame();
    // This strong reference must last past the load; without it the second picture would be unused
    // too and the two checks below could not differ.
    auto kept = Resources::LoadTexture("pages/2");  // still used outside the scene
    ASSERT_TRUE(Resources::isCached(Resources::Kind::Texture, "pages/1"));

    SceneManager::LoadScene("TestMenu");
    engine.frame();
    EXPECT_FALSE(Resources::isCached(Resources::Kind::Texture, "pages/1")) << "held by the book scene only";
    EXPECT_TRUE(Resources::isCached(Resources::Kind::Texture, "pages/2"));
    // The provider is global and would otherwise stay set for later tests.
    Resources::setProvider(nullptr);
}

TEST(SceneManagerTest, NumberedNamesAreDecimalWithoutLeadingZeros) {
    SceneManager::registerScenePrefix("Numbered", [](Scene&, int n) { calls.push_back(std::to_string(n)); });
    struct Case {
        const char* name;
        int number;  // -1: no such scene
    };
    // A leading zero is refused so that one scene has one name, while "0" itself is accepted. The
    // greatest number accepted is 1000000000; one more is refused. Signs, spaces and a different
    // case of the prefix do not match.
    const Case cases[] = {
        {"Numbered0", 0},   {"Numbered7", 7},   {"Numbered10", 10},   {"Numbered1000000000", 1000000000},
        {"Numbered00", -1}, {"Numbered01", -1}, {"Numbered007", -1},  {"Numbered1000000001", -1},
        {"Numbered", -1},   {"Numbered+1", -1}, {"Numbered 1", -1},   {"numbered1", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        Scene s(c.name);
        EXPECT_EQ(SceneManager::exists(c.name), c.number >= 0);
        // build must agree with exists: it runs the builder for exactly the names that exist
        // accepts, and leaves calls empty for the rest.
        EXPECT_EQ(SceneManager::build(c.name, s), c.number >= 0);
        EXPECT_EQ(calls, c.number >= 0 ? std::vector<std::string>{std::to_string(c.number)} : std::vector<std::string>{});
    }
}

TEST(EventTest, RemoveAllListenersKeepsPersistentOnes) {
    Event<int> ev;
    std::vector<std::string> got;
    ev.AddPersistentListener([&](int v) { got.push_back("p" + std::to_string(v)); });
    ev.AddListener([&](int v) { got.push_back("r" + std::to_string(v)); });
    // Both kinds are called before the removal, so the missing "r2" later is due to
    // RemoveAllListeners.
    ev.Invoke(1);
    ev.RemoveAllListeners();
    ev.Invoke(2);
    EXPECT_EQ(got, (std::vector<std::string>{"p1", "r1", "p2"}));
    EXPECT_EQ(ev.listenerCount(), 1u);
}

TEST(EventTest, ListenerAddedDuringInvokeRunsNextTime) {
    Event<> ev;
    int n = 0;
    ev.AddListener([&] {
        ++n;
        // Added in the middle of a call, so it must wait for the next Invoke. The second call
        // gives 1 + 1 + 10 = 12; the listener added in that call would make it 22 if it ran at
        // once.
        ev.AddListener([&] { n += 10; });
    });
    ev.Invoke();
    EXPECT_EQ(n, 1);
    ev.Invoke();
    EXPECT_EQ(n, 12);
}

TEST(EventTest, ACopyKeepsOnlyThePersistentListenersAndAMoveKeepsAll) {
    std::vector<std::string> got;
    Event<int> original;
    original.AddPersistentListener([&](int v) { got.push_back("p" + std::to_string(v)); });
    original.AddListener([&](int v) { got.push_back("r" + std::to_string(v)); });

    // A copy takes over what was set up as part of the object, not what was added to the original
    // while running.
    Event<int> copied(original);
    copied.Invoke(1);
    EXPECT_EQ(got, (std::vector<std::string>{"p1"}));
    EXPECT_EQ(copied.listenerCount(), 1u);

    // Assignment replaces every listener of the target, its run-time ones included.
    Event<int> assigned;
    assigned.AddListener([&](int v) { got.push_back("a" + std::to_string(v)); });
    assigned = original;
    got.clear();
    assigned.Invoke(2);
    EXPECT_EQ(got, (std::vector<std::string>{"p2"}));

    // The original keeps both.
    got.clear();
    original.Invoke(3);
    EXPECT_EQ(got, (std::vector<std::string>{"p3", "r3"}));

    // A move hands over both kinds; the original is not used after it.
    Event<int> moved(std::move(original));
    got.clear();
    moved.Invoke(4);
    EXPECT_EQ(got, (std::vector<std::string>{"p4", "r4"}));
}

TEST_F(EngineTest, AClonedButtonCallsOnlyThePersistentListenersOfTheOriginal) {
    auto* root = scene().create("Root");
    auto* tpl = root->addChild("Template");
    auto* original = tpl->add<Button>();
    original->onClick.AddPersistentListener([] { calls.push_back("persistent"); });
    original->onClick.AddListener([] { calls.push_back("run-time of the original"); });
    // Cloning the element follows the same rule as copying an event: the persistent listener comes
    // along, the run-time one stays behind.
    auto* copy = tpl->clone(root)->get<Button>();
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, original);
    copy->onClick.AddListener([] { calls.push_back("run-time of the copy"); });
    copy->onClick.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"persistent", "run-time of the copy"}));
    calls.clear();
    original->onClick.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"persistent", "run-time of the original"}));
}

}  // namespace

namespace {
// Records, at every drawing, the scene drawn and whether its "Sign" element was shown.
class DrawingBackend : public HeadlessBackend {
public:
    // Points at a list owned by the test. It must be set before the first drawing and outlive the
    // backend.
    std::vector<std::string>* drawn = nullptr;
    void render(const Scene& s) override {
        // Searches hidden elements too, so a sign that exists but is not shown is told apart by
        // its active state. A scene without one gives null.
        Element* sign = s.find("Sign", true);
        drawn->push_back(s.name() + (sign && sign->activeInHierarchy() ? " with sign" : ""));
    }
};

// Shows its loading sign and asks for the next scene in the same update, as a menu does.
struct Loader : ComponentOf<Loader> {
    Ref<Element> sign;
    bool go = false;
    void Update() override {
        if (!go) return;
        // Cleared first, so the scene is asked for just once.
        go = false;
        sign->SetActive(true);
        SceneManager::LoadScene("TestNext");
    }
};
}  // namespace

TEST(EngineDrawingTest, ALoadingSignShownInAFrameIsDrawnBeforeTheLoadIsCarriedOut) {
    // Declared before the engine, so it is destroyed after the backend that writes to it.
    std::vector<std::string> drawn;
    auto backend = std::make_unique<DrawingBackend>();
    backend->drawn = &drawn;
    Engine engine(std::move(backend));
    SceneManager::registerScene("TestMenu", [](Scene& s) {
        Element* root = s.create("Menu");
        Element* sign = root->addChild("Sign");
        sign->SetActive(false);
        root->add<Loader>()->sign = sign;
    });
    SceneManager::registerScene("TestNext", [](Scene& s) { s.create("Next"); });
    ASSERT_TRUE(engine.loadScene("TestMenu"));
    engine.frame();
    // Set between two frames, so the first drawing shows the menu without its sign and the second
    // shows it with the sign, before the load takes effect.
    engine.scene().findComponent<Loader>()->go = true;
    engine.frame();
    // The load is carried out in that frame all the same: the next frame runs the new scene.
    EXPECT_EQ(engine.scene().name(), "TestNext");
    engine.frame();
    EXPECT_EQ(drawn, (std::vector<std::string>{"TestMenu", "TestMenu with sign", "TestNext"}));
}
