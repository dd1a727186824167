#pragma once
#include <string>

namespace cb {

class AudioPlayer;
class Element;

// The audio playlist player with its controls, on a new element `name` stretched over
// `parent`: the player and its AudioSource on that element (always active, so its routines
// run while the controls are hidden), and one row at the bottom centre: the title panel with
// the sound's name, then the controls bar. Every wired element is named after its
// field. TestSound is off: no shipped scene plays the test list.
AudioPlayer* buildAudioPlayer(Element* parent, const std::string& name);

}  // namespace cb
