#pragma once
#include <string>

namespace cb {

class AudioPlayer;
class Element;
class VideoPlayerCont;

// The audio playlist player with its controls, on a new element `name` stretched over
// `parent`: the player and its AudioSource on that element (always active, so its routines
// run while the controls are hidden), and one row at the bottom centre: the title panel with
// the sound's name, then the controls bar. Every wired element is named after its
// field. TestSound is off: no shipped scene plays the test list.
AudioPlayer* buildAudioPlayer(Element* parent, const std::string& name);

// The video playlist player on a child "VideoPlayer" filling `container` (its VideoPlayer and
// AudioSource on children named after the fields), so its display and controls show and
// hide with the container: Video_Port, a 4:3 display at the top, and under it one row of prevBoutn, play, pause, stop, loop and nextBoutn and the
// position slider Vid_Slider, whose press and release an EventTrigger hands to DreagSlider and
// ReleaseSlider. hideOnEnd and IsLoop are off.
inline constexpr float kVideoControlsHeight = 48;
VideoPlayerCont* buildVideoPlayer(Element* container);

}  // namespace cb
