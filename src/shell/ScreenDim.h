#pragma once

#include "platform/scene/Component.h"

namespace cb {

// Keeps the display from dimming or locking while its scene runs.
class ScreenDim : public ComponentOf<ScreenDim> {
public:
    void Start() override;
    void writeState(Json& out) const override;
};

}  // namespace cb
