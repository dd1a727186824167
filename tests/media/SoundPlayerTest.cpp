/*
 * Runs a SoundPlayer on a headless engine over clips held in memory and checks how it walks a list
 * of sound paths. The fixture puts the player, an AudioSource and a trace text into the scene; a
 * test hands over a list with PlaySounds, steps the engine and reads back the player's fields, the
 * source's clip, the log or the element dump. Items load in frames, not in PlaySounds, so a frame
 * has to run before a clip can be seen. Expected counts rest on 60 frames a second, and on SetUp
 * clearing the log after its own first frame.
 */
#include <gtest/gtest.h>

#include "app/ElementDump.h"
#include "media/SoundPlayer.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/core/Log.h"
#include "platform/media/MediaSystem.h"
#include "platform/resources/MemoryProvider.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Engine.h"

using namespace cb;

namespace {

using Strings = std::vector<std::string>;

class SoundPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setStderr(false);
        installMediaSystems(engine);
        provider = std::make_shared<MemoryProvider>();
        // The last argument is the length in seconds: 60, 30 and 600 frames here. Clips are stored
        // with their extension, while the lists in the tests name them without it.
        provider->addAudioClip("n/one.wav", 1.0);
        provider->addAudioClip("n/half.ogg", 0.5);
        provider->addAudioClip("n/long.wav", 10.0);
        Resources::setProvider(provider);
        Element* e = engine.scene().create("LessonCanavas");
        player = e->add<SoundPlayer>();
        source = e->add<AudioSource>();
        player->TraceTXT = engine.scene().create("TraceTXT")->add<Text>();
        engine.frame();
        Log::clear();
    }
    // The provider is set through a static call and would otherwise stay in place for whatever
    // test runs next.
    void TearDown() override { Resources::setProvider(nullptr); }

    static std::shared_ptr<Strings> list(Strings paths) { return std::make_shared<Strings>(std::move(paths)); }
    // Runs frames until EndOfAllSound; returns how many.
    int framesToEnd(int limit = 2000) {
        // The flag is read after each frame, so a list that ends in the very first one gives 1.
        for (int i = 1; i <= limit; ++i) {
            engine.frame();
            if (player->EndOfAllSound) return i;
        }
        // No test expects -1, so a player that never ends fails its comparison instead of hanging
        // the run.
        return -1;
    }

    std::string clipName() const { return source->clip() ? source->clip()->name() : ""; }
    // The player's entry in the element dump.
    Json dumped() const {
        // Kept in a local because the loop walks references into it; the matching entry is
        // returned as a copy.
        const Json element = dumpElement(player->go());
        for (const Json& c : element.find("components")->arr())
            if (c.find("type")->str() == "SoundPlayer") return c;
        // ADD_FAILURE records the failure and goes on; FAIL would return without a value, which a
        // function returning Json cannot do.
        ADD_FAILURE() << "no SoundPlayer in the dump";
        return Json();
    }
    static Strings strings(const Json& a) {
        Strings out;
        for (const Json& v : a.arr()) out.push_back(v.str());
        return out;
    }
    void runFrames(int n) {
        for (int i = 0; i < n; ++i) engine.frame();
    }
    static std::vector<std::string> linesStartingWith(const std::string& prefix) {
        std::vector<std::string> out;
        // rfind with position 0 can only match at the start of the line.
        for (auto& l : Log::lines())
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        return out;
    }

    Engine engine{std::make_unique<HeadlessBackend>(60)};
    std::shared_ptr<MemoryProvider> provider;
    SoundPlayer* player = nullptr;
    AudioSource* source = nullptr;
};

TEST_F(SoundPlayerTest, StartsIdle) {
    // The fixture never assigns this field: the player has found the AudioSource beside it by the
    // end of the fixture's frame.
    EXPECT_EQ(player->GeneralAudioSource.get(), source);
    EXPECT_FALSE(player->CanStartPlaySound);
    EXPECT_EQ(player->counter, 0);
    engine.frame();
    EXPECT_FALSE(player->EndOfAllSound);
    EXPECT_TRUE(Log::lines().empty());
}

TEST_F(SoundPlayerTest, EmptyListEndsInTheFirstFrame) {
    player->PlaySounds(list({}));
    EXPECT_FALSE(player->EndOfAllSound);
    EXPECT_EQ(framesToEnd(), 1);
    EXPECT_EQ(Log::lines(), (Strings{"Total Sound Count is: 0"}));
}

TEST_F(SoundPlayerTest, PlaysTheListInOrderSkippingAMissingItem) {
    player->PlaySounds(list({"n/one", "n/missing", "n/half"}));
    engine.frame();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(clipName(), "n/one");
    EXPECT_EQ(player->CurrentAudioDuration, 1.0f);
    // The 1 s clip has played out 60 frames on, and that frame tries the missing item; the
    // second clip loads in the next: 60 + 1.
    int frames = 0;
    // The bound of 200 turns a clip that never comes into a wrong count rather than an endless
    // loop.
    while (clipName() != "n/half" && frames < 200) {
        engine.frame();
        ++frames;
    }
    EXPECT_EQ(frames, 61);
    EXPECT_FALSE(player->EndOfAllSound);
    // Done in the frame the last clip finishes: 0.5 s = 30 frames.
    int end = framesToEnd();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(end, 30);
    // The missing item leaves only its "Try to load" line, without a success or a duration.
    EXPECT_EQ(Log::lines(), (Strings{"Total Sound Count is: 3", "Try to load: n/one", "Loading Sucsess",
                                     "Call Duration: 1", "Try to load: n/missing", "Try to load: n/half",
                                     "Loading Sucsess", "Call Duration: 0.5"}));
    EXPECT_EQ(player->TraceTXT->text,
              "Total Sound Count is: 3\nTry to load: n/one\nLoading Sucsess\nCall Duration: 1\nTry to load: "
              "n/missing\nTry to load: n/half\nLoading Sucsess\nCall Duration: 0.5");
}

TEST_F(SoundPlayerTest, StopCutsTheClipAndEndsTheListOneFrameLater) {
    player->PlaySounds(list({"n/long", "n/one", "n/half"}));
    engine.frame();
    ASSERT_TRUE(source->isPlaying());
    player->StopAllSounds();
    EXPECT_FALSE(source->isPlaying());
    // Stopping moves the counter to the list's size, so the two items left are never tried.
    EXPECT_EQ(player->counter, 3);
    EXPECT_FALSE(player->EndOfAllSound);  // not here: the next frame sets it
    EXPECT_EQ(framesToEnd(), 1);
    engine.frame();
    EXPECT_EQ(linesStartingWith("Try to load: ").size(), 1u);
}

TEST_F(SoundPlayerTest, ANewListWaitsForAClipStillPlaying) {
    player->PlaySounds(list({"n/one"}));
    engine.frame();
    runFrames(30);
    player->PlaySounds(list({"n/half"}));
    runFrames(25);
    EXPECT_EQ(clipName(), "n/one");
    // The 1 s clip ends 60 frames after the one it started in, 55 of them already run; the
    // new list's clip loads in that same frame: 60 - 55.
    int frames = 0;
    while (clipName() != "n/half" && frames < 100) {
        engine.frame();
        ++frames;
    }
    EXPECT_EQ(frames, 5);
}

TEST_F(SoundPlayerTest, AllItemsMissingEndsAfterOneFramePerItem) {
    player->PlaySounds(list({"n/a", "n/b", "n/c"}));
    // Each missing item costs one frame and one more finds the list used up: 3 + 1.
    EXPECT_EQ(framesToEnd(), 4);
}

TEST_F(SoundPlayerTest, StopBeforeAnyListAndStopTwiceDoNothingElse) {
    // With no list given yet, stopping must not make the next frame report an end.
    player->StopAllSounds();
    engine.frame();
    EXPECT_FALSE(player->EndOfAllSound);
    player->PlaySounds(list({"n/one"}));
    player->StopAllSounds();
    player->StopAllSounds();
    EXPECT_EQ(framesToEnd(), 1);
    // Stopped before any frame ran, the list never got as far as loading its first clip.
    EXPECT_FALSE(source->clip());
}

TEST_F(SoundPlayerTest, TheClipBeforeIsReleasedWhenTheNextLoads) {
    player->PlaySounds(list({"n/half", "n/one"}));
    engine.frame();
    // A weak pointer watches the clip without holding it; a shared one would keep it alive and
    // defeat the check below.
    std::weak_ptr<AudioClip> first = player->Aclip;
    ASSERT_TRUE(Resources::isCached(Resources::Kind::AudioClip, "n/half"));
    // The first clip takes 30 frames, so after 40 the second has loaded and, being 60 long, still
    // plays.
    runFrames(40);
    ASSERT_EQ(clipName(), "n/one");
    EXPECT_FALSE(Resources::isCached(Resources::Kind::AudioClip, "n/half"));
    EXPECT_TRUE(first.expired());
    EXPECT_TRUE(Resources::isCached(Resources::Kind::AudioClip, "n/one"));
}

TEST_F(SoundPlayerTest, TheDumpShowsTheListTheItemReachedAndWhetherItPlays) {
    Json idle = dumped();
    EXPECT_TRUE(idle.find("PathesList")->isNull());
    EXPECT_EQ(idle.find("counter")->num(), 0);
    EXPECT_FALSE(idle.find("playing")->boolean());
    EXPECT_TRUE(idle.find("Aclip")->isNull());

    player->PlaySounds(list({"n/one", "n/missing", "n/half"}));
    engine.frame();
    Json playing = dumped();
    EXPECT_EQ(strings(*playing.find("PathesList")), (Strings{"n/one", "n/missing", "n/half"}));
    // The counter already points past the item being played, which is why it equals the list's
    // size at the end.
    EXPECT_EQ(playing.find("counter")->num(), 1);
    EXPECT_TRUE(playing.find("playing")->boolean());
    EXPECT_EQ(playing.find("Aclip")->str(), "n/one");
    EXPECT_EQ(playing.find("CurrentAudioDuration")->num(), 1);
    EXPECT_TRUE(playing.find("CanStartPlaySound")->boolean());
    EXPECT_FALSE(playing.find("FinishAllSounds")->boolean());
    EXPECT_FALSE(playing.find("EndOfAllSound")->boolean());

    player->StopAllSounds();
    // Dumped without a frame in between: stopping changes these fields at once, while
    // EndOfAllSound waits for the next frame.
    Json stopped = dumped();
    EXPECT_EQ(stopped.find("counter")->num(), 3);
    EXPECT_FALSE(stopped.find("playing")->boolean());
    EXPECT_FALSE(stopped.find("CanStartPlaySound")->boolean());
    EXPECT_TRUE(stopped.find("FinishAllSounds")->boolean());
    EXPECT_EQ(framesToEnd(), 1);
    EXPECT_TRUE(dumped().find("EndOfAllSound")->boolean());
}

}  // namespace
