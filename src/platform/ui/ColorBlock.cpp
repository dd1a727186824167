/*
 * Exports the state tints, multiplier and fade time as a JSON object, with colour keys lacking the
 * Color suffix.
 */
#include "platform/ui/ColorBlock.h"

namespace cb {

Json ColorBlock::toJson() const {
    Json j = Json::object();
    j["normal"] = normalColor;
    j["highlighted"] = highlightedColor;
    j["pressed"] = pressedColor;
    j["selected"] = selectedColor;
    j["disabled"] = disabledColor;
    j["colorMultiplier"] = colorMultiplier;
    j["fadeDuration"] = fadeDuration;
    return j;
}

}  // namespace cb
