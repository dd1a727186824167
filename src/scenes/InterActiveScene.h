#pragma once
#include <string>

namespace cb {

class Scene;

// The interactive-lesson scene "InterActive" + number: the catalogue screens (unit list,
// lesson list, unit name bar, back and exit buttons) and the lesson canvas with every element
// the lesson player presents on. Every wired element is named after its field; array
// entries after the field and their number from 1.
void buildInterActiveScene(Scene& scene, int number);

// Resource root of scene number n: "xml" for 0, "xml" + n above.
std::string interActiveXmlFolder(int number);

// Entries of the scene's array fields.
inline constexpr int kChoiceButtonCount = 6;   // text choices and picture choices
inline constexpr int kMatchingSlotCount = 10;  // two rows of five
inline constexpr int kMatchingLineCount = 5;

}  // namespace cb
