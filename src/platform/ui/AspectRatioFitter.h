#pragma once
#include "platform/scene/Component.h"

namespace cb {

// Keeps its element's rectangle at aspectRatio (width / height), applied in the layout step.
class AspectRatioFitter : public ComponentOf<AspectRatioFitter> {
public:
    enum class AspectMode { None, WidthControlsHeight, HeightControlsWidth, FitInParent, EnvelopeParent };

    AspectMode aspectMode = AspectMode::None;
    float aspectRatio = 1;

    // Sets the rectangle now.
    void apply();

    // aspectMode (its name), aspectRatio.
    void writeState(Json& out) const override;
};

const char* aspectModeName(AspectRatioFitter::AspectMode m);

}  // namespace cb
