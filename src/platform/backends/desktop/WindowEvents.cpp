/*
 * Builds SDL events by hand and puts them in SDL's own queue, where an event loop finds them
 * beside real input. Each input function zero-fills an event, sets its type and the fields for it,
 * and returns what push says, so a field left out, such as the window id, reads as 0. A resize
 * acts on the window itself instead.
 */
#include "platform/backends/desktop/WindowEvents.h"

#include <SDL.h>

namespace cb::WindowEvents {

namespace {
// SDL returns 1 when the event is queued, 0 when an event filter drops it and a negative number on
// error, so a filtered event counts as not taken.
bool push(SDL_Event& e) { return SDL_PushEvent(&e) == 1; }
}  // namespace

bool mouseMove(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return push(e);
}

bool mouseButton(bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    return push(e);
}

bool finger(bool down, long long fingerId, float x, float y) {
    SDL_Event e{};
    e.type = down ? SDL_FINGERDOWN : SDL_FINGERUP;
    e.tfinger.fingerId = fingerId;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return push(e);
}

bool fingerMove(long long fingerId, float x, float y) {
    SDL_Event e{};
    e.type = SDL_FINGERMOTION;
    e.tfinger.fingerId = fingerId;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return push(e);
}

bool key(bool down, Key k) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    switch (k) {
        case Key::Escape: e.key.keysym.sym = SDLK_ESCAPE; break;
        case Key::AndroidBack: e.key.keysym.sym = SDLK_AC_BACK; break;
        case Key::Backspace: e.key.keysym.sym = SDLK_BACKSPACE; break;
        case Key::Enter: e.key.keysym.sym = SDLK_RETURN; break;
        case Key::Letter: e.key.keysym.sym = SDLK_a; break;
    }
    return push(e);
}

bool text(const std::string& utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // Copies at most the event's fixed buffer less one byte for the terminator; the limit counts
    // bytes, not characters.
    SDL_strlcpy(e.text.text, utf8.c_str(), sizeof(e.text.text));
    return push(e);
}

bool wheel(float dy) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    // The whole-number field truncates toward zero: a dy of 0.5 gives y 0, and only preciseY
    // carries the movement.
    e.wheel.y = int(dy);
    e.wheel.preciseY = dy;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    return push(e);
}

bool quit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    return push(e);
}

bool resize(unsigned windowId, int width, int height) {
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    if (!window) return false;
    SDL_SetWindowSize(window, width, height);
    return true;
}

}  // namespace cb::WindowEvents
