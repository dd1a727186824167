// What the media players report as broken to a long random run.

#include <gtest/gtest.h>

#include "media/AudioPlayer.h"
#include "media/SoundPlayer.h"
#include "media/VideoPlayerCont.h"

namespace cb {
namespace {

TEST(MediaInvariants, AudioPlayerCurrentSoundInsideThePlaylist) {
    // checkInvariants reads the fields as they stand, so each case writes them directly and
    // compares the whole message.
    AudioPlayer p;
    EXPECT_EQ(p.checkInvariants(), std::nullopt) << "an empty playlist at sound 0";
    p.PlayListPathes = {"a", "b"};
    p.CurrenSoundID = 1;
    EXPECT_EQ(p.checkInvariants(), std::nullopt);
    // Ids count from 0: with two paths 1 is the last one accepted, and 2, equal to the size, is
    // reported.
    p.CurrenSoundID = 2;
    EXPECT_EQ(p.checkInvariants(), "CurrenSoundID 2 is outside the 2 sounds of the playlist");
    p.CurrenSoundID = -1;
    EXPECT_EQ(p.checkInvariants(), "CurrenSoundID -1 is outside the 2 sounds of the playlist");
    p.PlayListPathes.clear();
    // Id 0 is accepted with an empty playlist, as at the start of this test, but that exception
    // does not stretch to 1.
    p.CurrenSoundID = 1;
    EXPECT_EQ(p.checkInvariants(), "CurrenSoundID 1 is outside the 0 sounds of the playlist");
}

TEST(MediaInvariants, VideoPlayerCurrentClipInsideThePlaylist) {
    VideoPlayerCont v;
    EXPECT_EQ(v.checkInvariants(), std::nullopt);
    v.Video_Paths = std::vector<std::string>{"V_1_1"};
    EXPECT_EQ(v.checkInvariants(), std::nullopt);
    v.CurrentVedioID = 1;
    EXPECT_EQ(v.checkInvariants(), "CurrentVedioID 1 is outside the 1 clips of the playlist");
}

TEST(MediaInvariants, SoundPlayerCounterAtMostOnePastTheList) {
    SoundPlayer s;
    EXPECT_EQ(s.checkInvariants(), std::nullopt);
    s.PathesList = std::make_shared<std::vector<std::string>>(std::vector<std::string>{"T", "S_1"});
    s.counter = 2;  // every item tried
    EXPECT_EQ(s.checkInvariants(), std::nullopt);
    // Unlike the ids above, counter may equal the list size, so 3 is the first value reported for
    // two items.
    s.counter = 3;
    EXPECT_EQ(s.checkInvariants(), "counter 3 is past the 2 narration items");
}

}  // namespace
}  // namespace cb
