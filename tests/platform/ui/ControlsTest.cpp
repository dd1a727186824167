#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "UiFixture.h"

using namespace cb;
using namespace cb::uitest;

namespace {

using ControlsTest = UiFixture;

// Each control driven through the same steps: a change, the same value again, a quiet set,
// and a value that clamps to the current one.
struct ValueCase {
    const char* name;
    std::function<void(Element&, std::vector<std::string>&)> make;
    std::function<void(Element&, int step)> act;  // step 0 change, 1 again, 2 quiet, 3 clamped
    std::vector<std::string> expected;
};

template <class T>
T& the(Element& e) {
    return *e.get<T>();
}

const ValueCase valueCases[] = {
    {"Slider",
     [](Element& e, auto& log) {
         auto* s = e.add<Slider>();
         s->setMaxValue(10);
         s->onValueChanged.AddListener([&log](float v) { log.push_back(std::to_string(int(v))); });
     },
     [](Element& e, int step) {
         auto& s = the<Slider>(e);
         if (step == 0) s.setValue(4);
         if (step == 1) s.setValue(4);
         if (step == 2) s.SetValueWithoutNotify(10);
         if (step == 3) s.setValue(25);  // clamps to 10, the current value
     },
     {"4"}},
    {"Scrollbar",
     [](Element& e, auto& log) {
         e.add<Scrollbar>()->onValueChanged.AddListener([&log](float v) { log.push_back(std::to_string(v)); });
     },
     [](Element& e, int step) {
         auto& s = the<Scrollbar>(e);
         if (step == 0) s.setValue(0.5f);
         if (step == 1) s.setValue(0.5f);
         if (step == 2) s.SetValueWithoutNotify(1);
         if (step == 3) s.setValue(7);
     },
     {"0.500000"}},
    {"Toggle",
     [](Element& e, auto& log) {
         e.add<Toggle>()->onValueChanged.AddListener([&log](bool on) { log.push_back(on ? "on" : "off"); });
     },
     [](Element& e, int step) {
         auto& t = the<Toggle>(e);
         if (step == 0) t.setIsOn(false);
         if (step == 1) t.setIsOn(false);
         if (step == 2) t.SetIsOnWithoutNotify(true);
         if (step == 3) t.setIsOn(true);
     },
     {"off"}},
    {"InputField",
     [](Element& e, auto& log) {
         auto* f = e.add<InputField>();
         f->characterLimit = 3;
         f->onValueChanged.AddListener([&log](std::string s) { log.push_back(s); });
     },
     [](Element& e, int step) {
         auto& f = the<InputField>(e);
         if (step == 0) f.setText("abc");
         if (step == 1) f.setText("abc");
         if (step == 2) f.SetTextWithoutNotify("xyz");
         if (step == 3) f.setText("xyzzy");  // cut to the limit: xyz, unchanged
     },
     {"abc"}},
};

TEST_F(ControlsTest, ValueChangedFiresOncePerRealChangeOnly) {
    for (const auto& c : valueCases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        auto* e = box(root, c.name, {100, 100}, {100, 20});
        c.make(*e, log);
        for (int step = 0; step < 4; ++step) c.act(*e, step);
        frames(2);
        EXPECT_EQ(log, c.expected);
    }
}

TEST_F(ControlsTest, SliderClampsRoundsAndMovesItsHandleAndFill) {
    auto* e = imageBox(root, "Slider", {400, 400}, {400, 20})->element();  // x 200..600
    auto* slider = e->add<Slider>();
    auto* fillArea = e->addChild("FillArea");
    fillArea->stretch();
    auto* fill = fillArea->addChild("Fill");
    fill->stretch();
    auto* area = e->addChild("HandleSlideArea");
    area->stretch();
    auto* handle = area->addChild("Handle");
    handle->sizeDelta = {20, 0};
    handle->add<Image>();
    slider->fillRect = fill;
    slider->handleRect = handle;
    slider->targetGraphic = handle->get<Image>();
    slider->setMinValue(0);
    slider->setMaxValue(4);
    slider->setWholeNumbers(true);
    slider->setValue(1.4f);
    EXPECT_EQ(slider->value(), 1.f);
    EXPECT_EQ(slider->normalizedValue(), 0.25f);
    EXPECT_EQ(fill->anchorMax, Vec2(0.25f, 1));
    EXPECT_EQ(handle->anchorMin, Vec2(0.25f, 0));
    EXPECT_EQ(handle->anchorMax, Vec2(0.25f, 1));

    std::vector<float> seen;
    slider->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    record(e, {"down", "up"});
    // A press on the track jumps there; a drag moves with the pointer from the first pixel.
    press({500, 400});  // three quarters along
    EXPECT_EQ(slider->value(), 3.f);
    moveTo({505, 400});
    moveTo({300, 400});
    release();
    EXPECT_EQ(slider->value(), 1.f);
    EXPECT_EQ(seen, (std::vector<float>{3, 1}));
    // Its press and release reach other listeners on it, the drag notwithstanding.
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"down Slider", "up Slider"}));
    // Grabbing the handle off its centre does not make it jump, and the grab point stays
    // under the pointer as it drags. Whole numbers would round a jump away, so they are off.
    slider->setWholeNumbers(false);
    seen.clear();
    press({306, 400});  // handle spans 290..310; a jump would make it 1.06
    EXPECT_EQ(slider->value(), 1.f);
    EXPECT_TRUE(seen.empty());
    moveTo({316, 400});
    EXPECT_EQ(slider->value(), 1.1f);  // 10 px of the 400 px track over 0..4
    release();
    EXPECT_EQ(seen, (std::vector<float>{1.1f}));
    takeEvents();
    slider->setWholeNumbers(true);
    EXPECT_EQ(slider->value(), 1.f);

    slider->direction = Slider::Direction::RightToLeft;
    slider->updateVisuals();
    EXPECT_EQ(fill->anchorMin, Vec2(0.75f, 0));
    EXPECT_EQ(fill->anchorMax, Vec2(1, 1));
    slider->interactable = false;
    click({600, 400});
    EXPECT_EQ(slider->value(), 1.f);
}

TEST_F(ControlsTest, ScrollbarStepsAndHandleSize) {
    auto* e = box(root, "Bar", {400, 400}, {400, 20});
    auto* bar = e->add<Scrollbar>();
    auto* handle = e->addChild("Handle");
    bar->handleRect = handle;
    bar->setSize(0.25f);
    bar->setNumberOfSteps(5);
    bar->setValue(0.3f);
    EXPECT_EQ(bar->value(), 0.25f);
    EXPECT_EQ(handle->anchorMin.x, 0.25f * 0.75f);
    EXPECT_EQ(handle->anchorMax.x, 0.25f * 0.75f + 0.25f);
    bar->direction = Scrollbar::Direction::RightToLeft;
    bar->updateVisuals();
    EXPECT_EQ(handle->anchorMax.x, 1 - 0.25f * 0.75f);
}

TEST_F(ControlsTest, ToggleClickFlipsAndShowsItsGraphic) {
    auto* e = imageBox(root, "Toggle", {300, 300}, {40, 40})->element();
    auto* toggle = e->add<Toggle>();
    auto* check = imageBox(e, "Checkmark", {20, 20}, {30, 30});
    toggle->graphic = check;
    std::vector<bool> seen;
    toggle->onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
    frames(1);
    EXPECT_EQ(check->alpha(), 1.f);
    click({300, 300});  // the check mark is not a control: the click reaches the toggle
    EXPECT_FALSE(toggle->isOn());
    frames(10);  // fades out over 0.1 s
    EXPECT_EQ(check->alpha(), 0.f);
    toggle->interactable = false;
    click({300, 300});
    EXPECT_EQ(seen, (std::vector<bool>{false}));
}

TEST_F(ControlsTest, InputFieldFocusTypingAndItsLabel) {
    auto* e = imageBox(root, "InputField", {300, 300}, {300, 40})->element();
    auto* field = e->add<InputField>();
    auto* label = box(e, "Text", {150, 20}, {280, 30})->add<Text>();
    auto* hint = box(e, "Placeholder", {150, 20}, {280, 30})->add<Text>();
    field->textComponent = label;
    field->placeholder = hint;
    std::vector<std::string> changes, ends;
    field->onValueChanged.AddListener([&](std::string s) { changes.push_back(s); });
    field->onEndEdit.AddListener([&](std::string s) { ends.push_back(s); });
    field->setText("12");
    EXPECT_EQ(label->text, "12");  // at once, not only at the next layout
    EXPECT_FALSE(hint->enabled);

    click({300, 300});
    EXPECT_TRUE(field->isFocused());
    EXPECT_EQ(EventSystem::current()->focusedInputField(), field);
    field->contentType = InputField::ContentType::IntegerNumber;
    field->appendText("3a4\n");
    EXPECT_EQ(field->text(), "1234");
    field->contentType = InputField::ContentType::Standard;
    field->backspace();
    field->appendText("é");
    EXPECT_EQ(label->text, "123é");
    field->backspace();
    EXPECT_EQ(field->text(), "123");
    // Someone writing the label directly is overruled by the field.
    label->text = "stale";
    frames(1);
    EXPECT_EQ(label->text, "123");

    click({900, 600});  // elsewhere: editing ends
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(changes, (std::vector<std::string>{"12", "1234", "123", "123é", "123"}));
    EXPECT_EQ(ends, (std::vector<std::string>{"123"}));
    field->appendText("9");  // not focused, but a backend call still types
    click({300, 300});
    field->submit();
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"123", "1239"}));
    field->setText("");
    EXPECT_TRUE(hint->enabled);
}

TEST_F(ControlsTest, ButtonColourStatesFadeOnTheTargetGraphic) {
    auto* img = imageBox(root, "Button", {300, 300}, {200, 80});
    img->color = Color(0.5f, 0.5f, 1, 1);
    auto* button = img->element()->add<Button>();
    button->colors.normalColor = Color(1, 1, 1, 1);
    button->colors.highlightedColor = Color(1, 0, 0, 1);
    button->colors.pressedColor = Color(0, 1, 0, 1);
    button->colors.disabledColor = Color(0, 0, 1, 0.5f);
    button->colors.fadeDuration = 0.1f;
    moveTo({900, 600});
    EXPECT_EQ(button->currentSelectionState(), SelectionState::Normal);
    EXPECT_EQ(img->tint(), Color::white());  // the first state shows at once

    moveTo({300, 300});
    EXPECT_EQ(button->currentSelectionState(), SelectionState::Highlighted);
    EXPECT_TRUE(img->isFadingColor());
    frames(2);  // 3 of the 6 frames of the fade
    EXPECT_NEAR(img->tint().g, 0.5f, 1e-4f);
    frames(3);
    EXPECT_EQ(img->tint(), button->colors.highlightedColor);
    EXPECT_EQ(img->renderColor(), Color(0.5f, 0, 0, 1));  // colour x tint
    EXPECT_EQ(img->color, Color(0.5f, 0.5f, 1, 1));       // the colour itself is left alone

    press({300, 300});
    frames(6);
    EXPECT_EQ(button->currentSelectionState(), SelectionState::Pressed);
    EXPECT_EQ(img->tint(), button->colors.pressedColor);
    release();
    button->interactable = false;
    // Fades run in unscaled time, so a paused game still shows them.
    Time::setTimeScale(0);
    frames(6);
    Time::setTimeScale(1);
    EXPECT_EQ(button->currentSelectionState(), SelectionState::Disabled);
    EXPECT_EQ(img->tint(), button->colors.disabledColor);
    EXPECT_EQ(img->renderColor().a, 0.5f);

    // Hidden: the tint goes; shown again: the state shows at once.
    img->element()->SetActive(false);
    EXPECT_EQ(img->tint(), Color::white());
    img->element()->SetActive(true);
    engine.frame();
    EXPECT_EQ(img->tint(), button->colors.disabledColor);
}

}  // namespace
