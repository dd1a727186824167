#pragma once
#include "platform/scene/Component.h"

namespace cb {

// Sizes a child asks of its layout group; a negative value leaves that size unset.
class LayoutElement : public ComponentOf<LayoutElement> {
public:
    bool ignoreLayout = false;
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;

    void writeState(Json& out) const override;
};

}  // namespace cb
