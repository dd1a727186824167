#pragma once
#include <string>

namespace cb {

// Puts events into the window system's queue (SDL's) as a user would make them, for tests
// and demonstrations of the desktop backend. Positions are window points from the top left.
// Each returns false when the queue did not take the event (text while typing is off).
namespace WindowEvents {

enum class Key { Escape, AndroidBack, Backspace, Enter, Letter };

bool mouseMove(int x, int y);
bool mouseButton(bool down, int x, int y);
// A finger at a position given as fractions of the window, 0..1 from the top left.
bool finger(bool down, long long fingerId, float x, float y);
bool fingerMove(long long fingerId, float x, float y);
bool key(bool down, Key k);
bool text(const std::string& utf8);
bool wheel(float dy);
bool quit();
// The window takes a new size, as when the user drags its border. False when there is no
// window with that id.
bool resize(unsigned windowId, int width, int height);

}  // namespace WindowEvents

}  // namespace cb
