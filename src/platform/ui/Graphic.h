#pragma once
#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace cb {

// Something drawn: an image, a raw image, a text label, a line. Besides its colour it has a
// rendered opacity (alpha) and a tint, both separate from the colour, so that fades and
// button states never change the colour a scene set.
class Graphic : public Component {
public:
    Color color = Color::white();
    // Takes the pointer (whatever its alpha). On by default; text labels turn it off.
    bool raycastTarget = true;

    // Rendered opacity, 0..1. Setting it stops a running cross-fade of the opacity.
    float alpha() const { return alpha_; }
    void setAlpha(float a);
    // Moves the rendered opacity from its current value to target over duration seconds,
    // advanced in the frame's tweens step (scaled time unless ignoreTimeScale). A duration
    // of 0, or an element that is not active in the hierarchy, sets it at once. The colour
    // is left alone.
    void CrossFadeAlpha(float target, float duration, bool ignoreTimeScale);
    bool isFadingAlpha() const { return alphaTween_.running; }

    // The tint (a selectable's state colour), white unless a selectable sets it.
    Color tint() const { return tint_; }
    void setTint(Color c);
    // Moves the tint to target over duration seconds; without useAlpha the tint's alpha stays.
    void CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha = true);
    bool isFadingColor() const { return colorTween_.running; }

    // Is the screen point on what this graphic takes the pointer on? Its element's drawn
    // rectangle, unless the graphic draws another shape (a line, a circle) and says so.
    virtual bool hitTest(Vec2 screenPoint) const;

    // What a renderer draws with: colour x tint, its alpha times the rendered opacity.
    Color renderColor() const;

    // UiSystem: advances the running fades by this frame's scaled and unscaled steps.
    void advanceTweens(float scaledDelta, float unscaledDelta);

    void OnDisable() override;
    // color, alpha, raycastTarget (and tint when not white).
    void writeState(Json& out) const override;

protected:
    Graphic() = default;
    Graphic(const Graphic&) = default;

private:
    struct Tween {
        bool running = false;
        bool ignoreTimeScale = false;
        double elapsed = 0;
        double duration = 0;
    };
    float alpha_ = 1;
    Color tint_ = Color::white();
    Tween alphaTween_;
    float alphaFrom_ = 1, alphaTo_ = 1;
    Tween colorTween_;
    Color tintFrom_, tintTo_;
    bool colorUseAlpha_ = true;
};

}  // namespace cb
