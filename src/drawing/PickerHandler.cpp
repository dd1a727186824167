/*
 * Drives the picker's panel and the colour remembered from it. A click on the label flips the
 * panel, but the colour is pulled, not pushed: CurrentActiveColor keeps the last copy until
 * UpdateCurrentColor runs again, and stays as it was when there is no preview image.
 */
#include "drawing/PickerHandler.h"

#include <cstdio>
#include <string>

#include "platform/core/Log.h"
#include "platform/ui/Button.h"

namespace cb {
namespace {

// The open panel's tint: blue 225, not 255, so it reads as cream; closed it is clear.
constexpr Color kOpenTint = Color::rgba8(255, 255, 225, 100);
constexpr Color kClosedTint = Color::rgba8(255, 255, 225, 0);

std::string colorText(Color c) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "RGBA(%.3f, %.3f, %.3f, %.3f)", c.r, c.g, c.b, c.a);
    return buf;
}

void show(const Ref<Element>& e, bool on) {
    if (Element* el = e.get()) el->SetActive(on);
}

}  // namespace

void PickerHandler::Start() {
    // Set open first, because the toggle in the next line flips it: the panel then starts closed,
    // with parts and background in agreement.
    OpenCase = true;
    OpenCloseColoerPicker();
    show(InputHexColerField_GO, ShowHexIputColer);
    if (Element* label = ColorLabel_GO.get())
        if (auto* button = label->get<Button>()) {
            // The handler keeps a Ref and tests it at each click instead of holding a bare this.
            Ref<PickerHandler> me(this);
            button->onClick.AddListener([me] {
                if (PickerHandler* p = me.get()) p->OpenCloseColoerPicker();
            });
        }
    UpdateCurrentColor();
}

void PickerHandler::UpdateCurrentColor() {
    if (Image* preview = FillColoer_IMG.get()) CurrentActiveColor = preview->color;
    Log::debug("CurrentActiveColor: " + colorText(CurrentActiveColor));
}

void PickerHandler::OpenCloseColoerPicker() {
    OpenCase = !OpenCase;
    show(HSVField_GO, OpenCase);
    show(Sliders_GO, OpenCase);
    show(Presets_GO, OpenCase);
    if (Image* bg = ColorPicer_BG.get()) bg->color = OpenCase ? kOpenTint : kClosedTint;
}

void PickerHandler::writeState(Json& out) const {
    out["OpenCase"] = OpenCase;
    out["ShowHexIputColer"] = ShowHexIputColer;
    out["CurrentActiveColor"] = CurrentActiveColor;
}

}  // namespace cb
