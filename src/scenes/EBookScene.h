#pragma once
#include <string>

namespace cb {

class Scene;

// The e-book scene "EBook" + number, reading the book folder "ebook" + number: the page
// scroll view filling the screen under a top bar (its two page displays, one per layout, in
// one content that fits the view at rest), the frames, the page counter and the page-number
// field in the top bar, the previous and next page buttons at the sides and the page sound's
// player at the bottom. The middle of the screen is the page's alone: nothing drawn over it
// takes the pointer, so a press there always starts a swipe.
void buildEBookScene(Scene& scene, int number);

inline constexpr int kEbookFrameCount = 2;

}  // namespace cb
