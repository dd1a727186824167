/*
 * Builds the drawing board, which is a clear area that takes presses under a tool bar of modes,
 * undo, colours, thickness and opacity, and the pen button that opens it. The controls act on one
 * DrawShape on the overlay, which holds the current mode and pointers to the board, the picker and
 * the two size controls. The overlay is built once and left inactive. The pen button loads the
 * shape pictures on the first opening and activates it, and Close only deactivates it, so nothing
 * is rebuilt for the next opening.
 */
#include "scenes/DrawingOverlay.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "drawing/DrawShape.h"
#include "drawing/PickerHandler.h"
#include "drawing/SizeHandeler.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Scene.h"
#include "platform/ui/ColorPicker.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/UICircle.h"
#include "platform/ui/UILine.h"
#include "scenes/SceneKit.h"
#include "scenes/Theme.h"
#include "shell/MouseOverDetector.h"

namespace cb {

using namespace kit;

namespace {

constexpr float kPad = 6;
// Three gaps frame the two rows: a bar 118 high would give rows of 50.
constexpr float kRowHeight = (theme::drawToolBarHeight - 3 * kPad) / 2;  // two rows of controls
// Both constants are row centres, negative because y runs upward from the bar's top edge. With
// rows of 50 they would be -31 and -87.
constexpr float kRow1 = -kPad - kRowHeight / 2;                            // from the bar's top
constexpr float kRow2 = -2 * kPad - kRowHeight * 1.5f;
constexpr float kModeStep = theme::drawModeSize + 4;
constexpr float kModesLeft = 12;
// Each group starts where the previous one ends plus a gap, so widening one shifts those to its
// right. The 8 is the number of mode buttons in a row and must match the wrap in
// buildDrawingOverlay.
constexpr float kDeleteLeft = kModesLeft + 8 * kModeStep + 6;
constexpr float kDeleteWidth = 120;
constexpr float kPickerLeft = kDeleteLeft + kDeleteWidth + 14;
constexpr float kPickerWidth = 290;
constexpr float kSizesLeft = kPickerLeft + kPickerWidth + 14;

const Color kPresets[] = {
    Color::rgba8(0, 0, 0),       Color::rgba8(255, 255, 255), Color::rgba8(220, 40, 40),  Color::rgba8(245, 140, 30),
    Color::rgba8(250, 215, 40),  Color::rgba8(40, 170, 70),   Color::rgba8(40, 100, 220), Color::rgba8(140, 60, 180),
};
// Chosen by index, so reordering the presets changes the starting colour.
const Color kStartColor = kPresets[2];

// Top-left based placement inside the tool bar (or any parent): x from its left edge, y from its top.
Element* topLeft(Element* parent, const std::string& name, float x, float y, Vec2 size) {
    // x is a left edge and gains half the width, while y is already the box's centre line, as
    // kRow1 and kRow2 are: x 12 with width 40 gives 32.
    return box(parent, name, {0, 1}, {x + size.x / 2, y}, size);
}

// The icon of a mode button: a glyph, a small figure, or (for the pictured modes) the shape
// picture once it is loaded.
void modeIcon(Element* button, int id) {
    Element* icon = button->addChild("Icon");
    icon->place({0.5f, 0.5f}, {0, 0}, {30, 30});
    // The ids are those passed to SetActiveDrawMod. Icons give up raycastTarget so that a press
    // lands on the button beneath; the line needs no such step, because UILine's constructor turns
    // it off.
    switch (id) {
        case 0: textOn(icon, "\u270E", theme::drawIconFont, theme::drawModeIcon)->raycastTarget = false; break;
        case 1: {
            auto* line = icon->add<UILine>();
            line->points = {{-13, -13}, {13, 13}};
            line->lineThickness = 4;
            line->color = theme::drawModeIcon;
            break;
        }
        case 2: icon->sizeDelta = {34, 20}; fill(icon, theme::drawModeIcon)->raycastTarget = false; break;
        case 3: icon->sizeDelta = {26, 26}; fill(icon, theme::drawModeIcon)->raycastTarget = false; break;
        case 4: icon->add<UICircle>()->raycastTarget = false; break;
        case 12: {
            // A dark field with a window: the spotlight.
            fill(icon, theme::drawModeIcon)->raycastTarget = false;
            // The window has the colour of an unselected button, so it looks like a hole in the
            // field. tintIcon recolours the field alone.
            Element* window = icon->addChild("Window");
            window->place({0.5f, 0.5f}, {0, 0}, {12, 12});
            fill(window, theme::drawModeButton)->raycastTarget = false;
            break;
        }
        case 13:
            icon->sizeDelta = {50, 30};
            textOn(icon, "Erase", theme::drawCaptionFont, theme::drawModeIcon)->raycastTarget = false;
            break;
        // This plain square stands in until drawingPenButton puts a sprite into the same Image.
        default: fill(icon, theme::drawModeIcon)->raycastTarget = false; break;
    }
}

void tintIcon(Element* button, Color c) {
    Element* icon = button->find("Icon");
    if (!icon) return;
    // Looking up the base class Graphic lets one call tint text, lines, circles and filled boxes
    // alike.
    if (auto* g = icon->get<Graphic>()) g->color = c;
}

// A horizontal scroll bar 0..1 with a handle a fifth of its length.
Scrollbar* scrollbar(Element* parent, float value) {
    Element* e = parent->addChild("_scrollbar");
    e->place({0, 0.5f}, {0, 0}, {150, 22}, {0, 0.5f});
    fill(e, theme::drawScrollTrack);
    Element* area = e->addChild("Sliding Area");
    area->stretch();
    Element* handle = area->addChild("Handle");
    handle->stretch();
    auto* bar = e->add<Scrollbar>();
    bar->targetGraphic = fill(handle, theme::drawScrollHandle);
    bar->handleRect = handle;
    bar->direction = Scrollbar::Direction::LeftToRight;
    bar->setSize(0.2f);
    // No listener is attached yet, so sizeControl refreshes its label itself once the bar is
    // wired.
    bar->SetValueWithoutNotify(value);
    return bar;
}

SizeHandeler* sizeControl(Element* bar, const std::string& name, const std::string& caption, float y, float value) {
    Element* cap = topLeft(bar, name + "Caption", kSizesLeft, y, {90, kRowHeight});
    textOn(cap, caption, theme::drawCaptionFont, theme::barText, TextAnchor::MiddleLeft);
    Element* e = topLeft(bar, name, kSizesLeft + 92, y, {196, kRowHeight});
    auto* handeler = e->add<SizeHandeler>();
    Scrollbar* s = scrollbar(e, value);
    handeler->_scrollbar = s;
    Element* val = e->addChild("ValText");
    val->place({1, 0.5f}, {0, 0}, {40, kRowHeight}, {1, 0.5f});
    handeler->ValText = textOn(val, "", theme::barFont, theme::barText, TextAnchor::MiddleCenter);
    // The label follows the bar while it is dragged.
    s->onValueChanged.AddPersistentListener([handeler](float) { handeler->UpdateValue(); });
    handeler->UpdateValue();  // the first frame of the board shows the value already
    return handeler;
}

// The picker: hue strip, preview, the label that opens the panel and the hex field in the tool
// bar; under it the panel with the HSV field, the sliders and the presets.
PickerHandler* buildPicker(Element* bar) {
    // The group holds both components and covers the full height of the bar, so the row constants
    // measured from the bar's top also hold inside it.
    Element* group = topLeft(bar, "ColorPicker", kPickerLeft, -theme::drawToolBarHeight / 2,
                             {kPickerWidth, theme::drawToolBarHeight});
    auto* picker = group->add<ColorPicker>();
    auto* handler = group->add<PickerHandler>();
    handler->ShowHexIputColer = true;

    Element* field = topLeft(group, "ColorField_GO", 0, kRow1, {kPickerWidth, kRowHeight - 8});
    picker->colorField = fill(field, Color::white());
    handler->ColorField_GO = field;

    Element* preview = topLeft(group, "FillColoer_IMG", 0, kRow2, {kRowHeight, kRowHeight});
    // One image serves both components, so the preview the picker paints is also the handler's
    // fill image.
    handler->FillColoer_IMG = picker->preview = fill(preview, kStartColor);

    // The button is placed by its centre: a square preview as wide as the row is high, a gap of 6
    // and half of the label's 100.
    Button* colourLabel = button(group, "ColorLabel_GO", "Colours", {0, 1}, {kRowHeight + 6 + 50, kRow2}, {100, kRowHeight},
                           theme::drawModeButton, theme::barText, theme::drawCaptionFont);
    handler->ColorLabel_GO = &colourLabel->go();

    // The 112 is the label's 100 with a gap of 6 on both sides; the field takes the rest of the
    // picker's width.
    Element* hex = topLeft(group, "InputHexColerField_GO", kRowHeight + 112, kRow2, {kPickerWidth - kRowHeight - 112, kRowHeight});
    fill(hex, theme::inputField);
    auto* input = hex->add<InputField>();
    input->textComponent = label(hex, "Text", "", theme::barFont, theme::text, TextAnchor::MiddleLeft);
    picker->hexField = input;
    handler->InputHexColerField_GO = hex;

    // The panel hangs under the tool bar; its background takes no pointer, its parts do.
    Element* bg = box(group, "ColorPicer_BG", {0, 0}, {0, 0}, {420, 262}, {0, 1});
    auto* bgImage = fill(bg, Color::clear());
    bgImage->raycastTarget = false;
    handler->ColorPicer_BG = bgImage;

    Element* hsv = box(bg, "HSVField_GO", {0, 1}, {10, -10}, {200, 200}, {0, 1});
    picker->hsvField = fill(hsv, Color::white());
    handler->HSVField_GO = hsv;

    Element* sliders = box(bg, "Sliders_GO", {0, 1}, {220, -10}, {190, 200}, {0, 1});
    fill(sliders, theme::drawToolBar);
    const char* names[] = {"Red", "Green", "Blue"};
    Slider* s[3];
    for (int i = 0; i < 3; ++i) {
        // Each colour has a band of 64 with its caption above its slider. For green y is -94, so
        // the caption is centred at -72 and the slider at -98.
        float y = -30 - 64.f * float(i);
        Element* cap = box(sliders, std::string(names[i]) + "Caption", {0, 1}, {10, y + 22}, {170, 20}, {0, 0.5f});
        textOn(cap, names[i], theme::drawCaptionFont, theme::barText, TextAnchor::MiddleLeft);
        s[i] = slider(sliders, std::string(names[i]) + "Slider", {0, 1}, {95, y - 4}, {170, 24});
    }
    picker->redSlider = s[0];
    picker->greenSlider = s[1];
    picker->blueSlider = s[2];
    handler->Sliders_GO = sliders;

    Element* presets = box(bg, "Presets_GO", {0, 0}, {10, 10}, {400, 36}, {0, 0});
    fill(presets, theme::drawToolBar);
    int n = 0;
    for (Color c : kPresets) {
        // The centres run from 18 to 368 in steps of 50, so the eighth box ends at 386 in a strip
        // 400 wide.
        Element* p = box(presets, "Preset" + std::to_string(n + 1), {0, 0.5f}, {18 + 50.f * float(n), 0}, {36, 36});
        fill(p, c);
        auto* b = p->add<Button>();
        // A state tint would change the very colour that the button offers.
        b->transition = Selectable::Transition::None;
        picker->presets.emplace_back(b);
        ++n;
    }
    handler->Presets_GO = presets;
    // Closed, as the handler leaves it when it starts: the first frame of the board shows so too.
    hsv->SetActive(false);
    sliders->SetActive(false);
    presets->SetActive(false);
    // Set after the picker has been given its fields, sliders and presets, so the starting colour
    // can reach them.
    picker->setColor(kStartColor);
    return handler;
}

}  // namespace

Element* buildDrawingOverlay(Scene& scene) {
    Element* overlay = scene.create("DrawingOverlay");
    overlay->stretch();
    Element* board = overlay->addChild("DrawBoard");
    // The board's upper inset equals the bar's height, so presses on the bar do not fall on the
    // board.
    board->stretch({0, 0}, {0, -theme::drawToolBarHeight});
    fill(board, Color::clear());  // takes every press below the tool bar
    auto* over = board->add<MouseOverDetector>();

    Element* bar = overlay->addChild("DrawToolBar");
    bar->anchorMin = {0, 1};
    // Anchors at both upper corners make the bar follow the parent's width, so the 0 in sizeDelta
    // means full width.
    bar->anchorMax = {1, 1};
    bar->pivot = kTop;
    bar->sizeDelta = {0, theme::drawToolBarHeight};
    fill(bar, theme::drawToolBar);

    auto* draw = overlay->add<DrawShape>();
    draw->DrawBoard = board;
    draw->_MouseOverDetector = over;

    // Sixteen mode buttons in two rows; the current one is lit.
    auto modeButtons = std::make_shared<std::vector<Element*>>();
    // The click listeners keep copies of this lambda after the function has returned, and the
    // shared pointer keeps the list alive with them. Copies made while the list is still being
    // filled also see the buttons added later.
    auto select = [modeButtons, draw] {
        for (int id = 0; id < int(modeButtons->size()); ++id) {
            bool on = id == draw->DrawModID;
            Element* b = (*modeButtons)[size_t(id)];
            b->get<Image>()->color = on ? theme::drawModeSelected : theme::drawModeButton;
            tintIcon(b, on ? theme::drawModeIconSelected : theme::drawModeIcon);
        }
    };
    for (int id = 0; id < DrawShape::kModeCount; ++id) {
        // Ids wrap after eight: id 10 lands in column 2 of the lower row.
        float x = kModesLeft + float(id % 8) * kModeStep;
        float y = id < 8 ? kRow1 : kRow2;
        Element* e = topLeft(bar, "Mode" + DrawShape::modeName(id), x, y, {theme::drawModeSize, kRowHeight});
        fill(e, theme::drawModeButton);
        auto* b = e->add<Button>();
        b->colors.highlightedColor = theme::buttonHover;
        b->colors.pressedColor = theme::buttonPressed;
        modeIcon(e, id);
        // The mode is set before select runs, because select reads DrawModID to decide which
        // button to light.
        b->onClick.AddPersistentListener([draw, id, select] {
            draw->SetActiveDrawMod(id);
            select();
        });
        modeButtons->push_back(e);
    }
    // Lights the mode that draw starts with; it has to wait until all the buttons are in the list.
    select();

    Button* last = button(bar, "DeleteLastShape", "Undo", {0, 1}, {kDeleteLeft + kDeleteWidth / 2, kRow1},
                          {kDeleteWidth, kRowHeight}, theme::drawModeButton, theme::barText, theme::drawCaptionFont);
    last->onClick.AddPersistentListener([draw] { draw->DeleteLastShape(); });
    Button* all = button(bar, "DeleteAllShapes", "Clear all", {0, 1}, {kDeleteLeft + kDeleteWidth / 2, kRow2},
                         {kDeleteWidth, kRowHeight}, theme::drawDeleteButton, theme::barText, theme::drawCaptionFont);
    all->onClick.AddPersistentListener([draw] { draw->DeleteAllShapes(); });

    draw->_PickerHandler = buildPicker(bar);
    // Both controls share one column, one in each row. Thickness starts at 0.3 of its bar and
    // opacity at the full end.
    draw->_SizeHandeler = sizeControl(bar, "_SizeHandeler", "Thickness", kRow1, 0.3f);
    draw->_AlphaHandeler = sizeControl(bar, "_AlphaHandeler", "Opacity", kRow2, 1);

    Element* self = overlay;
    // The button is placed by its centre, 60 for half its width plus 12 from the right edge, and
    // sits midway between the two rows.
    Button* close = button(bar, "CloseDrawingBoard", "Close", {1, 1}, {-12 - 60, -theme::drawToolBarHeight / 2},
                           {120, kRowHeight}, theme::drawModeButton, theme::barText, theme::buttonFont);
    close->onClick.AddPersistentListener([self] { self->SetActive(false); });

    overlay->SetActive(false);
    return overlay;
}

Button* drawingPenButton(Element* parent, Element* overlay, Vec2 anchor, Vec2 position) {
    Button* pen = button(parent, "PenButton", "\u270E Draw", anchor, position, {theme::drawPenWidth, theme::drawPenHeight},
                         theme::drawPenButton, theme::barText, theme::buttonFont);
    // The pen may outlive the overlay, so the listener holds a Ref and a press does nothing once
    // the overlay is gone.
    Ref<Element> target(overlay);
    pen->onClick.AddPersistentListener([target] {
        Element* o = target.get();
        if (!o) return;
        // The shape pictures (the mask's is large) are read when the board is first opened.
        if (auto* draw = o->get<DrawShape>(); draw && draw->ShapesSprite.empty()) {
            // The resize also marks the pictures as read: the list is no longer empty, so later
            // openings skip this block even if a picture failed to load.
            draw->ShapesSprite.resize(DrawShape::kModeCount);
            // Ids 0 to 4, 12 and 13 keep the icons that modeIcon drew; the others are named after
            // their id in the resource folder.
            for (int id = 5; id < DrawShape::kModeCount; ++id) {
                if (id == 12 || id == 13) continue;
                draw->ShapesSprite[size_t(id)] = Resources::LoadSprite("drawing/shapes/" + std::to_string(id));
                // The button is found by name, so this must be built exactly as in
                // buildDrawingOverlay.
                Element* modeButton = o->findDeep("Mode" + DrawShape::modeName(id));
                if (Element* icon = modeButton ? modeButton->find("Icon") : nullptr)
                    if (auto* img = icon->get<Image>()) {
                        // The button shows the same sprite that draw holds, and keeping its aspect
                        // stops it from being stretched to the square icon.
                        img->sprite = draw->ShapesSprite[size_t(id)];
                        img->preserveAspect = true;
                    }
            }
            // Loaded outside the loop because this picture is for draw alone; the button keeps its
            // window icon.
            draw->ShapesSprite[12] = Resources::LoadSprite("drawing/shapes/12");
        }
        // Activated after loading, so the icons are in place when the board first appears.
        o->SetActive(true);
    });
    return pen;
}

}  // namespace cb
