#pragma once
#include <cstdint>

#include "platform/scene/Component.h"

namespace cb {

// Sets the screen resolution, full screen, when its scene starts.
class DisplayChangeResi : public ComponentOf<DisplayChangeResi> {
public:
    int32_t width = 1440;
    int32_t hieght = 900;

    void Start() override;
    void writeState(Json& out) const override;
};

}  // namespace cb
