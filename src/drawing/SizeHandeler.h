#pragma once
#include <cstdint>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Text.h"

namespace cb {

// Turns a scroll bar's position (0 to 1) into a whole size from 0 to 10 and shows it on a
// label; the drawing board has one for the line thickness and one for the opacity.
class SizeHandeler : public ComponentOf<SizeHandeler> {
public:
    int32_t CurrentSize = 0;
    Ref<Scrollbar> _scrollbar;
    Ref<Text> ValText;

    // Shows the starting value.
    void Start() override;
    // CurrentSize = value x 10, truncated (0.99 gives 9, only 1 gives 10); refreshes the label.
    void UpdateValue();

    void writeState(Json& out) const override;
};

}  // namespace cb
