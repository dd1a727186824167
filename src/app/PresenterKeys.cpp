#include "app/PresenterKeys.h"

#include <initializer_list>

#include "platform/device/Input.h"
#include "platform/device/Screen.h"
#include "platform/scene/Element.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"

namespace cb {
namespace {

// The first element shown under one of the names, in the order given.
Element* shown(Scene& scene, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        Element* found = nullptr;
        scene.visit([&](Element& e) {
            if (found || !e.activeInHierarchy()) return false;
            if (e.name == name && e.get<Button>()) found = &e;
            return !found;
        });
        if (found) return found;
    }
    return nullptr;
}

void press(Element* e) {
    if (!e) return;
    if (Button* b = e->get<Button>(); b && b->IsInteractable()) b->Press();
}

bool down(KeyCode a, KeyCode b) { return Input::GetKeyDown(a) || Input::GetKeyDown(b); }

}  // namespace

void PresenterKeys::pointer(Scene& scene) {
    const bool forward = down(KeyCode::RightArrow, KeyCode::PageDown);
    const bool back = down(KeyCode::LeftArrow, KeyCode::PageUp);
    const bool repeat = Input::GetKeyDown(KeyCode::Space);
    const bool fullScreen = Input::GetKeyDown(KeyCode::F11);
    if (!forward && !back && !repeat && !fullScreen) return;
    // Arrows and Space belong to the text being typed.
    if (EventSystem* events = EventSystem::current(); events && events->focusedInputField()) return;

    const bool ctrl = Input::GetKey(KeyCode::Control);
    // Lesson buttons first; the e-book's page buttons have no paragraphs, so Ctrl turns a page too.
    if (forward)
        press(ctrl ? shown(scene, {"NextParagraphButton", "NextPageButton"}) : shown(scene, {"NextButton", "NextPageButton"}));
    if (back)
        press(ctrl ? shown(scene, {"PrevParagraphButton", "PrevPageButton"}) : shown(scene, {"PrevButton", "PrevPageButton"}));
    // The e-book's page sound is its page's narration: Space plays it again from the start.
    if (repeat) press(shown(scene, {"RepeateParagraphButton", "ReapetBTN"}));
    if (fullScreen) {
        if (!Screen::fullScreen()) {
            windowedWidth_ = Screen::width();
            windowedHeight_ = Screen::height();
            Screen::SetResolution(Screen::width(), Screen::height(), true);
        } else {
            Screen::SetResolution(windowedWidth_ > 0 ? windowedWidth_ : Screen::width(),
                                  windowedHeight_ > 0 ? windowedHeight_ : Screen::height(), false);
        }
    }
}

}  // namespace cb
