#pragma once
#include "platform/scene/FrameSystem.h"

namespace cb {

class Element;

// The keyboard of a teacher presenting, the same in every scene: Right arrow or Page Down is
// the next step, Left arrow or Page Up the previous one, with Ctrl the next or previous
// paragraph; Space repeats the step; F11 switches full screen. The e-book turns its pages
// with the same keys, and Space plays a page's sound again. Escape stays the back key, which
// the scenes poll themselves.
//
// A key presses the scene's own button (so its gates, interactable state and debug lines
// are those of a click); a button that is hidden or not interactable makes the key do
// nothing. No key does anything while an input field has the focus.
class PresenterKeys : public FrameSystem {
public:
    // Where a click would land: after the frame's starts and pointer events, before updates.
    void pointer(Scene& scene) override;

private:
    int windowedWidth_ = 0, windowedHeight_ = 0;
};

}  // namespace cb
