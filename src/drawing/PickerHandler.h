#pragma once
#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Element.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Image.h"

namespace cb {

// Opens and closes the colour picker's panel (its HSV field, sliders and presets) by clicks
// on the colour label, and hands the colour the picker paints onto its preview image to the
// drawing board.
class PickerHandler : public ComponentOf<PickerHandler> {
public:
    bool OpenCase = false;
    bool ShowHexIputColer = false;
    Ref<Element> ColorField_GO;
    Ref<Element> ColorLabel_GO;
    Ref<Element> InputHexColerField_GO;
    Ref<Element> HSVField_GO;
    Ref<Element> Sliders_GO;
    Ref<Element> Presets_GO;
    Ref<Image> ColorPicer_BG;
    Ref<Image> FillColoer_IMG;
    Color CurrentActiveColor = Color::white();

    // Starts closed, shows the hex field only when ShowHexIputColer, hooks the colour label.
    void Start() override;
    // Copies the preview image's colour; logs "CurrentActiveColor: " with it.
    void UpdateCurrentColor();
    // Toggles the panel: its parts shown, the background a faint cream, or hidden and clear.
    void OpenCloseColoerPicker();

    void writeState(Json& out) const override;
};

}  // namespace cb
