/*
 * Fades one graphic per element. Both fades ask findTarget for the graphic and its duration, then
 * start the toolkit's cross-fade and return without waiting for it; an element with nothing to
 * fade is only logged.
 */
#include "shell/UIAnimation.h"

#include "platform/core/Log.h"
#include "platform/scene/Element.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"

namespace cb {

namespace {

struct FadeTarget {
    Graphic* graphic = nullptr;
    float duration = 0;
};

// Image first, then raw image, then text: an element with a picture and a label fades as a picture.
FadeTarget findTarget(Element* e) {
    if (!e) return {};
    if (auto* img = e->get<Image>()) return {img, UIAnimation::AnimationDuraion};
    if (auto* raw = e->get<RawImage>()) return {raw, UIAnimation::AnimationDuraion};
    // By default this gives 4 - 3 = 1 second. AnimationDuraion can be changed and must stay above
    // 3 for a text to fade over time.
    if (auto* txt = e->get<Text>()) return {txt, UIAnimation::AnimationDuraion - 3};
    return {};
}

// Takes a null element too, and then logs "a missing object" in place of the name.
void reportMissing(Element* e) {
    UIAnimation::Trace("UIAnimation error: no Text, RawImage or Image component found on " +
                       (e ? e->name : std::string("a missing object")));
}

}  // namespace

void UIAnimation::FadeIn(Element* game_Object) {
    FadeTarget t = findTarget(game_Object);
    if (!t.graphic) return reportMissing(game_Object);
    // The cross-fade starts from the current alpha, so an already opaque graphic would show no
    // fade without this.
    t.graphic->setAlpha(0);
    t.graphic->CrossFadeAlpha(1, t.duration, false);
}

void UIAnimation::Fadeout(Element* game_Object) {
    FadeTarget t = findTarget(game_Object);
    if (!t.graphic) return reportMissing(game_Object);
    t.graphic->CrossFadeAlpha(0, t.duration, false);
}

void UIAnimation::Trace(const std::string& txt) { Log::debug(txt); }

}  // namespace cb
