/*
 * Tells the registry which settings a template may give to images, raw images, texts and buttons.
 * Plain members are bound by pointer, while values that need a lookup or a check go through custom
 * setters. parseName and setSprite refuse a value by returning false with the reason in why, and
 * they leave the target as it was.
 */
#include "platform/ui/UiComponents.h"

#include <array>

#include "platform/resources/Resources.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"

namespace cb {

namespace {

// Reads a name from a fixed list into an enum whose values are the list's indexes.
template <class E, size_t N>
bool parseName(std::string_view text, const std::array<const char*, N>& names, E& out, std::string& why) {
    // The match is exact and case-sensitive, so "bold" does not find "Bold". The index becomes the
    // enum value, so the names must stand in the order of the enumerators.
    for (size_t i = 0; i < N; ++i)
        if (text == names[i]) {
            out = E(i);
            return true;
        }
    // At most 60 bytes of the text are quoted, which keeps the message short when the value is
    // long.
    why = "\"" + std::string(text.substr(0, 60)) + "\" is not one of";
    for (const char* n : names) why += std::string(" ") + n;
    return false;
}

// A missing picture leaves the image empty, as anywhere else; a path the resource rules
// refuse makes the template unusable.
bool setSprite(Image& image, std::string_view text, std::string& why) {
    if (text.empty()) {
        image.sprite = nullptr;
        return true;
    }
    std::string rule;
    // The check comes before the load, so a refused path never reaches LoadSprite and the image
    // keeps its sprite.
    if (!Resources::isSafePath(text, &rule)) {
        why = "sprite path is refused: " + rule;
        return false;
    }
    image.sprite = Resources::LoadSprite(text);
    return true;
}

}  // namespace

void registerUiComponents(ComponentRegistry& registry) {
    registry.add<Image>("Image")
        .field("color", &Graphic::color)
        .field("raycastTarget", &Graphic::raycastTarget)
        .field("preserveAspect", &Image::preserveAspect)
        .custom("sprite", setSprite);

    registry.add<RawImage>("RawImage").field("color", &Graphic::color).field("raycastTarget", &Graphic::raycastTarget);

    // Static storage lets the setters below, which capture nothing, still read these lists after
    // this function has returned.
    static constexpr std::array<const char*, 9> anchors{"UpperLeft",   "UpperCenter", "UpperRight",
                                                        "MiddleLeft",  "MiddleCenter", "MiddleRight",
                                                        "LowerLeft",   "LowerCenter", "LowerRight"};
    static constexpr std::array<const char*, 4> styles{"Normal", "Bold", "Italic", "BoldAndItalic"};
    registry.add<Text>("Text")
        .field("text", &Text::text)
        .integer("fontSize", &Text::fontSize, 1, 300)
        .field("color", &Graphic::color)
        .field("raycastTarget", &Graphic::raycastTarget)
        .custom("alignment",
                [](Text& t, std::string_view s, std::string& why) { return parseName(s, anchors, t.alignment, why); })
        .custom("fontStyle",
                [](Text& t, std::string_view s, std::string& why) { return parseName(s, styles, t.fontStyle, why); });

    // The colours lie inside the button's colors member, where a pointer to a Button member does
    // not reach, so each has a setter that hands the one colour to parseValue.
    registry.add<Button>("Button")
        .field("interactable", &Selectable::interactable)
        .custom("normalColor", [](Button& b, std::string_view s, std::string& why) {
            return ComponentRegistry::parseValue(s, b.colors.normalColor, why);
        })
        .custom("highlightedColor", [](Button& b, std::string_view s, std::string& why) {
            return ComponentRegistry::parseValue(s, b.colors.highlightedColor, why);
        })
        .custom("pressedColor", [](Button& b, std::string_view s, std::string& why) {
            return ComponentRegistry::parseValue(s, b.colors.pressedColor, why);
        });
}

}  // namespace cb
