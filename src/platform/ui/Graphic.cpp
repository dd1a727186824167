#include "platform/ui/Graphic.h"

#include "platform/scene/Element.h"

namespace cb {
namespace {

// Fraction done after adding this frame's step; the tween ends at 1.
float stepTween(bool& running, bool ignoreTimeScale, double& elapsed, double duration, float scaled, float unscaled) {
    elapsed += ignoreTimeScale ? unscaled : scaled;
    // A little slack so that n steps of 1/n seconds finish on the n-th frame.
    if (elapsed >= duration - 1e-6) {
        running = false;
        return 1;
    }
    return float(elapsed / duration);
}

}  // namespace

void Graphic::setAlpha(float a) {
    alpha_ = clamp01(a);
    alphaTween_.running = false;
}

void Graphic::CrossFadeAlpha(float target, float duration, bool ignoreTimeScale) {
    target = clamp01(target);
    alphaTween_.running = false;
    if (alpha_ == target) return;
    // Nothing animates on a hidden element: it takes the end value at once.
    if (duration <= 0 || !element() || !go().activeInHierarchy()) {
        alpha_ = target;
        return;
    }
    alphaFrom_ = alpha_;
    alphaTo_ = target;
    alphaTween_ = {true, ignoreTimeScale, 0, duration};
}

void Graphic::setTint(Color c) {
    tint_ = c;
    colorTween_.running = false;
}

void Graphic::CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha) {
    if (!useAlpha) target.a = tint_.a;
    colorTween_.running = false;
    if (tint_ == target) return;
    if (duration <= 0 || !element() || !go().activeInHierarchy()) {
        tint_ = target;
        return;
    }
    tintFrom_ = tint_;
    tintTo_ = target;
    colorUseAlpha_ = useAlpha;
    colorTween_ = {true, ignoreTimeScale, 0, duration};
}

bool Graphic::hitTest(Vec2 screenPoint) const { return element() && go().containsScreenPoint(screenPoint); }

Color Graphic::renderColor() const {
    Color c = color * tint_;
    c.a *= alpha_;
    return c;
}

void Graphic::advanceTweens(float scaledDelta, float unscaledDelta) {
    if (alphaTween_.running) {
        float f = stepTween(alphaTween_.running, alphaTween_.ignoreTimeScale, alphaTween_.elapsed, alphaTween_.duration,
                            scaledDelta, unscaledDelta);
        alpha_ = f >= 1 ? alphaTo_ : lerp(alphaFrom_, alphaTo_, f);
    }
    if (colorTween_.running) {
        float f = stepTween(colorTween_.running, colorTween_.ignoreTimeScale, colorTween_.elapsed, colorTween_.duration,
                            scaledDelta, unscaledDelta);
        tint_ = f >= 1 ? tintTo_ : Color::lerp(tintFrom_, tintTo_, f);
    }
}

void Graphic::OnDisable() {
    // A fade ends with its element, where it got to.
    alphaTween_.running = false;
    colorTween_.running = false;
}

void Graphic::writeState(Json& out) const {
    out["color"] = color;
    out["alpha"] = alpha_;
    out["tint"] = tint_;
    out["raycastTarget"] = raycastTarget;
}

}  // namespace cb
