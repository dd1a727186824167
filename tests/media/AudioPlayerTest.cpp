/*
 * Drives an AudioPlayer frame by frame in a test engine and checks what it leaves in its source,
 * its controls and the trace log. A test builds the player, starts a playlist inside a frame, runs
 * frames or clicks buttons, then compares the state and the lines logged since a mark. Sound time
 * follows the frame count at 60 frames a second, so the local tests are exact to the frame. The
 * web tests add a loopback HTTP server, and there a download has to end in real time before the
 * frame that takes up its result is run.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "media/AudioPlayer.h"
#include "platform/core/Log.h"
#include "platform/media/TestWav.h"
#include "platform/scene/Scene.h"
#include "scenes/MediaControls.h"
#include "shell/Trace.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestEngine.h"

using namespace cb;
using test::HttpRoute;
using test::LoopbackHttpServer;

namespace {

// A mono ramp at 8000 frames a second that repeats every 80 frames, so every 10 ms. Samples run
// from -12000 to 79 * 300 - 12000 = 11700, which stays inside 16 bits. The length in seconds is
// frames / 8000: 16000 frames give 2 s.
std::string wavBody(int frames) {
    auto bytes = test::makeWav(1, 8000, frames, [](int f, int) { return (f % 80) * 300 - 12000; });
    return {bytes.begin(), bytes.end()};
}

// Matches whole lines, not parts of them, so an expected line has to be given with all its text
// and trailing spaces.
bool contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

size_t countOf(const std::vector<std::string>& lines, const std::string& line) {
    return size_t(std::count(lines.begin(), lines.end(), line));
}

// The player as the scenes build it, on 8 kHz sounds of 3 s (a, b, c) and 1 s (d).
class AudioPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clips are registered with their extension, while the playlists name them without it,
        // as "snd/a".
        for (const char* n : {"a", "b", "c"}) t.memory().addAudioClip(std::string("snd/") + n + ".wav", 3.0, 8000);
        t.memory().addAudioClip("snd/d.wav", 1.0, 8000);
    }
    // Has to run before anything else uses p or source, which are null until then. The wire
    // callback runs while the scene is still loading, ahead of the player's first frame, so a test
    // can set fields or add listeners before the player sets itself up. A failed ASSERT here only
    // leaves this helper, not the test that called it.
    void build(std::function<void(AudioPlayer&)> wire = nullptr) {
        t.load([this, wire](Scene& s) {
            p = buildAudioPlayer(s.create("Canvas"), "Player");
            if (wire) wire(*p);
        });
        // The source is read from the player only after this frame, because the player takes it up
        // when it starts.
        t.runFrames(1);
        ASSERT_TRUE(p);
        source = p->auidoSource.get();
        ASSERT_TRUE(source);
    }
    // Both calls run inside one frame, in this order: AddToPlayList clears the old list and stops
    // the sound, so a second start() replaces the first playlist instead of extending it.
    void start(const std::vector<std::string>& paths, const std::vector<std::string>& names, bool autoPlay = true) {
        t.duringNextFrame([&] {
            p->AddToPlayList(paths, names, autoPlay);
            p->StartPlayList();
        });
    }
    // Asks for the state in the hierarchy, so a button under a hidden parent counts as hidden too.
    bool shown(const Ref<Button>& b) const { return b->go().activeInHierarchy(); }

    test::TestEngine t;
    AudioPlayer* p = nullptr;
    AudioSource* source = nullptr;
};

}  // namespace

TEST_F(AudioPlayerTest, WebOrLocalAndTheSchemeAddedOnce) {
    build();
    struct Case {
        const char* path;
        bool web;
        const char* withScheme;
    } cases[] = {
        {"sounds/JustTestSound/Wor001", false, "http://sounds/JustTestSound/Wor001"},
        {"sounds/story.net.d/s_1", true, "http://sounds/story.net.d/s_1"},  // ".net" anywhere
        {"example.com/a.mp3", true, "http://example.com/a.mp3"},
        {"www.example.org/a.mp3", true, "http://www.example.org/a.mp3"},
        {"http://example.org/a.mp3", true, "http://example.org/a.mp3"},
        {"https://example.org/a.mp3", true, "https://example.org/a.mp3"},
        {"example.org/a.mp3", false, "http://example.org/a.mp3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(p->IfStringIsURL(c.path), c.web);
        EXPECT_EQ(p->addHttpIfNotFound(c.path), c.withScheme);
        // Applying it twice has to give the same text as once, since the player stores the
        // extended path back in its list and may pass it through again.
        EXPECT_EQ(p->addHttpIfNotFound(p->addHttpIfNotFound(c.path)), c.withScheme);
    }
}

TEST_F(AudioPlayerTest, StartTakesItsSourceWithPlayOnAwakeOffAndHidesTheLoadingSign) {
    // Switched on beforehand, so that finding it off after the first frame shows that the player
    // did it and not that it was the default.
    build([](AudioPlayer& a) { a.go().get<AudioSource>()->playOnAwake = true; });
    EXPECT_FALSE(source->playOnAwake);
    EXPECT_FALSE(p->LoadingSign->go().activeSelf());
    EXPECT_TRUE(p->PlayListPathes.empty());
    EXPECT_TRUE(p->ContorllerCopntainer->activeSelf());
    EXPECT_FALSE(p->TestSound);  // no shipped scene plays the test list
    // Setting the flag changes nothing by itself in this test's steps; TryToHideGui is called
    // after each change to apply it to the panels.
    p->ShowGuiBoutton = false;
    p->TryToHideGui();
    EXPECT_FALSE(p->ContorllerCopntainer->activeSelf());
    EXPECT_FALSE(p->TitlePanel->activeSelf());
    p->ShowGuiBoutton = true;
    p->TryToHideGui();
    EXPECT_TRUE(p->ContorllerCopntainer->activeSelf());
    EXPECT_TRUE(p->TitlePanel->activeSelf());
}

TEST_F(AudioPlayerTest, AddToPlayListClearsSetsTheToggleAppendsAndCounts) {
    build();
    // Something has to be playing first, or the later check that the sound stopped would pass
    // without proving anything.
    start({"snd/a", "snd/b"}, {"A", "B"}, true);
    ASSERT_TRUE(source->isPlaying());
    size_t mark = t.logMark();
    // Three paths but one name: the two lists are kept as given, and the logged total counts the
    // paths. StartPlayList is left out, so the cleared state can be seen.
    t.duringNextFrame([&] { p->AddToPlayList({"snd/c", "snd/d", "snd/a"}, {"C"}, false); });
    EXPECT_FALSE(source->isPlaying());  // cleared first: stopped
    EXPECT_FALSE(p->IsAutoPlay->isOn());
    EXPECT_EQ(p->PlayListPathes, (std::vector<std::string>{"snd/c", "snd/d", "snd/a"}));
    EXPECT_EQ(p->PlayListNames, std::vector<std::string>{"C"});
    EXPECT_EQ(p->CurrenSoundID, 0);
    EXPECT_TRUE(contains(t.logSince(mark), "Total Songes in play List is: 3"));
}

TEST_F(AudioPlayerTest, TheClipButtonsFollowThePlaceInThePlaylist) {
    build();
    // With a single entry the first place is also the last, so neither direction is open.
    start({"snd/a"}, {"A"});
    EXPECT_FALSE(p->NextBTN->interactable);
    EXPECT_FALSE(p->PrevBTN->interactable);
    start({"snd/a", "snd/b", "snd/c"}, {"A", "B", "C"});
    struct Step {
        bool next, prev;
        const char* label;
    } steps[] = {{true, false, "A"}, {true, true, "B"}, {false, true, "C"}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(p->CurrenSoundID, i);
        EXPECT_EQ(p->NextBTN->interactable, steps[i].next);
        EXPECT_EQ(p->PrevBTN->interactable, steps[i].prev);
        EXPECT_EQ(p->SoundNameLable->text, steps[i].label);
        EXPECT_TRUE(source->isPlaying());
        EXPECT_FALSE(shown(p->PlayBTN));
        EXPECT_TRUE(shown(p->PauseBTN));
        // No click after the third entry, where the next button is no longer interactable; the
        // call below goes to the method directly instead.
        if (i < 2) EXPECT_TRUE(t.clickButton(&p->NextBTN->go()));
    }
    t.duringNextFrame([&] { p->nextSound(); });  // at the last: nothing
    EXPECT_EQ(p->CurrenSoundID, 2);
    EXPECT_TRUE(t.clickButton(&p->PrevBTN->go()));
    EXPECT_EQ(p->CurrenSoundID, 1);
    EXPECT_EQ(source->clip()->name(), "snd/b");
}

// The end test counts a 3 s sound finished from 2.9 s on; with auto-play the next one starts
// then. At the last sound the test holds on every frame until the source stops at its end.
TEST_F(AudioPlayerTest, FinishedAtTwoPointNineSecondsOfThreeAndAutoPlayMovesOn) {
    build();
    start({"snd/a", "snd/b"}, {"A", "B"});
    size_t mark = t.logMark();
    int frames = 0;
    // The limit of 400 frames is well past the 180 frames of the sound, so a missing line ends in
    // a failed check and not in an endless loop.
    while (!contains(t.logSince(mark), "Curretn Track Finished") && frames < 400) {
        t.runFrames(1);
        ++frames;
    }
    EXPECT_EQ(frames, 174);  // 174 / 60 s = 2.9 s
    EXPECT_EQ(p->CurrenSoundID, 1);
    EXPECT_EQ(p->SoundNameLable->text, "B");
    EXPECT_EQ(source->clip()->name(), "snd/b");
    EXPECT_TRUE(source->isPlaying());
    // Once only: moving on starts the next sound from its beginning, so the end test no longer
    // holds in the frames that follow.
    EXPECT_EQ(countOf(t.logSince(mark), "Curretn Track Finished"), 1u);

    mark = t.logMark();
    // Longer than the 180 frames the second sound needs, to show that nothing starts after the
    // last entry.
    t.runFrames(200);
    auto lines = t.logSince(mark);
    // Frames 174 to 179 of the last sound; it falls silent at 3 s (frame 180).
    EXPECT_EQ(countOf(lines, "Curretn Track Finished"), 6u);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(p->CurrenSoundID, 1);
}

TEST_F(AudioPlayerTest, WithoutAutoPlayTheSoundEndsAndStaysThere) {
    build();
    start({"snd/d", "snd/a"}, {"D", "A"}, false);
    size_t mark = t.logMark();
    // The 1 s sound ends at frame 60. The end test holds from 0.9 s, so on frames 54 to 59, which
    // makes the six lines expected below.
    t.runFrames(70);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(p->CurrenSoundID, 0);
    EXPECT_EQ(countOf(t.logSince(mark), "Curretn Track Finished"), 6u);  // 0.9 s to 1 s
}

TEST_F(AudioPlayerTest, PauseThenPlayResumesStopAndRepeatStartOver) {
    build();
    start({"snd/a"}, {"A"});
    t.runFrames(60);
    EXPECT_TRUE(t.clickButton(&p->PauseBTN->go()));
    const float kept = p->playingPosition;
    // One second is 60 frames; the tolerance of 0.02 s is a little more than one frame of 1 / 60
    // s.
    EXPECT_NEAR(kept, 1.0, 0.02);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(shown(p->PlayBTN));
    EXPECT_FALSE(shown(p->PauseBTN));
    // Half a second passes while paused; the position after resuming has to be the kept one,
    // within one sample.
    t.runFrames(30);
    size_t mark = t.logMark();
    EXPECT_TRUE(t.clickButton(&p->PlayBTN->go()));
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), kept, 1.0 / 8000);
    EXPECT_TRUE(contains(t.logSince(mark), "Called..........continuePlaing from: " + traceNumber(kept)));

    // Playing on for a while moves the position away from zero, so the zeros after the stop are
    // the work of the stop.
    t.runFrames(30);
    EXPECT_TRUE(t.clickButton(&p->StopBTN->go()));
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0);
    EXPECT_EQ(p->TimeSlider->value(), 0.f);
    EXPECT_EQ(p->playingPosition, 0.f);
    EXPECT_TRUE(t.clickButton(&p->PlayBTN->go()));
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0);  // from the start after a stop

    // 45 frames are 0.75 s, enough to tell a restart from a sound that simply plays on.
    t.runFrames(45);
    EXPECT_GT(source->time(), 0.7);
    EXPECT_TRUE(t.clickButton(&p->ReapetBTN->go()));
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0);
    EXPECT_TRUE(shown(p->PauseBTN));
}

TEST_F(AudioPlayerTest, TwoNamesForFourPathsLeaveTheLabelForTheLastTwo) {
    build();
    start({"snd/a", "snd/b", "snd/c", "snd/d"}, {"A", "B"});
    for (int i = 1; i < 4; ++i) {
        size_t mark = t.logMark();
        EXPECT_TRUE(t.clickButton(&p->NextBTN->go()));
        EXPECT_EQ(p->SoundNameLable->text, "B");
        // The second entry still has a name. From index 2 on there is none, so the line is logged
        // and the label keeps the "B" it had.
        EXPECT_EQ(contains(t.logSince(mark), "Cant Set Sound Name"), i >= 2) << i;
        EXPECT_TRUE(source->isPlaying());
    }
}

TEST_F(AudioPlayerTest, AnEmptyPlaylistOrAPathWithoutSoundLeavesThePlayerStopped) {
    build();
    size_t mark = t.logMark();
    t.duringNextFrame([&] { p->StartPlayList(); });
    // Compares the whole log, so this one line and no other may appear.
    EXPECT_EQ(t.logSince(mark), std::vector<std::string>{"The play list is empty: nothing to play"});
    EXPECT_FALSE(source->isPlaying());

    start({"snd/nothing"}, {"N"});
    // The mark is taken after the start, so lines logged while looking for the clip don't count;
    // only the following frames have to stay silent.
    mark = t.logMark();
    t.runFrames(3);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->clip(), nullptr);
    EXPECT_TRUE(shown(p->PlayBTN));
    EXPECT_EQ(p->TimeSlider->maxValue(), 0.f);
    EXPECT_TRUE(t.logSince(mark).empty());  // no end test on a missing clip
    // The button can still be clicked, but without a clip it neither starts a sound nor swaps to
    // the pause button.
    EXPECT_TRUE(t.clickButton(&p->PlayBTN->go()));
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FALSE(shown(p->PauseBTN));
}

// The per-frame follow-up sets the slider to the position it read, and the slider's change
// seeks there: the seek is left out, so a mixer that moved on meanwhile is not pulled back.
// A learner's move still seeks.
TEST_F(AudioPlayerTest, TheSlidersFollowUpNeverPullsTheSoundBackALearnersMoveSeeks) {
    AudioSource* src = nullptr;
    build([&](AudioPlayer& a) {
        src = a.go().get<AudioSource>();
        // Runs before the player's own listener: the mixer thread moving on between the read
        // and the seek.
        a.TimeSlider->onValueChanged.AddListener([&src](float) {
            // The jump of 100 samples makes a pull-back visible: if the follow-up did seek, it
            // would return to the position read before the jump and the 100 samples would be lost.
            if (src && src->isPlaying()) src->setTimeSamples(src->timeSamples() + 100);
        });
    });
    start({"snd/a"}, {"A"});
    t.runFrames(30);
    const int64_t before = source->timeSamples();
    t.runFrames(1);  // moves 8000 / 60 samples, then the follow-up
    // The division is on whole numbers: 8000 / 60 is 133 and a third, counted as 133, so the usual
    // step is 133 + 100 = 233 samples. The last term allows one more sample for the thirds that
    // are cut off.
    EXPECT_EQ(source->timeSamples(), before + 8000 / 60 + 100 + (before % 3 == 2 ? 1 : 0));
    EXPECT_FLOAT_EQ(p->TimeSlider->maxValue(), 3.f);

    t.duringNextFrame([&] { p->TimeSlider->setValue(2.25f); });
    // 2.25 s * 8000 = 18000. The test's listener adds its 100 samples first, then the player's
    // seek overrides them.
    EXPECT_EQ(source->timeSamples(), 18000);
    EXPECT_FLOAT_EQ(p->playingPosition, 2.25f);
    EXPECT_TRUE(source->isPlaying());

    // A move while paused seeks and plays from there.
    EXPECT_TRUE(t.clickButton(&p->PauseBTN->go()));
    t.duringNextFrame([&] { p->TimeSlider->setValue(0.5f); });
    // The jump is skipped here because the source is not playing when the test's listener runs, so
    // 0.5 s * 8000 gives exactly 4000.
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->timeSamples(), 4000);
}

TEST_F(AudioPlayerTest, JustTestFillsElevenWordsAndAPlaceholderWebAddress) {
    build();
    size_t mark = t.logMark();
    t.duringNextFrame([&] {
        p->AddHttpToWebPath = false;  // not fetched: the test stays off the network
        p->JustTest();
    });
    // Eleven local words at indexes 0 to 10 and the web address at 11. Only four names go with
    // them.
    ASSERT_EQ(p->PlayListPathes.size(), 12u);
    EXPECT_EQ(p->PlayListPathes[0], "sounds/JustTestSound/Wor001");
    EXPECT_EQ(p->PlayListPathes[10], "sounds/JustTestSound/Wor011");
    EXPECT_TRUE(p->IfStringIsURL(p->PlayListPathes[11]));
    EXPECT_NE(p->PlayListPathes[11].find("example.org"), std::string::npos);
    EXPECT_EQ(p->PlayListNames.size(), 4u);
    EXPECT_TRUE(p->IsAutoPlay->isOn());
    auto lines = t.logSince(mark);
    EXPECT_TRUE(contains(lines, "Total Songes in play List is: 12"));
    // Playing begins at index 0, which is a local path.
    EXPECT_TRUE(contains(lines, "Local Sound File:"));
}

// --- web sounds, against the loopback server ------------------------------------------------

namespace {
class AudioPlayerWebTest : public AudioPlayerTest {
protected:
    // Waits (bounded) for the current download to end, then runs the frame that resumes it.
    void finishDownload() {
        ASSERT_TRUE(p->www);
        ASSERT_TRUE(p->www->waitUntilDone(std::chrono::seconds(60)));
        t.runFrames(1);
    }
    LoopbackHttpServer server;
};
}  // namespace

TEST_F(AudioPlayerWebTest, AGoodClipDownloadsThenPlaysOnceReady) {
    server.route("/tone.wav", HttpRoute(200, "OK", wavBody(16000)));
    build();
    const std::string url = server.url("/tone.wav");
    size_t mark = t.logMark();
    start({url}, {"Tone"});
    EXPECT_TRUE(p->LoadingSign->go().activeSelf());  // shown while it downloads
    finishDownload();
    auto lines = t.logSince(mark);
    EXPECT_TRUE(contains(lines, "Web Sound File Path: " + url));
    EXPECT_TRUE(contains(lines, "We add http:// to path"));  // logged whenever the setting is on
    EXPECT_TRUE(contains(lines, "Web Sound Has no Error: "));
    EXPECT_EQ(p->PlayListPathes[0], url);
    // The clip is in place but not playing yet: the waiting flag and the sign stay on for one more
    // frame, in which the player finds the clip ready and starts it.
    EXPECT_TRUE(p->isWatingForDowenload);
    EXPECT_TRUE(p->LoadingSign->go().activeSelf());
    EXPECT_EQ(p->SoundNameLable->text, "Tone");
    EXPECT_FLOAT_EQ(p->TimeSlider->maxValue(), 2.f);
    mark = t.logMark();
    t.runFrames(1);
    EXPECT_TRUE(contains(t.logSince(mark), "isWatingForDowenload And ready and not play"));
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FALSE(p->isWatingForDowenload);
    EXPECT_FALSE(p->LoadingSign->go().activeSelf());
    EXPECT_TRUE(shown(p->PauseBTN));
}

TEST_F(AudioPlayerWebTest, ABareAddressGetsHttpOnceAndKeepsIt) {
    // The ".com" in the route lets the address pass as a web path although it has no scheme, as
    // "example.com/a.mp3" does above.
    server.route("/a.com.wav", HttpRoute(200, "OK", wavBody(800)));
    build();
    const std::string bare = "127.0.0.1:" + std::to_string(server.port()) + "/a.com.wav";
    start({bare, "snd/d"}, {});
    finishDownload();
    EXPECT_EQ(p->PlayListPathes[0], "http://" + bare);
    t.runFrames(1);
    EXPECT_TRUE(source->isPlaying());
    // Going away and back takes two frames and begins a second download of the first entry, whose
    // stored path already has its scheme by then.
    t.duringNextFrame([&] { p->nextSound(); });
    t.duringNextFrame([&] { p->PrevSound(); });
    finishDownload();
    EXPECT_EQ(p->PlayListPathes[0], "http://" + bare);  // not "http://http://"
    EXPECT_EQ(server.requests(), (std::vector<std::string>{"/a.com.wav", "/a.com.wav"}));
}

// Each case reuses the same player, so it also shows that a failure does not block the next
// playlist.
TEST_F(AudioPlayerWebTest, FailedDownloadsSayWhyHideTheSignAndLeaveThePlayerStopped) {
    server.route("/big.wav", HttpRoute(200, "OK", wavBody(4000)));
    // Short enough to pass the 1000 byte cap, so the failure comes from reading the data as a
    // sound and not from its size.
    server.route("/page.mp3", HttpRoute(200, "OK", "<html><body>not a sound</body></html>"));
    server.route("/to-ftp", HttpRoute(302, "Found", "", {{"Location", "ftp://127.0.0.1/x.wav"}}));
    HttpRoute hold;
    hold.neverAnswer = true;
    server.route("/slow.wav", hold);
    const std::string closed = "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::closedPort()) + "/a.wav";
    struct Case {
        std::string url;
        std::string errorStart;
    };
    const std::vector<Case> cases = {
        {server.url("/missing.wav"), "HTTP/1.1 404 Not Found"},
        {closed, "Couldn't connect to server"},
        {server.url("/slow.wav"), "Timeout was reached"},
        {server.url("/big.wav"), "download aborted: the body is larger than the size cap of 1000 bytes"},
        {server.url("/page.mp3"), "the downloaded data is not a sound: "},
        {server.url("/to-ftp"), "redirect to ftp://127.0.0.1/x.wav refused: only http and https are fetched"},
    };
    build([](AudioPlayer& a) {
        // The limits are set before the first download. 4000 frames exceed 1000 bytes, and the
        // route that never answers runs into the 300 ms limit.
        a.webMaxBytes = 1000;
        a.webTotalTimeoutMs = 300;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        size_t mark = t.logMark();
        start({c.url}, {"Web"});
        finishDownload();
        auto lines = t.logSince(mark);
        std::string failure;
        // Keeps the last failure line. If there is none, the text stays empty and the prefix check
        // below fails.
        for (const auto& l : lines)
            if (l.rfind("Web Sound File not found: ", 0) == 0) failure = l;
        EXPECT_EQ(failure.rfind("Web Sound File not found: " + c.errorStart, 0), 0u) << failure;
        EXPECT_FALSE(contains(lines, "Web Sound Has no Error: "));
        EXPECT_FALSE(p->isWatingForDowenload);
        EXPECT_FALSE(p->LoadingSign->go().activeSelf());
        t.runFrames(2);
        EXPECT_FALSE(source->isPlaying());
        EXPECT_TRUE(shown(p->PlayBTN));
    }
}

// A download that ends after the learner moved to another sound, or after the playlist was
// replaced, is not the current entry's: it is dropped with a line, and what plays stays.
TEST_F(AudioPlayerWebTest, AStaleDownloadIsDropped) {
    server.route("/late.wav", HttpRoute(200, "OK", wavBody(8000)));
    build();
    const std::string url = server.url("/late.wav");
    struct Case {
        const char* how;
        std::function<void()> move;
        const char* playing;
    } cases[] = {
        {"next sound", [&] { p->nextSound(); }, "snd/a"},
        {"new playlist", [&] { p->AddToPlayList({"snd/b"}, {"B"}); p->StartPlayList(); }, "snd/b"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.how);
        size_t mark = t.logMark();
        // Moved on in the same frame that started the download, so it cannot be done yet.
        t.duringNextFrame([&] {
            p->AddToPlayList({url, "snd/a"}, {"Late", "A"});
            p->StartPlayList();
            c.move();
        });
        // Takes its own copy of the request, so the wait concerns this download whatever the
        // player does with its field later.
        auto request = p->www;
        ASSERT_TRUE(request);
        ASSERT_TRUE(request->waitUntilDone(std::chrono::seconds(60)));
        // One frame takes up the finished download; a clip that was wrongly accepted would start
        // in the next, as a good one does above.
        t.runFrames(2);
        auto lines = t.logSince(mark);
        EXPECT_TRUE(contains(lines, "Web Sound dropped, its entry is no longer current: " + url));
        EXPECT_FALSE(contains(lines, "Web Sound Has no Error: "));
        EXPECT_TRUE(source->isPlaying());
        EXPECT_EQ(source->clip()->name(), c.playing);
        EXPECT_FALSE(p->isWatingForDowenload);
    }
}

// The stop does not cancel the download's result: the clip still arrives and is set on the source,
// but it stays silent until the play button is clicked.
TEST_F(AudioPlayerWebTest, StoppedWhileDownloadingItLandsStoppedForThePlayButton) {
    server.route("/tone.wav", HttpRoute(200, "OK", wavBody(8000)));
    build();
    t.duringNextFrame([&] {
        p->AddToPlayList({server.url("/tone.wav")}, {"Tone"});
        p->StartPlayList();
        p->Stop();
    });
    finishDownload();
    // A clip that was not stopped would be playing after one of these frames, so the silence comes
    // from the stop.
    t.runFrames(2);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FALSE(p->LoadingSign->go().activeSelf());
    ASSERT_TRUE(source->clip());
    EXPECT_TRUE(t.clickButton(&p->PlayBTN->go()));
    EXPECT_TRUE(source->isPlaying());
}
