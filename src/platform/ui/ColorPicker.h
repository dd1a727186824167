#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace cb {

class Button;
class Image;
class InputField;
class Slider;
class Texture;
struct PointerEventData;

// Picks an opaque colour and paints it onto a preview image. Its controls, each optional:
// a colour field (a hue strip, left to right), an HSV field (saturation left to right,
// value bottom to top, for the current hue), red, green and blue sliders (0..1), preset
// buttons (each picks its own image's colour) and a hex-code field. Every control follows a
// change made with any other, without firing its own change event. The hex field takes six
// hexadecimal digits, with or without a leading "#", and paints as soon as its text is a
// complete code; any other text leaves the colour as it was.
class ColorPicker : public ComponentOf<ColorPicker> {
public:
    Ref<Image> preview;
    Ref<Image> colorField;
    Ref<Image> hsvField;
    Ref<Slider> redSlider, greenSlider, blueSlider;
    std::vector<Ref<Button>> presets;
    Ref<InputField> hexField;
    // Fires when the picked colour changes.
    Event<Color> onValueChanged;

    Color color() const { return color_; }
    void setColor(Color c);

    // "RRGGBB" (upper case) of a colour; the colour of a complete hex code, else nothing.
    static std::string toHex(Color c);
    static std::optional<Color> parseHex(std::string_view text);

    // Hooks the controls and paints the starting colour.
    void Start() override;
    // color (and hex).
    void writeState(Json& out) const override;

private:
    enum class Source { Code, Field, Sliders, Hex };
    void apply(Color c, Source from);
    void pickOnField(PointerEventData& e, bool hsv);
    void paintHsvField();

    Color color_ = Color::white();
    float hue_ = 0, saturation_ = 0, value_ = 1;
    std::shared_ptr<Texture> hueTexture_, hsvTexture_;
    bool started_ = false;
};

}  // namespace cb
