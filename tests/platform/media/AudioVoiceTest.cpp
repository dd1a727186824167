#include "platform/media/AudioVoice.h"

#include <gtest/gtest.h>

#include <vector>

namespace cb {
namespace {

std::shared_ptr<AudioClip> ones(int rate, int frames) {
    PcmAudio pcm;
    pcm.channels = 1;
    pcm.sampleRate = rate;
    pcm.samples.assign(size_t(frames), 1.f);
    return AudioClip::fromPcm("ones", std::move(pcm));
}

std::shared_ptr<AudioVoice> playing(std::shared_ptr<AudioClip> clip) {
    auto v = std::make_shared<AudioVoice>();
    v->with([&](AudioVoice::State& s) {
        s.pcm = clip->pcm();
        s.clip = std::move(clip);
        s.playing = true;
    });
    return v;
}

// A play that starts inside a block (at the sample its frame stands for) is silent before it.
TEST(AudioVoiceTest, APlayStartsAtItsSampleInsideTheBlock) {
    auto v = playing(ones(100, 100));
    v->with([](AudioVoice::State& s) { s.startAt = 1030; });
    std::vector<float> out(64, 0.f);
    ASSERT_TRUE(v->mixInto(out.data(), 64, 1, 100, 1000));
    for (int i = 0; i < 30; ++i) EXPECT_EQ(out[size_t(i)], 0.f) << i;
    for (int i = 30; i < 64; ++i) EXPECT_EQ(out[size_t(i)], 1.f) << i;
    EXPECT_EQ(v->with([](const AudioVoice::State& s) { return s.position; }), 34);
    // A block wholly before the start mixes nothing and keeps the voice.
    auto later = playing(ones(100, 100));
    later->with([](AudioVoice::State& s) { s.startAt = 5000; });
    std::vector<float> quiet(64, 0.f);
    EXPECT_TRUE(later->mixInto(quiet.data(), 64, 1, 100, 1000));
    EXPECT_EQ(quiet, std::vector<float>(64, 0.f));
    EXPECT_EQ(later->with([](const AudioVoice::State& s) { return s.position; }), 0);
}

// The output frames left of a play, as mixInto will mix them, at the output's rate.
TEST(AudioVoiceTest, FramesLeftAtTheOutputsRate) {
    struct Case {
        int clipRate, frames, outRate;
        int64_t mixedFirst;
        int64_t expected;
    };
    const Case cases[] = {{100, 100, 100, 0, 100},     {100, 100, 100, 40, 60},   {22050, 1000, 44100, 0, 2000},
                          {44100, 1000, 48000, 0, 1089}, {48000, 999, 24000, 0, 500}};
    for (const Case& c : cases) {
        auto v = playing(ones(c.clipRate, c.frames));
        std::vector<float> out(size_t(c.mixedFirst) + 1);
        if (c.mixedFirst) v->mixInto(out.data(), int(c.mixedFirst), 1, c.outRate);
        const int64_t left = v->framesLeft(c.outRate);
        EXPECT_EQ(left, c.expected) << c.clipRate << " -> " << c.outRate;
        // Exactly that many frames are mixed before it stops.
        std::vector<float> rest(size_t(left) + 8, 0.f);
        v->mixInto(rest.data(), int(left) - 1, 1, c.outRate);
        EXPECT_TRUE(v->with([](const AudioVoice::State& s) { return s.playing; }));
        v->mixInto(rest.data(), 1, 1, c.outRate);
        EXPECT_FALSE(v->with([](const AudioVoice::State& s) { return s.playing; }));
    }
    auto looping = playing(ones(100, 10));
    looping->with([](AudioVoice::State& s) { s.loop = true; });
    EXPECT_EQ(looping->framesLeft(100), -1);
    auto paused = playing(ones(100, 10));
    paused->with([](AudioVoice::State& s) { s.paused = true; });
    EXPECT_EQ(paused->framesLeft(100), -1);
}

// Stopping a play that has ended by the clock hands back its unmixed rest, which is heard out
// even when the clip's data is unloaded meanwhile; a play stopped before its end is cut.
TEST(AudioVoiceTest, StoppingAnEndedPlayKeepsItsUnmixedRest) {
    auto clip = ones(100, 100);
    auto v = playing(clip);
    std::vector<float> out(80, 0.f);
    v->mixInto(out.data(), 80, 1, 100, 0);
    v->with([](AudioVoice::State& s) { s.endsAt = 100; });
    bool was = false;
    auto rest = v->stopKeepingRest(100, 80, &was);
    EXPECT_TRUE(was);
    ASSERT_TRUE(rest);
    v->with([](const AudioVoice::State& s) {
        EXPECT_FALSE(s.playing);
        EXPECT_EQ(s.position, 0);
        EXPECT_EQ(s.endsAt, -1);
        EXPECT_EQ(s.notBefore, 100) << "the next play follows the rest";
    });
    clip->UnloadAudioData();
    std::vector<float> tail(30, 0.f);
    EXPECT_TRUE(rest->mixInto(tail.data(), 30, 1, 100, 80));
    for (int i = 0; i < 20; ++i) EXPECT_EQ(tail[size_t(i)], 1.f) << i;
    for (int i = 20; i < 30; ++i) EXPECT_EQ(tail[size_t(i)], 0.f) << i;
    EXPECT_FALSE(rest->with([](const AudioVoice::State& s) { return s.playing; }));

    // Not ended yet by the clock, or all mixed already: nothing is kept.
    for (const auto& [now, mixed] : {std::pair<int64_t, int64_t>{90, 80}, std::pair<int64_t, int64_t>{120, 100}}) {
        auto w = playing(ones(100, 100));
        w->with([](AudioVoice::State& s) { s.endsAt = 100; });
        EXPECT_FALSE(w->stopKeepingRest(now, mixed, &was)) << now << " " << mixed;
        EXPECT_TRUE(was);
        EXPECT_FALSE(w->with([](const AudioVoice::State& s) { return s.playing; }));
    }
}

}  // namespace
}  // namespace cb
