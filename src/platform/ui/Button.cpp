/*
 * Turns a pointer click or a direct Press() into onClick while interactable.
 */
#include "platform/ui/Button.h"

namespace cb {

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::Press() {
    if (!IsInteractable()) return;
    onClick.Invoke();
}

}  // namespace cb
