/*
 * Builds a small drawing scene in code so that tests can work the picker and size controls without
 * loading a full scene. A test creates a DrawingBoard, calls build on a Scene while that scene is
 * being loaded, and then reaches the parts through the plain pointers build has filled in. These
 * pointers are null before build runs and own nothing, so they are useful only while the scene's
 * elements exist.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "drawing/DrawShape.h"
#include "drawing/PickerHandler.h"
#include "drawing/SizeHandeler.h"
#include "platform/resources/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Text.h"
#include "shell/MouseOverDetector.h"
#include "support/TestEngine.h"

namespace cb::test {

// A board below a 120-pixel tool bar with the picker's parts and the two size controls, wired
// as the scenes wire them (names after the fields). The preview starts white, thickness 0.3,
// opacity 1.
struct DrawingBoard {
    DrawShape* draw = nullptr;
    Element* board = nullptr;
    Element* toolbar = nullptr;
    PickerHandler* picker = nullptr;
    Image* preview = nullptr;
    SizeHandeler* size = nullptr;
    SizeHandeler* alpha = nullptr;

    // The bar gets its value before the handler is given the bar, so the value is in place when
    // the handler first reads it: 0.3 gives a size of 3 and a label of "3".
    static SizeHandeler* sizeControl(Element* parent, const std::string& name, float x, float value) {
        Element* e = parent->addChild(name);
        e->place({0, 0.5f}, {x, 0}, {200, 40});
        auto* handeler = e->add<SizeHandeler>();
        Element* barElement = e->addChild("_scrollbar");
        barElement->stretch();
        barElement->add<Image>();
        auto* bar = barElement->add<Scrollbar>();
        bar->setValue(value);
        handeler->_scrollbar = bar;
        Element* label = e->addChild("ValText");
        handeler->ValText = label->add<Text>();
        return handeler;
    }

    void build(Scene& s, bool showHex = true) {
        Element* root = s.create("DrawingOverlay");
        root->stretch();
        board = root->addChild("DrawBoard");
        board->stretch({0, 0}, {0, -120});
        board->add<Image>()->color = Color::clear();
        auto* over = board->add<MouseOverDetector>();
        toolbar = root->addChild("DrawToolBar");
        // Both anchors lie on the top edge and span the full width, so sizeDelta adds nothing to
        // the width and sets the height to 120. With the pivot at the top the bar hangs down into
        // the strip the board leaves free; change the two 120s together.
        toolbar->anchorMin = {0, 1};
        toolbar->anchorMax = {1, 1};
        toolbar->pivot = {0.5f, 1};
        toolbar->sizeDelta = {0, 120};
        toolbar->add<Image>();

        picker = toolbar->add<PickerHandler>();
        picker->ShowHexIputColer = showHex;
        auto part = [&](const char* name, float x) {
            Element* e = toolbar->addChild(name);
            e->place({0, 0.5f}, {x, 0}, {40, 40});
            return e;
        };
        picker->ColorField_GO = part("ColorField_GO", 30);
        Element* label = part("ColorLabel_GO", 80);
        label->add<Image>();
        label->add<Button>();
        picker->ColorLabel_GO = label;
        picker->InputHexColerField_GO = part("InputHexColerField_GO", 130);
        picker->HSVField_GO = part("HSVField_GO", 180);
        picker->Sliders_GO = part("Sliders_GO", 230);
        picker->Presets_GO = part("Presets_GO", 280);
        picker->ColorPicer_BG = part("ColorPicer_BG", 330)->add<Image>();
        preview = part("FillColoer_IMG", 380)->add<Image>();
        picker->FillColoer_IMG = preview;

        size = sizeControl(toolbar, "_SizeHandeler", 600, 0.3f);
        alpha = sizeControl(toolbar, "_AlphaHandeler", 850, 1);

        draw = root->add<DrawShape>();
        draw->DrawBoard = board;
        draw->_MouseOverDetector = over;
        draw->_PickerHandler = picker;
        draw->_SizeHandeler = size;
        draw->_AlphaHandeler = alpha;
        // Slots are indexed by shape id, so ids absent from the list below, such as 0 to 4 and 13,
        // stay null.
        draw->ShapesSprite.resize(DrawShape::kModeCount);
        // Each texture is 4 x 4 with four bytes per pixel, hence 64 bytes, and its path ends in
        // the id so that sprites can be told apart.
        for (int id : {5, 6, 7, 8, 9, 10, 11, 12, 14, 15}) {
            auto tex = std::make_shared<Texture>(4, 4, std::vector<uint8_t>(64, 255), "drawing/shapes/" + std::to_string(id));
            draw->ShapesSprite[size_t(id)] = std::make_shared<Sprite>(tex, tex->path);
        }
    }
};

}  // namespace cb::test
