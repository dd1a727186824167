/*
 * Resizes an element through its anchors and sizeDelta so that width divided by height matches the
 * ratio. apply() measures the parent, or the canvas when there is none, and lets the mode decide
 * which axis is derived; writeState() exports the mode by name.
 */
#include "platform/ui/AspectRatioFitter.h"

#include <algorithm>

#include "platform/scene/Canvas.h"
#include "platform/scene/Element.h"

namespace cb {

const char* aspectModeName(AspectRatioFitter::AspectMode m) {
    switch (m) {
        case AspectRatioFitter::AspectMode::None: return "None";
        case AspectRatioFitter::AspectMode::WidthControlsHeight: return "WidthControlsHeight";
        case AspectRatioFitter::AspectMode::HeightControlsWidth: return "HeightControlsWidth";
        case AspectRatioFitter::AspectMode::FitInParent: return "FitInParent";
        case AspectRatioFitter::AspectMode::EnvelopeParent: return "EnvelopeParent";
    }
    return "None";
}

void AspectRatioFitter::apply() {
    if (!element()) return;
    Element& e = go();
    // The floor keeps the divisions below finite when the ratio is zero or negative.
    float ratio = std::max(aspectRatio, 0.001f);
    Vec2 parentSize = e.parent() ? e.parent()->size() : Canvas::size();
    Vec2 anchorSpan = e.anchorMax - e.anchorMin;
    switch (aspectMode) {
        case AspectMode::None: break;
        case AspectMode::HeightControlsWidth:
            // sizeDelta is what the size adds to the anchor span, so the span's share is taken
            // off. Height 100, ratio 2, parent width 400 and span 0.5 give 200 - 200 = 0.
            e.sizeDelta.x = e.size().y * ratio - parentSize.x * anchorSpan.x;
            break;
        case AspectMode::WidthControlsHeight:
            e.sizeDelta.y = e.size().x / ratio - parentSize.y * anchorSpan.y;
            break;
        case AspectMode::FitInParent:
        case AspectMode::EnvelopeParent: {
            // Centred on the parent; one axis fills it, the other follows the ratio.
            e.anchorMin = {0, 0};
            e.anchorMax = {1, 1};
            e.anchoredPosition = {0, 0};
            Vec2 sizeDelta{0, 0};
            bool parentWider = parentSize.y * ratio < parentSize.x;
            // For a 400x200 parent and ratio 1, parentWider is true: FitInParent sets x to -200
            // (200x200), EnvelopeParent sets y to 200 (400x400).
            if (parentWider != (aspectMode == AspectMode::FitInParent))
                sizeDelta.y = parentSize.x / ratio - parentSize.y;
            else
                sizeDelta.x = parentSize.y * ratio - parentSize.x;
            e.sizeDelta = sizeDelta;
            break;
        }
    }
}

void AspectRatioFitter::writeState(Json& out) const {
    out["aspectMode"] = aspectModeName(aspectMode);
    out["aspectRatio"] = aspectRatio;
}

}  // namespace cb
