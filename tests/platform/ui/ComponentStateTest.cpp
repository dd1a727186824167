/*
 * Pins down the JSON that UI components write about themselves, and checks that cloning an element
 * keeps references inside the copy. A table pairs a function that sets up a component with the
 * exact text it must write; scrollbar, input field and scroll view are checked field by field
 * instead. The tests run no frames of their own, so what they read is the state the setters leave
 * behind at once.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/AspectRatioFitter.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Outline.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "UiFixture.h"

using namespace cb;
using namespace cb::uitest;

namespace {

using ComponentStateTest = UiFixture;

// Compares as text, so the order of the keys and the way numbers are printed are part of what the
// table checks. Adding, renaming or reordering a written field means updating the expected
// strings.
std::string stateOf(const Component& c) {
    Json j = Json::object();
    c.writeState(j);
    return j.dump();
}

TEST_F(ComponentStateTest, EachComponentWritesItsFields) {
    // 4 x 2 pixels at four bytes each need the 32 bytes. The path given here is what the sprite
    // and texture fields are expected to show.
    auto texture = std::make_shared<Texture>(4, 2, std::vector<uint8_t>(32), "pictures/cover");
    struct Case {
        const char* name;
        // Adds the component to the given element and returns it as its base type. Some of these
        // functions capture the local texture by reference, so they must run before the test body
        // ends.
        std::function<Component*(Element&)> make;
        std::string expected;
    };
    const Case cases[] = {
        {"Text",
         [](Element& e) {
             auto* t = e.add<Text>();
             t->text = "Hello";
             t->fontSize = 18;
             t->color = Color(1, 0, 0, 1);
             t->alignment = TextAnchor::MiddleCenter;
             return t;
         },
         R"({"text":"Hello","fontSize":18,"color":[1,0,0,1],"alpha":1,"tint":[1,1,1,1],"raycastTarget":false,)"
         R"("alignment":"MiddleCenter","fontStyle":"Normal","horizontalOverflow":"Wrap"})"},
        {"Image",
         [&](Element& e) {
             auto* i = e.add<Image>();
             i->sprite = std::make_shared<Sprite>(texture, "pictures/cover");
             // Opacity is kept apart from the colour: alpha reads 0.25 while the fourth part of
             // color stays 1.
             i->setAlpha(0.25f);
             return i;
         },
         R"({"color":[1,1,1,1],"alpha":0.25,"tint":[1,1,1,1],"raycastTarget":true,"sprite":"pictures/cover",)"
         R"("preserveAspect":false})"},
        {"ImageWithoutSprite", [](Element& e) { return e.add<Image>(); },
         R"({"color":[1,1,1,1],"alpha":1,"tint":[1,1,1,1],"raycastTarget":true,"sprite":null,"preserveAspect":false})"},
        {"RawImage",
         [&](Element& e) {
             auto* r = e.add<RawImage>();
             r->texture = texture;
             return r;
         },
         R"({"color":[1,1,1,1],"alpha":1,"tint":[1,1,1,1],"raycastTarget":true,"texture":"pictures/cover",)"
         R"("uvRect":[0,0,1,1]})"},
        {"Button",
         [](Element& e) {
             auto* b = e.add<Button>();
             // The written state turns to "disabled" straight away, with no frame needed to notice
             // the flag. Fractions are written with at most six decimals, so the fade duration
             // reads 0.1 and not the longer value a float really holds.
             b->interactable = false;
             return b;
         },
         R"({"interactable":false,"colors":{"normal":[1,1,1,1],"highlighted":[0.960784,0.960784,0.960784,1],)"
         R"("pressed":[0.784314,0.784314,0.784314,1],"selected":[0.960784,0.960784,0.960784,1],)"
         R"("disabled":[0.784314,0.784314,0.784314,0.501961],"colorMultiplier":1,"fadeDuration":0.1},)"
         R"("state":"disabled"})"},
        {"Toggle",
         [](Element& e) {
             auto* t = e.add<Toggle>();
             // A toggle starts on, so this is a real change, made without telling listeners.
             // Transition None is not written out itself, and the colours and state still appear
             // as usual.
             t->SetIsOnWithoutNotify(false);
             t->transition = Selectable::Transition::None;
             return t;
         },
         R"({"isOn":false,"interactable":true,"colors":{"normal":[1,1,1,1],"highlighted":[0.960784,0.960784,0.960784,1],)"
         R"("pressed":[0.784314,0.784314,0.784314,1],"selected":[0.960784,0.960784,0.960784,1],)"
         R"("disabled":[0.784314,0.784314,0.784314,0.501961],"colorMultiplier":1,"fadeDuration":0.1},)"
         R"("state":"normal"})"},
        {"Slider",
         [](Element& e) {
             auto* s = e.add<Slider>();
             // The range comes before the value because setValue clamps to it; 2.5 has to lie
             // within 0..10 to be kept.
             s->setMaxValue(10);
             s->setValue(2.5f);
             s->colors.fadeDuration = 0;
             return s;
         },
         R"({"value":2.5,"minValue":0,"maxValue":10,"wholeNumbers":false,"direction":"LeftToRight",)"
         R"("interactable":true,"colors":{"normal":[1,1,1,1],"highlighted":[0.960784,0.960784,0.960784,1],)"
         R"("pressed":[0.784314,0.784314,0.784314,1],"selected":[0.960784,0.960784,0.960784,1],)"
         R"("disabled":[0.784314,0.784314,0.784314,0.501961],"colorMultiplier":1,"fadeDuration":0},)"
         R"("state":"normal"})"},
        {"AspectRatioFitter",
         [](Element& e) {
             auto* f = e.add<AspectRatioFitter>();
             // Enumerations are written by name, so renaming a mode changes the output.
             f->aspectMode = AspectRatioFitter::AspectMode::EnvelopeParent;
             f->aspectRatio = 0.75f;
             return f;
         },
         R"({"aspectMode":"EnvelopeParent","aspectRatio":0.75})"},
        {"Outline", [](Element& e) { return e.add<Outline>(); },
         R"({"effectColor":[0,0,0,0.5],"effectDistance":[1,-1],"useGraphicAlpha":true})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* e = box(root, c.name, {100, 100}, {10, 10});
        // A fresh element for each case keeps one component's state out of the next. The boxes lie
        // on top of each other, which does no harm since nothing is clicked.
        EXPECT_EQ(stateOf(*c.make(*e)), c.expected);
    }
}

TEST_F(ComponentStateTest, ScrollbarInputFieldAndScrollRectState) {
    auto* barElement = box(root, "Bar", {100, 100}, {10, 10});
    auto* bar = barElement->add<Scrollbar>();
    bar->setSize(0.5f);
    bar->setValue(1);
    Json j = Json::object();
    bar->writeState(j);
    EXPECT_EQ(j.find("value")->num(), 1);
    EXPECT_EQ(j.find("size")->num(), 0.5);

    auto* field = box(root, "Field", {100, 100}, {10, 10})->add<InputField>();
    field->setText("abc");
    Json f = Json::object();
    field->writeState(f);
    EXPECT_EQ(f.find("text")->str(), "abc");
    // Setting the text from code does not give the field focus.
    EXPECT_FALSE(f.find("isFocused")->boolean());

    auto* view = box(root, "View", {400, 400}, {200, 200});
    auto* content = view->addChild("Content");
    // The content is 600 high in a view 200 high, which leaves 400 to scroll. It is exactly as
    // wide as the view, so there is nothing to scroll sideways.
    content->place({0, 1}, {0, 0}, {200, 600}, {0, 1});
    auto* scroll = view->add<ScrollRect>();
    scroll->content = content;
    // The content is assigned first because the position is a fraction of how far it overflows the
    // view: 0.5 stands for 200 of the 400 spare pixels.
    scroll->setVerticalNormalizedPosition(0.5f);
    Json s = Json::object();
    scroll->writeState(s);
    // Horizontal comes first and is 0 as nothing overflows that way; the vertical part reads back
    // the 0.5 just set.
    EXPECT_EQ(s.find("normalizedPosition")->dump(), "[0,0.5]");
    EXPECT_EQ(s.find("movementType")->str(), "Elastic");
}

// If clone copied the references as they are, the copy would scroll the original's content and
// tint the original's image. They have to be redirected to the matching objects under the copy,
// both for a child element and for a component on the same element.
TEST_F(ComponentStateTest, CloneKeepsWiringInsideTheCopy) {
    auto* view = box(root, "View", {400, 400}, {200, 200});
    auto* content = view->addChild("Content");
    content->place({0, 1}, {0, 0}, {200, 600}, {0, 1});
    auto* scroll = view->add<ScrollRect>();
    scroll->content = content;
    auto* button = view->add<Button>();
    button->targetGraphic = view->add<Image>();
    Element* copy = view->clone(root);
    EXPECT_EQ(copy->get<ScrollRect>()->content.get(), copy->find("Content"));
    EXPECT_EQ(copy->get<Button>()->resolvedTargetGraphic(), copy->get<Image>());
}

}  // namespace
