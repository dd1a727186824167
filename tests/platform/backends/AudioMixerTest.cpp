#include "platform/backends/desktop/AudioMixer.h"

#include <gtest/gtest.h>

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/core/Log.h"
#include "platform/media/AudioSource.h"
#include "platform/media/AudioVoice.h"
#include "platform/media/MediaSystem.h"
#include "platform/scene/Engine.h"

namespace cb {
namespace {

// A clip whose every sample is `value` (per channel).
std::shared_ptr<AudioClip> constantClip(const char* name, int channels, int rate, int frames, std::vector<float> value) {
    PcmAudio pcm;
    pcm.channels = channels;
    pcm.sampleRate = rate;
    pcm.samples.resize(size_t(frames) * size_t(channels));
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c) pcm.samples[size_t(f * channels + c)] = value[size_t(c)];
    return AudioClip::fromPcm(name, std::move(pcm));
}

// The mixer is the engine's audio clock; its callback is called here directly, no device.
class AudioMixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setStderr(false);
        installMediaSystems(engine);
        engine.system<MediaSystem>()->setOutput(mixer);
    }
    AudioSource* source(const char* name, std::shared_ptr<AudioClip> clip) {
        auto* s = engine.scene().create(name)->add<AudioSource>();
        s->setClip(std::move(clip));
        return s;
    }
    std::vector<float> mix(int frames) {
        std::vector<float> out(size_t(frames) * 2, 99.f);
        mixer->mix(out.data(), frames);
        return out;
    }

    Engine engine{std::make_unique<HeadlessBackend>()};
    std::shared_ptr<AudioMixer> mixer = std::make_shared<AudioMixer>(48000, 2);
};

TEST_F(AudioMixerTest, MixesTwoClipsWithPositionsAndEndsTrueToTheSample) {
    // A: mono at 24 kHz, 1200 frames (0.05 s) -> 2400 output frames. B: stereo at 48 kHz,
    // 1000 frames -> ends after output frame 999.
    AudioSource* a = source("A", constantClip("a", 1, 24000, 1200, {0.25f}));
    AudioSource* b = source("B", constantClip("b", 2, 48000, 1000, {0.5f, -0.5f}));
    a->Play();
    b->Play();
    EXPECT_EQ(mixer->voiceCount(), 2u);
    ASSERT_TRUE(mixer->ownsClock());

    auto first = mix(480);
    EXPECT_FLOAT_EQ(first[0], 0.75f);
    EXPECT_FLOAT_EQ(first[1], -0.25f);
    EXPECT_EQ(a->timeSamples(), 240);  // half as many frames of the 24 kHz clip
    EXPECT_EQ(b->timeSamples(), 480);
    EXPECT_DOUBLE_EQ(a->time(), 0.01);
    EXPECT_DOUBLE_EQ(b->time(), 0.01);

    // B's last frame is output frame 999, the 520th of this buffer.
    auto second = mix(600);
    EXPECT_FLOAT_EQ(second[519 * 2], 0.75f);
    EXPECT_FLOAT_EQ(second[520 * 2], 0.25f);
    EXPECT_FLOAT_EQ(second[520 * 2 + 1], 0.25f);
    EXPECT_FALSE(b->isPlaying());
    EXPECT_EQ(b->timeSamples(), 0) << "a clip that ended rewinds";
    EXPECT_TRUE(a->isPlaying());
    EXPECT_EQ(a->timeSamples(), 540);
    EXPECT_EQ(mixer->voiceCount(), 1u);

    // Seeking moves A on from exactly there: 100 frames of A are left, 200 output frames.
    a->setTimeSamples(1100);
    auto third = mix(300);
    EXPECT_FLOAT_EQ(third[199 * 2], 0.25f);
    EXPECT_FLOAT_EQ(third[200 * 2], 0.f);
    EXPECT_FALSE(a->isPlaying());
    EXPECT_EQ(mixer->voiceCount(), 0u);
    auto silent = mix(16);
    for (float v : silent) EXPECT_EQ(v, 0.f);
}

TEST_F(AudioMixerTest, PausedLoopingMutedAndLoudVoices) {
    AudioSource* loud = source("Loud", constantClip("loud", 1, 48000, 100, {0.8f}));
    AudioSource* also = source("AlsoLoud", constantClip("also", 1, 48000, 480, {0.8f}));
    loud->setLoop(true);
    loud->Play();
    also->Play();
    // The sum is clipped to full scale.
    auto out = mix(50);
    EXPECT_FLOAT_EQ(out[0], 1.f);
    // A loop wraps exactly: 100 frames of clip, 250 frames mixed.
    mix(200);
    EXPECT_TRUE(loud->isPlaying());
    EXPECT_EQ(loud->timeSamples(), 50);
    // Paused voices stay silent and keep their place; muted ones move on silently.
    loud->Pause();
    also->setMute(true);
    out = mix(10);
    EXPECT_FLOAT_EQ(out[0], 0.f);
    EXPECT_EQ(loud->timeSamples(), 50);
    EXPECT_EQ(also->timeSamples(), 260);
    EXPECT_EQ(mixer->voiceCount(), 2u);
    loud->UnPause();
    out = mix(10);
    EXPECT_FLOAT_EQ(out[0], 0.8f);
    EXPECT_EQ(loud->timeSamples(), 60);
    // Stopping a source takes it out of the mix at once.
    loud->Stop();
    EXPECT_EQ(mixer->voiceCount(), 1u);
}

TEST_F(AudioMixerTest, UnloadingAPlayingClipStopsItsVoiceAsHeadlessDoes) {
    auto clip = constantClip("gone", 1, 48000, 48000, {0.5f});
    AudioSource* gone = source("Gone", clip);
    AudioSource* kept = source("Kept", constantClip("kept", 1, 48000, 48000, {0.25f}));
    gone->Play();
    kept->Play();
    auto out = mix(480);
    EXPECT_FLOAT_EQ(out[0], 0.75f);
    ASSERT_TRUE(clip->UnloadAudioData());
    // The mixer still holds the samples, but the voice stops at the next buffer: silent,
    // stopped and rewound, and out of the mix.
    out = mix(480);
    for (size_t i = 0; i < out.size(); ++i) ASSERT_FLOAT_EQ(out[i], 0.25f) << "sample " << i;
    EXPECT_FALSE(gone->isPlaying());
    EXPECT_FALSE(gone->isPaused());
    EXPECT_EQ(gone->timeSamples(), 0);
    EXPECT_EQ(clip->loadState(), AudioDataLoadState::Unloaded);
    EXPECT_TRUE(kept->isPlaying());
    EXPECT_EQ(kept->timeSamples(), 960);
    EXPECT_EQ(mixer->voiceCount(), 1u);
}

TEST_F(AudioMixerTest, TheEngineLeavesTheClockToTheMixer) {
    AudioSource* a = source("A", constantClip("a", 1, 48000, 48000, {0.1f}));
    a->Play();
    for (int i = 0; i < 10; ++i) engine.frame();
    EXPECT_EQ(a->timeSamples(), 0) << "frames do not move a source the mixer plays";
    mix(480);
    EXPECT_EQ(a->timeSamples(), 480);
}

// A play starts at the frame's sample, and after a stop that left the rest of an ended play
// not before that rest's end; its end is known from its start and length.
TEST_F(AudioMixerTest, APlayIsScheduledFromTheFramesSampleAndAfterARest) {
    AudioSource* a = source("A", constantClip("a", 1, 48000, 300, {0.5f}));
    mix(100);
    ASSERT_EQ(mixer->mixedFrames(), 100);
    a->Play();
    a->voice()->with([](const AudioVoice::State& s) {
        EXPECT_EQ(s.startAt, 100) << "no device: the frame's sample is the next one mixed";
        EXPECT_EQ(s.endsAt, 400);
    });
    mix(300);
    EXPECT_FALSE(a->isPlaying());
    // A rest of an earlier play on this source ends at 450: the next play waits for it.
    a->voice()->with([](AudioVoice::State& s) { s.notBefore = 450; });
    a->Play();
    a->voice()->with([](const AudioVoice::State& s) {
        EXPECT_EQ(s.startAt, 450);
        EXPECT_EQ(s.endsAt, 750);
        EXPECT_EQ(s.notBefore, -1);
    });
    auto out = mix(100);
    EXPECT_EQ(out[49 * 2], 0.f) << "silent up to its start";
    EXPECT_FLOAT_EQ(out[50 * 2], 0.5f);
    EXPECT_EQ(a->timeSamples(), 50);
}

}  // namespace
}  // namespace cb
