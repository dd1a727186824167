#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/media/AudioSource.h"
#include "platform/media/VideoClip.h"
#include "platform/media/VideoDecoder.h"
#include "platform/resources/Texture.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace cb {

enum class VideoAudioOutputMode { None, AudioSource };

// Plays a video clip (or a file named by url) into an output texture, with its sound track
// routed through an AudioSource. Preparing finishes at the start of the next frame (later
// with setPrepareDelay). A playing
// video moves on by the frame's unscaled time x its frame rate, like its sound, so the two stay
// in step whatever the time scale.
class VideoPlayer : public ComponentOf<VideoPlayer> {
public:
    VideoPlayer();
    VideoPlayer(const VideoPlayer& o);
    ~VideoPlayer() override;

    std::shared_ptr<VideoClip> clip() const { return clip_; }
    // What it plays: its clip, else the one made from its url once prepared.
    std::shared_ptr<VideoClip> playedClip() const { return clip_ ? clip_ : urlClip_; }
    // Stops and unprepares.
    void setClip(std::shared_ptr<VideoClip> c);
    // A video file on disk used when no clip is set ("file://" allowed). Stops and unprepares.
    const std::string& url() const { return url_; }
    void setUrl(std::string u);

    void Prepare();
    bool isPrepared() const { return prepared_; }
    // Prepares first when needed and starts once prepared.
    void Play();
    void Pause();
    // Back to frame 0, unprepared; the routed source stops.
    void Stop();
    bool isPlaying() const { return playing_; }
    bool isPaused() const { return paused_; }

    // Current frame, from 0. Setting it seeks (clamped to the clip's frames).
    int64_t frame() const;
    void setFrame(int64_t f);
    // Seconds from the start.
    double time() const { return time_; }
    void setTime(double seconds);
    int64_t frameCount() const;
    double frameRate() const;
    double length() const;
    int width() const;
    int height() const;

    bool isLooping = false;
    bool playOnAwake = false;
    VideoAudioOutputMode audioOutputMode = VideoAudioOutputMode::AudioSource;
    // Only track 0 exists.
    void SetTargetAudioSource(AudioSource* source) { SetTargetAudioSource(0, source); }
    void SetTargetAudioSource(int track, AudioSource* source);
    AudioSource* GetTargetAudioSource(int track = 0) const;

    // Fired at the clip's end (also when looping), and when preparation has finished.
    Event<VideoPlayer*> loopPointReached;
    Event<VideoPlayer*> prepareCompleted;

    // Where the pictures go; made when prepared, sized to the clip. Its pixels stay empty
    // unless pictures are decoded (a clip held in memory has none to decode).
    std::shared_ptr<Texture> texture() const { return texture_; }
    // Decode the shown frame into texture() whenever it changes (on the main thread). Off by
    // default: headless runs need the clock, not the pictures; a screen backend turns it on.
    static void setDecodePictures(bool on);
    static bool decodePictures();
    // For tests of slow devices: preparing lasts this many seconds of unscaled time, counted
    // from the frame after Prepare(), instead of ending at the start of the next frame
    // (0, the default). Negative values count as 0.
    static void setPrepareDelay(double seconds);
    static double prepareDelay();
    // Decodes the shown frame into texture() now, also with decodePictures() off: a headless
    // screenshot shows the picture a screen would.
    void decodeShownPicture();

    void Start() override;
    void OnDisable() override;
    void writeState(Json& out) const override;

    // MediaSystem: finishes a pending preparation, then moves a playing video on.
    void tick(double unscaledSeconds);
    static const std::vector<VideoPlayer*>& all();

private:
    void finishPrepare();
    void syncAudio(bool restart);
    void stopAudio(bool rewind);
    void updatePicture();

    std::shared_ptr<VideoClip> clip_;
    std::shared_ptr<VideoClip> urlClip_;
    std::string url_;
    std::shared_ptr<Texture> texture_;
    Ref<AudioSource> target_;
    bool preparing_ = false;
    double preparedFor_ = 0;  // seconds spent preparing, for prepareDelay()
    bool prepared_ = false;
    bool playing_ = false;
    bool paused_ = false;
    bool playWhenPrepared_ = false;
    bool ended_ = false;
    int64_t shownFrame_ = -1;
    // Made on first use; a copy of the player opens its own.
    std::shared_ptr<VideoDecoder> decoder_;
    double time_ = 0;
};

}  // namespace cb
