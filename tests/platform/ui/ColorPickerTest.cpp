/*
 * Drives a colour picker through typed hex codes, RGB sliders, a preset button, a hue strip and an
 * HSV field, and checks that the preview, the hex text and the sliders follow. The fixture builds
 * the controls by hand, wires them to the picker and runs one frame before a test body starts.
 * Steps within a test build on one another, because the colour one input leaves is the starting
 * point for the next.
 */
#include "platform/ui/ColorPicker.h"

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace cb::uitest {
namespace {

class ColorPickerTest : public UiFixture {
protected:
    // Boxes are given by centre and size, and no two controls overlap, so a click at a control's
    // centre can reach that control alone. The frame at the end comes after the wiring, so the
    // picker meets its first frame with its controls in place.
    ColorPickerTest() {
        Element* e = root->addChild("Picker");
        e->stretch();
        picker = e->add<ColorPicker>();
        preview = imageBox(e, "Preview", {100, 800}, {60, 60});
        picker->preview = preview;
        Element* field = box(e, "Hex", {300, 800}, {200, 50});
        field->add<Image>();
        hex = field->add<InputField>();
        hex->textComponent = field->addChild("Text")->add<Text>();
        picker->hexField = hex;
        hue = imageBox(e, "Hue", {720, 600}, {360, 40});
        picker->colorField = hue;
        sv = imageBox(e, "Sv", {720, 300}, {200, 200});
        picker->hsvField = sv;
        for (int i = 0; i < 3; ++i) {
            Element* s = box(e, "Slider" + std::to_string(i), {1200, 700 - 60.f * float(i)}, {200, 30});
            s->add<Image>();
            sliders[i] = s->add<Slider>();
        }
        picker->redSlider = sliders[0];
        picker->greenSlider = sliders[1];
        picker->blueSlider = sliders[2];
        Element* p = box(e, "Preset", {100, 100}, {50, 50});
        // The preset's colour is set nowhere but on this Image, so that is where the picker has to
        // take it from.
        p->add<Image>()->color = Color::rgba8(0, 128, 255);
        picker->presets.emplace_back(p->add<Button>());
        // Attached before the first frame, so a change reported during start-up would be counted
        // too.
        picker->onValueChanged.AddListener([this](Color) { ++changes; });
        frames(1);
    }
    ColorPicker* picker = nullptr;
    Image* preview = nullptr;
    Image* hue = nullptr;
    Image* sv = nullptr;
    InputField* hex = nullptr;
    Slider* sliders[3] = {};
    int changes = 0;
};

TEST_F(ColorPickerTest, TheHexFieldPaintsOnlyACompleteCode) {
    EXPECT_EQ(preview->color, Color::white());
    EXPECT_EQ(hex->text(), "FFFFFF");
    struct Case {
        const char* text;
        Color expected;  // the preview's colour after typing it
    };
    const Color red = Color::rgba8(255, 0, 0), teal = Color::rgba8(0x2A, 0x9D, 0x8F);
    // The order matters: a rejected text expects the colour of the last accepted code before it.
    const Case cases[] = {
        {"#FF0000", red},  {"#12", red},         // incomplete: left as it was
        {"2a9d8f", teal},  {"2A9D8G", teal},     // not hexadecimal
        {"", teal},        {"#2A9D8F0", teal},   // empty, too long
        {"##2A9D8", teal}, {"#000000", Color::rgba8(0, 0, 0)},
    };
    for (const Case& c : cases) {
        hex->setText(c.text);
        EXPECT_EQ(preview->color, c.expected) << c.text;
        EXPECT_EQ(picker->color(), c.expected) << c.text;
        // The field holds at most seven characters, a # and six digits. "#2A9D8F0" is cut to
        // "#2A9D8F", which is teal again, so the colour stays and no change is counted.
        EXPECT_EQ(hex->text(), std::string(c.text).substr(0, 7)) << "the field keeps what was typed";
    }
    // The sliders followed the last complete code.
    EXPECT_FLOAT_EQ(sliders[0]->value(), 0);
    // One change each for red, teal and black; the five other texts add none.
    EXPECT_EQ(changes, 3);
}

TEST_F(ColorPickerTest, SlidersPresetsAndFieldsPaintAndTheOthersFollow) {
    // The picker starts at white, so taking away green and then blue leaves pure red.
    sliders[1]->setValue(0);
    sliders[2]->setValue(0);
    EXPECT_EQ(preview->color, Color(1, 0, 0, 1));
    EXPECT_EQ(hex->text(), "FF0000");

    click({100, 100});
    EXPECT_EQ(preview->color, Color::rgba8(0, 128, 255));
    EXPECT_EQ(hex->text(), "0080FF");
    EXPECT_NEAR(sliders[1]->value(), 128 / 255.f, 1e-6);

    // The hue strip at a third of the way: green, at the field's saturation and value.
    click({540 + 120, 600});
    // The strip spans x 540..900, so 120 of its 360 pixels is hue 1/3. The preset has one part at
    // 255 and one at 0, which makes its saturation and value both 1.
    EXPECT_EQ(hex->text(), "00FF00") << "hue 1/3 at the preset's saturation and value";
    // The HSV field's bottom edge is black whatever the hue.
    click({720, 200});
    EXPECT_EQ(hex->text(), "000000");
    // Its top right corner is the hue at full strength.
    click({820, 400});
    // Black carries no hue of its own, so getting green back shows that the picker kept the hue
    // through the black step.
    EXPECT_EQ(hex->text(), "00FF00");
}

}  // namespace
}  // namespace cb::uitest
