#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/Text.h"
#include "UiFixture.h"

using namespace cb;
using namespace cb::uitest;

namespace {

using PointerTest = UiFixture;

enum class Label { None, Child, SiblingOver };

struct ButtonCase {
    const char* name;
    Color imageColor;  // alpha 0: fully transparent
    Label label;       // a text label covering the whole button
    bool labelRaycast;
    int expectedClicks;
    friend void PrintTo(const ButtonCase& c, std::ostream* os) { *os << c.name; }
};

class ButtonHitTest : public UiFixture, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ButtonHitTest, ClickReachesTheButtonThroughWhatCoversIt) {
    const auto& p = GetParam();
    auto* img = imageBox(root, "Button", {300, 300}, {200, 80});
    img->color = p.imageColor;
    auto* button = img->element()->add<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    if (p.label != Label::None) {
        Element* label = p.label == Label::Child ? img->element()->addChild("Label")
                                                 : box(root, "Label", {300, 300}, {200, 80});
        if (p.label == Label::Child) label->stretch();
        auto* t = label->add<Text>();
        t->text = "OK";
        t->raycastTarget = p.labelRaycast;
    }
    click({300, 300});
    EXPECT_EQ(clicks, p.expectedClicks);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonHitTest,
    ::testing::Values(ButtonCase{"TransparentImage", Color(1, 1, 1, 0), Label::None, false, 1},
                      ButtonCase{"LabelOnTheButton", Color::white(), Label::Child, false, 1},
                      ButtonCase{"RaycastLabelOnTheButton", Color::white(), Label::Child, true, 1},
                      ButtonCase{"LabelDrawnOverTheButton", Color::white(), Label::SiblingOver, false, 1},
                      ButtonCase{"RaycastLabelDrawnOverTheButton", Color::white(), Label::SiblingOver, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PointerTest, ALabelAloneIsHitOnlyWithRaycastTargetOn) {
    auto* e = box(root, "TextButton", {300, 300}, {200, 80});
    auto* label = e->add<Text>();
    auto* button = e->add<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    EXPECT_FALSE(label->raycastTarget);
    click({300, 300});
    EXPECT_EQ(clicks, 0);
    label->raycastTarget = true;
    click({300, 300});
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerTest, TopmostIsTheOneDrawnLast) {
    auto* a = imageBox(root, "A", {300, 300}, {200, 200})->element();
    auto* b = imageBox(root, "B", {350, 300}, {200, 200})->element();
    auto* child = imageBox(a, "AChild", {100, 100}, {20, 20})->element();  // A's centre
    EXPECT_EQ(EventSystem::raycast(scene(), {350, 300}), b);  // later sibling over earlier
    EXPECT_EQ(EventSystem::raycast(scene(), {220, 300}), a);  // only A there
    b->setAsFirstSibling();
    EXPECT_EQ(EventSystem::raycast(scene(), {350, 300}), a);
    EXPECT_EQ(EventSystem::raycast(scene(), {300, 300}), child);  // children over their parent
    // A later root draws over everything in earlier ones.
    auto* overlay = scene().create("Overlay");
    overlay->add<Image>();
    EXPECT_EQ(EventSystem::raycast(scene(), {300, 300}), overlay);
    overlay->SetActive(false);
    EXPECT_EQ(EventSystem::raycast(scene(), {300, 300}), child);
}

TEST_F(PointerTest, OnlyWhereDrawn) {
    auto* rotated = imageBox(root, "Rotated", {300, 300}, {200, 20})->element();
    rotated->rotationDegrees = 90;
    EXPECT_EQ(EventSystem::raycast(scene(), {300, 380}), rotated);  // along the turned long side
    EXPECT_EQ(EventSystem::raycast(scene(), {380, 300}), nullptr);  // where it was before turning
    rotated->localScale = {0, 0, 1};
    EXPECT_EQ(EventSystem::raycast(scene(), {300, 300}), nullptr);
    // Outside a clipping viewport its content takes no pointer.
    auto* view = box(root, "Viewport", {800, 300}, {100, 100});
    view->add<RectMask2D>();
    auto* wide = imageBox(view, "Wide", {50, 50}, {400, 100})->element();
    EXPECT_EQ(EventSystem::raycast(scene(), {800, 300}), wide);
    EXPECT_EQ(EventSystem::raycast(scene(), {950, 300}), nullptr);
    view->get<RectMask2D>()->enabled = false;
    EXPECT_EQ(EventSystem::raycast(scene(), {950, 300}), wide);
}

TEST_F(PointerTest, EnterAndExitAcrossChildAndParent) {
    auto* parent = imageBox(root, "Parent", {300, 300}, {200, 200})->element();
    auto* child = imageBox(parent, "Child", {100, 100}, {50, 50})->element();
    record(parent, {"enter", "exit"});
    record(child, {"enter", "exit"});
    moveTo({800, 800});
    EXPECT_TRUE(takeEvents().empty());
    moveTo({220, 300});
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"enter Parent"}));
    moveTo({300, 300});
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"enter Child"}));
    EXPECT_TRUE(EventSystem::current()->isHovered(parent));
    moveTo({220, 300});
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"exit Child"}));
    // Straight from outside onto the child: both join, deepest first; both leave.
    moveTo({800, 800});
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"exit Parent"}));
    moveTo({300, 300});
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"enter Child", "enter Parent"}));
    moveTo({800, 800});
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"exit Child", "exit Parent"}));
}

// Hides or destroys its target in Update, after the frame's pointer step.
struct Hider : ComponentOf<Hider> {
    Ref<Element> target;
    bool destroyTarget = false;
    bool armed = false;
    void Update() override {
        if (!armed || !target) return;
        armed = false;
        if (destroyTarget)
            target->destroy();
        else
            target->SetActive(false);
    }
};

TEST_F(PointerTest, ExitInTheFrameTheHoveredElementIsHiddenOrDestroyed) {
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "hidden");
        auto* img = imageBox(root, "Hovered", {300, 300}, {100, 100});
        // Kept as a plain address: once destroyed, img is freed and must not be read.
        Element* hovered = img->element();
        auto* button = hovered->add<Button>();
        record(hovered, {"exit"});
        auto* hider = root->add<Hider>();
        hider->target = hovered;
        hider->destroyTarget = destroy;
        moveTo({300, 300});
        frames(1);
        EXPECT_TRUE(button->isPointerInside());
        hider->armed = true;
        engine.frame();
        EXPECT_EQ(takeEvents(), (std::vector<std::string>{"exit Hovered"}));
        EXPECT_FALSE(EventSystem::current()->isHovered(hovered));
        if (!destroy) {
            EXPECT_FALSE(button->isPointerInside());
            hovered->destroy();
        }
        hider->destroy();
        moveTo({800, 800});
        frames(1);
        EXPECT_TRUE(takeEvents().empty());
    }
}

// The fixture has installed them once already; a second install adds nothing, so a click
// is still handled once.
TEST_F(PointerTest, InstallingTheUiSystemsTwiceAddsOneOfEach) {
    installUiSystems(engine);
    EXPECT_EQ(engine.systemCount<EventSystem>(), 1u);
    EXPECT_EQ(engine.systemCount<UiSystem>(), 1u);
    auto* button = imageBox(root, "Button", {300, 300}, {200, 80})->element()->add<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    click({300, 300});
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerTest, ReleaseOffTheButtonDoesNotClick) {
    auto* img = imageBox(root, "Button", {300, 300}, {200, 80});
    auto* button = img->element()->add<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    press({300, 300});
    EXPECT_EQ(button->currentSelectionState(), SelectionState::Pressed);
    moveTo({300, 500});
    // Held: still pressed though the pointer left it.
    EXPECT_EQ(button->currentSelectionState(), SelectionState::Pressed);
    release();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(button->currentSelectionState(), SelectionState::Normal);
    // Off and back on before the release still clicks: the release is over it.
    press({300, 300});
    moveTo({300, 500});
    moveTo({310, 300});
    release();
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerTest, PressOnADisabledButtonIsTakenAndDoesNothing) {
    auto* panel = imageBox(root, "Panel", {300, 300}, {400, 400})->element();
    record(panel, {"down", "up", "click"});
    auto* img = imageBox(panel, "Button", {200, 200}, {200, 80});
    auto* button = img->element()->add<Button>();
    button->interactable = false;
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    click({300, 300});
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(takeEvents().empty());  // the panel behind it gets nothing
    EXPECT_EQ(button->currentSelectionState(), SelectionState::Disabled);
    EXPECT_EQ(img->tint(), button->colors.disabledColor);
    button->Press();
    EXPECT_EQ(clicks, 0);
    // Next to the button the panel takes the press.
    click({150, 150});
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"down Panel", "up Panel", "click Panel"}));
}

TEST_F(PointerTest, EachKindGoesToTheNearestListenerOfThatKind) {
    auto* outer = imageBox(root, "Outer", {300, 300}, {400, 400})->element();
    auto* inner = imageBox(outer, "Inner", {200, 200}, {200, 200})->element();
    imageBox(inner, "Leaf", {100, 100}, {50, 50});
    record(outer, {"click", "end"});
    record(inner, {"down", "up"});
    // Inner takes the press; the click goes to Outer, the nearest click listener, as the
    // release resolves to it too: which element took the press does not decide the click.
    click({300, 300});
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"down Inner", "up Inner", "click Outer"}));
    // The drag's end goes to Outer, the nearest end listener; the drag takes over Inner's
    // press and no click follows.
    press({300, 300});
    moveTo({300, 330});
    release();
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"down Inner", "up Inner", "end Outer"}));
}

// Outer (100..500) holds Inner (200..400), which holds Leaf (275..325), each an image with
// the listeners of its case; the gesture starts on Leaf.
enum class Gesture { Click, ReleaseOnInner, DragAndBack };

struct ListenerCase {
    const char* name;
    std::vector<const char*> outer, inner, leaf;
    Gesture gesture;
    std::vector<std::string> expected;
    friend void PrintTo(const ListenerCase& c, std::ostream* os) { *os << c.name; }
};

class ListenerKindTest : public UiFixture, public ::testing::WithParamInterface<ListenerCase> {};

TEST_P(ListenerKindTest, EachKindReachesItsNearestListener) {
    const auto& c = GetParam();
    auto* outer = imageBox(root, "Outer", {300, 300}, {400, 400})->element();
    auto* inner = imageBox(outer, "Inner", {200, 200}, {200, 200})->element();
    auto* leaf = imageBox(inner, "Leaf", {100, 100}, {50, 50})->element();
    record(outer, c.outer);
    record(inner, c.inner);
    record(leaf, c.leaf);
    press({300, 300});
    if (c.gesture == Gesture::ReleaseOnInner) moveTo({220, 220});
    if (c.gesture == Gesture::DragAndBack) {
        moveTo({300, 330});
        moveTo({300, 300});
    }
    release();
    EXPECT_EQ(takeEvents(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListenerKindTest,
    ::testing::Values(
        // A click listener on the hit, below the press listener (an icon's listener in a button).
        ListenerCase{"ClickBelowThePress", {}, {"down", "up"}, {"click"}, Gesture::Click,
                     {"down Inner", "up Inner", "click Leaf"}},
        ListenerCase{"ClickWithoutAPressListener", {}, {"click"}, {}, Gesture::Click, {"click Inner"}},
        // The release resolves to Outer's listener, not Leaf's: no click.
        ListenerCase{"ReleasedOverAnotherClickListener", {"click"}, {}, {"click"}, Gesture::ReleaseOnInner, {}},
        ListenerCase{"ReleasedOffTheHitOverTheSameListener", {}, {"click"}, {}, Gesture::ReleaseOnInner,
                     {"click Inner"}},
        // A parent listening for the drag's begin and end above a child that listens for the drag.
        ListenerCase{"BeginAndEndAboveTheDrag", {"begin", "end"}, {"drag"}, {}, Gesture::DragAndBack,
                     {"begin Outer", "drag Inner", "drag Inner", "end Outer"}},
        ListenerCase{"EachDragKindOnItsOwnElement", {"end"}, {"begin"}, {"drag"}, Gesture::DragAndBack,
                     {"begin Inner", "drag Leaf", "drag Leaf", "end Outer"}},
        // A drag that began is no click, even back over the listener that takes both.
        ListenerCase{"ADragIsNoClick", {}, {"click", "drag"}, {}, Gesture::DragAndBack,
                     {"drag Inner", "drag Inner"}},
        // With nothing listening for a drag, moving while held still clicks.
        ListenerCase{"MovingWithoutADragListenerStillClicks", {}, {"click"}, {}, Gesture::DragAndBack,
                     {"click Inner"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PointerTest, AClickListenerOnTheIconOfAButtonGetsTheClick) {
    auto* img = imageBox(root, "Button", {300, 300}, {200, 80});
    auto* button = img->element()->add<Button>();
    int buttonClicks = 0;
    button->onClick.AddListener([&] { ++buttonClicks; });
    auto* icon = imageBox(img->element(), "Icon", {40, 40}, {40, 40})->element();  // the button's left part
    record(icon, {"click"});
    press({240, 300});
    // The button takes the press and shows it.
    EXPECT_EQ(button->currentSelectionState(), SelectionState::Pressed);
    release();
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"click Icon"}));
    EXPECT_EQ(buttonClicks, 0);
    // Beside the icon it is an ordinary button.
    click({350, 300});
    EXPECT_TRUE(takeEvents().empty());
    EXPECT_EQ(buttonClicks, 1);
}

TEST_F(PointerTest, DragBeginsPastTheThresholdAndItsEndReachesTheScrollView) {
    auto* view = imageBox(root, "ScrollView", {400, 400}, {400, 400})->element();
    record(view, {"begin", "end"});
    auto* img = imageBox(view, "Button", {200, 200}, {200, 80});
    auto* button = img->element()->add<Button>();
    record(img->element(), {"up"});
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });

    press({400, 400});
    moveTo({400, 409});  // 9 reference pixels: no drag yet
    EXPECT_TRUE(takeEvents().empty());
    EXPECT_FALSE(EventSystem::current()->pointerData().dragging);
    EXPECT_EQ(button->currentSelectionState(), SelectionState::Pressed);
    moveTo({400, 410});  // 10: the drag begins and releases the button's press
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"begin ScrollView", "up Button"}));
    EXPECT_TRUE(EventSystem::current()->pointerData().dragging);
    moveTo({400, 400});  // back over the button
    release();
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"end ScrollView"}));
    EXPECT_EQ(clicks, 0);

    // A press and release without moving clicks and drags nothing.
    click({400, 400});
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"up Button"}));
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerTest, WheelGoesToTheNearestScrollListener) {
    auto* panel = imageBox(root, "Panel", {300, 300}, {400, 400})->element();
    imageBox(panel, "Item", {200, 200}, {50, 50});
    auto* t = record(panel, {});
    float seen = 0;
    t->onScroll.AddListener([&](PointerEventData& e) { seen = e.scrollDelta.y; });
    wheel({300, 300}, -2);
    EXPECT_EQ(seen, -2);
    seen = 0;
    wheel({900, 300}, 3);  // over nothing
    EXPECT_EQ(seen, 0);
}

TEST_F(PointerTest, AThrowingHandlerIsLoggedAndTheFrameGoesOn) {
    auto* img = imageBox(root, "Button", {300, 300}, {200, 80});
    auto* button = img->element()->add<Button>();
    int clicks = 0;
    button->onClick.AddListener([] { throw std::runtime_error("broken listener"); });
    button->onClick.AddListener([&] { ++clicks; });
    click({300, 300});
    EXPECT_EQ(clicks, 0);  // the event stops at the throwing listener
    ASSERT_EQ(Log::count(), 1u);
    EXPECT_EQ(Log::line(0), "Exception in Button.OnPointerClick: broken listener");
    click({300, 300});
    EXPECT_EQ(Log::count(), 2u);
}

}  // namespace
