#pragma once
#include <string>

namespace cb {

class Element;

// Fades a picture, raw picture or text element in or out with the toolkit's alpha
// cross-fade (scaled time). Pictures fade over AnimationDuraion seconds, texts one second
// (AnimationDuraion - 3). An image component wins over a raw image, which wins over a text.
class UIAnimation {
public:
    UIAnimation() = delete;

    static inline float AnimationDuraion = 4;

    // Opacity to 0 at once, then up to 1.
    static void FadeIn(Element* game_Object);
    // From the current opacity down to 0.
    static void Fadeout(Element* game_Object);
    // Debug log only.
    static void Trace(const std::string& txt);
};

}  // namespace cb
