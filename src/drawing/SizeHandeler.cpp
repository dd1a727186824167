/*
 * Turns the bar's position into a size and a label text; without a bar the last size is kept and
 * shown.
 */
#include "drawing/SizeHandeler.h"

#include <string>

namespace cb {

void SizeHandeler::Start() { UpdateValue(); }

void SizeHandeler::UpdateValue() {
    if (Scrollbar* bar = _scrollbar.get()) CurrentSize = int32_t(bar->value() * 10.0f);
    if (Text* label = ValText.get()) label->text = std::to_string(CurrentSize);
}

void SizeHandeler::writeState(Json& out) const { out["CurrentSize"] = CurrentSize; }

}  // namespace cb
