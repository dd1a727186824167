/*
 * Checks how resources are found, decoded, cached and listed when asked for by kind and by a path
 * without its extension. A test puts files into a provider, loads them through Resources, then
 * looks at the asset, the number of cached assets and the exact log lines. The provider, the cache
 * and the log are shared by the whole process, so a test must start with a cleared log and its own
 * provider and must take that provider out again at the end. Most tests use a provider held in
 * memory; the last ones repeat the checks on a real folder with real media files.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/resources/DirectoryProvider.h"
#include "platform/resources/MemoryProvider.h"
#include "platform/resources/Resources.h"
#include "platform/media/TestFlac.h"
#include "platform/media/TestWav.h"
#include "platform/media/VideoDecoder.h"
#include "platform/resources/TestPictures.h"
#include "support/TempDir.h"

using namespace cb;
namespace fs = std::filesystem;

namespace {

// Gives a test an empty in-memory pack, already installed, and a log with no lines in it. Several
// tests compare the whole log with an expected list, so a line left over from an earlier test
// would fail them.
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setStderr(false);
        Log::clear();
        mem = std::make_shared<MemoryProvider>();
        Resources::setProvider(mem);
    }
    // Setting a provider empties the cache too, so assets of one test do not turn up in the next.
    void TearDown() override { Resources::setProvider(nullptr); }
    // Shared with Resources, which looks files up at load time: a test may add or remove files
    // after the provider is installed and the next uncached load sees the change.
    std::shared_ptr<MemoryProvider> mem;
};

// Each kind's extensions, in the order they are tried: with every one of them present,
// the first wins; removing it hands the path to the next.
TEST_F(ResourcesTest, EachKindTriesItsExtensionsInOrder) {
    struct Case {
        Resources::Kind kind;
        std::vector<std::string> order;
    };
    const std::vector<Case> cases = {
        {Resources::Kind::Text, {".xml", ".txt", ".json"}},
        {Resources::Kind::Texture, {".png", ".jpg", ".jpeg", ".bmp"}},
        {Resources::Kind::Sprite, {".png", ".jpg", ".jpeg", ".bmp"}},
        {Resources::Kind::AudioClip, {".wav", ".ogg", ".mp3", ".flac"}},
        {Resources::Kind::VideoClip, {".mp4", ".webm", ".mkv", ".mov"}},
        {Resources::Kind::Template, {".template.xml"}},
    };
    // For Text, k/a.xml, k/a.txt and k/a.json all exist at first, so "k/a" resolves to k/a.xml.
    // With that removed it resolves to k/a.txt, then to k/a.json. The inner loop removes what the
    // case added, so Sprite, which has the same list as Texture, starts without leftovers.
    for (const auto& c : cases) {
        EXPECT_EQ(Resources::extensions(c.kind), c.order);
        for (const auto& ext : c.order) mem->addText("k/a" + ext, "x");
        for (const auto& ext : c.order) {
            EXPECT_EQ(Resources::resolve(c.kind, "k/a"), "k/a" + ext);
            mem->remove("k/a" + ext);
        }
        // With no candidate left, the answer is an empty string, not an error.
        EXPECT_EQ(Resources::resolve(c.kind, "k/a"), "");
    }
}

TEST_F(ResourcesTest, TextPrefersXmlThenTxtAndDropsAByteOrderMark) {
    mem->addText("docs/a.json", "json");
    // There is no docs/a.xml, so .txt is taken before the .json added above. The three bytes EF BB
    // BF are the UTF-8 byte order mark. The hex escape ends at "t" because that is no hex digit;
    // text starting with a letter from a to f would be swallowed by it.
    mem->addText("docs/a.txt", "\xEF\xBB\xBFtxt");
    auto a = Resources::LoadText("docs/a");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->text, "txt");
    // An asset carries the path it was asked for, without the extension that was found.
    EXPECT_EQ(a->path, "docs/a");
    // A template is its own kind: the plain text loader does not see ".template.xml".
    mem->addText("boards/b.template.xml", "<Board/>");
    // The text loader tries boards/b.xml, boards/b.txt and boards/b.json, and none of them is the
    // file added above.
    EXPECT_EQ(Resources::LoadText("boards/b"), nullptr);
    auto t = Resources::LoadTemplateText("boards/b");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->text, "<Board/>");
}

TEST_F(ResourcesTest, UnsafePathsNameNothingAndLogWhy) {
    // This file is there so that paths such as "a//b", "./a/b" or "a/../a/b" would reach it if
    // they were tidied up first. Getting null for them therefore shows that the path itself was
    // refused, not that a file was missing.
    mem->addText("a/b.txt", "reachable");
    struct Case {
        std::string path;
        std::string why;
    };
    // The NUL case gives its length, 5, because a string built from the bare literal would stop at
    // the NUL and become "a/b", which is a good path. "/a/b" is reported as absolute although its
    // first segment is also empty, so the order of the checks shows in the reason.
    const std::vector<Case> cases = {
        {"", "the path is empty"},
        {"/a/b", "it is absolute"},
        {"C:/a/b", "it is absolute"},
        {"a/../a/b", "it holds \"..\""},
        {"..", "it holds \"..\""},
        {"a\\b", "it holds a backslash"},
        {std::string("a/b\0x", 5), "it holds a NUL character"},
        {"a//b", "it has an empty segment"},
        {"a/b/", "it has an empty segment"},
        {"./a/b", "it has a \".\" segment"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string why;
        EXPECT_FALSE(Resources::isSafePath(c.path, &why));
        EXPECT_EQ(why, c.why);
        // Cleared in each round, because the comparison below expects the whole log to be the one
        // line of this case.
        Log::clear();
        EXPECT_EQ(Resources::LoadText(c.path), nullptr);
        std::string shown = c.path;
        // The log writes a NUL as the two characters backslash and 0, so the expected text is
        // changed in the same way. Other characters, the backslash among them, are expected as
        // they are.
        if (auto nul = shown.find('\0'); nul != std::string::npos) shown.replace(nul, 1, "\\0");
        EXPECT_EQ(Log::lines(), std::vector<std::string>{"Resources: \"" + shown + "\" names no resource: " + c.why});
    }
    // Starting from "stale" proves that a good path clears the reason instead of leaving the old
    // one in place.
    std::string why = "stale";
    EXPECT_TRUE(Resources::isSafePath("a/b", &why));
    EXPECT_EQ(why, "");
    // The reason is optional, so null is accepted. Dots within a segment, as in "pic_1.v2", are
    // fine; only whole "." segments and ".." are refused.
    EXPECT_TRUE(Resources::isSafePath("units/U1/L2/pic_1.v2", nullptr));
}

TEST_F(ResourcesTest, MissingResourcesGiveNullQuietly) {
    // A file exists for this path, but under an extension that only the text kind tries. The other
    // kinds must not pick it up.
    mem->addText("pics/a.txt", "not a picture");
    EXPECT_EQ(Resources::LoadTexture("pics/a"), nullptr);
    EXPECT_EQ(Resources::LoadSprite("pics/missing"), nullptr);
    EXPECT_EQ(Resources::LoadAudioClip("pics/a"), nullptr);
    EXPECT_EQ(Resources::LoadVideoClip("pics/a"), nullptr);
    EXPECT_EQ(Resources::LoadText("pics/b"), nullptr);
    // A resource that is not there is an ordinary answer and leaves the log empty, unlike an
    // unsafe path or a file that cannot be decoded.
    EXPECT_TRUE(Log::lines().empty());
    // Without a provider even a path that loaded a file before gives null rather than failing.
    Resources::setProvider(nullptr);
    EXPECT_EQ(Resources::LoadText("pics/a"), nullptr);
}

TEST_F(ResourcesTest, FileThatIsNotAPictureIsLoggedOnce) {
    mem->addBytes("pics/broken.png", test::bytesOf("not png"));
    EXPECT_EQ(Resources::LoadTexture("pics/broken"), nullptr);
    ASSERT_EQ(Log::count(), 1u);
    EXPECT_EQ(Log::line(0), "Resources: cannot decode pics/broken.png: not a PNG picture");
}

// Decoded sizes are capped from the header, and only the format the extension names is
// decoded: each refusal is one line naming the file and the reason.
TEST_F(ResourcesTest, PicturesPastTheLimitsOrOfAnotherFormatAreRefusedWithOneLine) {
    namespace pic = test::pictures;
    // At four bytes a pixel, 24000 x 24000 would take 2,304,000,000 bytes, so the refusal has to
    // come from the stated size, before pixels are decoded.
    mem->addBytes("pics/big.png", pic::pngHead(24000, 24000));
    mem->addBytes("pics/huge.jpg", pic::jpeg(60000, 60000));
    // The extension picks the decoder: other content under a .png name is reported as not being a
    // PNG and is not tried as another format.
    mem->addBytes("pics/vector.png", pic::svg());
    mem->addBytes("pics/fine.png", pic::png(1, 1, {1, 2, 3, 4}));
    for (const char* path : {"pics/big", "pics/huge", "pics/vector"}) EXPECT_EQ(Resources::LoadTexture(path), nullptr) << path;
    EXPECT_EQ(Log::lines(), (std::vector<std::string>{
                                "Resources: cannot decode pics/big.png: 24000 x 24000 pixels, past the limit of 16384 pixels a side",
                                "Resources: cannot decode pics/huge.jpg: 60000 x 60000 pixels, past the limit of 16384 pixels a side",
                                "Resources: cannot decode pics/vector.png: not a PNG picture",
                            }));
    // A good picture in the same pack still loads after the three refusals.
    auto fine = Resources::LoadTexture("pics/fine");
    ASSERT_TRUE(fine);
    EXPECT_EQ(fine->pixels, (std::vector<uint8_t>{1, 2, 3, 4}));
}

TEST_F(ResourcesTest, AssetsAreCachedByKindAndPathUntilReleased) {
    mem->addTexture("pics/a.png", 4, 3, Color(1, 0, 0, 1));
    auto tex = Resources::LoadTexture("pics/a");
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->width, 4);
    EXPECT_EQ(tex->height, 3);
    EXPECT_EQ(tex->path, "pics/a");
    // 4 x 3 pixels with four bytes each make 48. The first pixel is opaque red, so its bytes are
    // 255, 0, 0, 255.
    ASSERT_EQ(tex->pixels.size(), 48u);
    EXPECT_EQ(std::vector<uint8_t>(tex->pixels.begin(), tex->pixels.begin() + 4), (std::vector<uint8_t>{255, 0, 0, 255}));
    // The same pointer comes back, so the second load is answered from the cache without decoding
    // again.
    EXPECT_EQ(Resources::LoadTexture("pics/a"), tex);

    // A sprite of the same path is another kind, over the same cached texture.
    auto sprite = Resources::LoadSprite("pics/a");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->texture, tex);
    EXPECT_EQ(sprite->path, "pics/a");
    EXPECT_EQ(sprite->width(), 4.f);
    // Loading the sprite added one entry; its texture was already cached and is counted once.
    EXPECT_EQ(Resources::cachedCount(), 2u);

    // Release drops the cache entry of just this kind. The sprite entry stays, and the texture
    // object lives on because the test and the sprite still hold it.
    EXPECT_TRUE(Resources::Release(tex));
    EXPECT_FALSE(Resources::isCached(Resources::Kind::Texture, "pics/a"));
    EXPECT_TRUE(Resources::isCached(Resources::Kind::Sprite, "pics/a"));
    // False means that nothing was dropped: the texture is no longer the cached one. A null
    // pointer gets the same answer.
    EXPECT_FALSE(Resources::Release(tex));
    EXPECT_FALSE(Resources::Release(std::shared_ptr<Texture>()));
    auto again = Resources::LoadTexture("pics/a");
    // The old texture is still held here, so its address cannot have been reused; a different
    // pointer proves a new decode.
    EXPECT_NE(again, tex);
    EXPECT_EQ(again->width, 4);
}

TEST_F(ResourcesTest, UnloadUnusedAssetsDropsOnlyWhatNoOneHolds) {
    mem->addTexture("pics/a.png", 2, 2);
    mem->addTexture("pics/b.png", 2, 2);
    mem->addAudioClip("snd/s.wav", 1.0);
    auto held = Resources::LoadAudioClip("snd/s");
    Resources::LoadSprite("pics/a");  // sprite and its texture, both unheld
    auto b = Resources::LoadTexture("pics/b");
    // The four are the audio clip, the sprite of pics/a, the texture under that sprite, and the
    // texture of pics/b.
    ASSERT_EQ(Resources::cachedCount(), 4u);
    // The texture of pics/a is held by its sprite and becomes unused only once the sprite is gone.
    // One call must drop both, which gives 2, while the clip and pics/b stay because the test
    // holds them.
    EXPECT_EQ(Resources::UnloadUnusedAssets(), 2u);
    EXPECT_FALSE(Resources::isCached(Resources::Kind::Sprite, "pics/a"));
    EXPECT_FALSE(Resources::isCached(Resources::Kind::Texture, "pics/a"));
    EXPECT_TRUE(Resources::isCached(Resources::Kind::Texture, "pics/b"));
    EXPECT_EQ(Resources::LoadAudioClip("snd/s"), held);
    b.reset();
    // Letting go of the last outside reference is enough for the next call to drop pics/b, which
    // leaves the held clip alone in the cache.
    EXPECT_EQ(Resources::UnloadUnusedAssets(), 1u);
    EXPECT_EQ(Resources::cachedCount(), 1u);
}

TEST_F(ResourcesTest, SettingAProviderEmptiesTheCache) {
    mem->addText("a.txt", "one");
    // Holding the old asset does not keep its cache entry: after the switch the same path is read
    // anew from the new provider and gives "two".
    auto first = Resources::LoadText("a");
    auto other = std::make_shared<MemoryProvider>();
    other->addText("a.txt", "two");
    Resources::setProvider(other);
    EXPECT_EQ(Resources::cachedCount(), 0u);
    EXPECT_EQ(Resources::LoadText("a")->text, "two");
}

TEST_F(ResourcesTest, LoadAllSpritesTakesSubfoldersSortedOncePerPath) {
    mem->addTexture("shapes/b.png", 1, 1);
    mem->addTexture("shapes/a.jpg", 2, 2);
    mem->addTexture("shapes/a.png", 3, 3);  // same resource as a.jpg: .png wins
    mem->addTexture("shapes/sub/deep/c.bmp", 4, 4);
    mem->addTexture("shapes/sub/A.jpeg", 5, 5);
    mem->addText("shapes/notes.txt", "skip");
    mem->addTexture("shapesque/x.png", 6, 6);  // a folder sharing the prefix is not inside
    mem->addTexture("other/y.png", 7, 7);
    auto all = Resources::LoadAllSprites("shapes");
    std::vector<std::string> paths;
    // The width is joined to the path so that the result shows which file was used: "shapes/a 3"
    // is a.png, while a.jpg would give 2.
    for (auto& s : all) paths.push_back(s->path + " " + std::to_string(int(s->width())));
    // The order is that of the character codes of the whole path, so "sub/A" comes before
    // "sub/deep/c" because a capital A sorts before a small d.
    EXPECT_EQ(paths, (std::vector<std::string>{"shapes/a 3", "shapes/b 1", "shapes/sub/A 5", "shapes/sub/deep/c 4"}));
    // Sprites loaded by folder go into the same cache as those loaded one by one.
    EXPECT_EQ(Resources::LoadSprite("shapes/b"), all[1]);
    EXPECT_TRUE(Resources::LoadAllSprites("nothing/here").empty());
    // An empty folder name means the whole pack: the four above plus shapesque/x and other/y.
    EXPECT_EQ(Resources::LoadAllSprites("").size(), 6u);
}

// Listing the sprite paths gives what LoadAllSprites loads, in its order, and decodes nothing.
TEST_F(ResourcesTest, SpritePathsUnderAFolderListWithoutDecoding) {
    mem->addTexture("book/pages/p_2.png", 1, 1);
    mem->addTexture("book/pages/p_1.jpg", 2, 2);
    mem->addTexture("book/pages/p_1.png", 3, 3);
    mem->addTexture("book/pages/p_10.png", 4, 4);
    mem->addAudioClip("book/pages/s_1.ogg", 1);
    mem->addTexture("book/pagesque/p_9.png", 5, 5);
    auto paths = Resources::SpritePathsUnder("book/pages");
    // Sorted as text, not by number: p_10 comes before p_2 because "1" sorts before "2". The two
    // files of p_1 give one path, and the sound in the folder is left out.
    EXPECT_EQ(paths, (std::vector<std::string>{"book/pages/p_1", "book/pages/p_10", "book/pages/p_2"}));
    // Still empty, so listing has made no sprite or texture.
    EXPECT_EQ(Resources::cachedCount(), 0u);
    std::vector<std::string> loaded;
    for (auto& s : Resources::LoadAllSprites("book/pages")) loaded.push_back(s->path);
    EXPECT_EQ(loaded, paths);
    // A folder outside the pack gives an empty list.
    EXPECT_TRUE(Resources::SpritePathsUnder("../book").empty());
}

TEST_F(ResourcesTest, AudioClipFactsAndUnloadReload) {
    mem->addAudioClip("snd/beep.ogg", 1.5, 22050, 2);
    auto clip = Resources::LoadAudioClip("snd/beep");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), "snd/beep");
    EXPECT_EQ(clip->loadState(), AudioDataLoadState::Loaded);
    // Samples are counted per channel: 1.5 s x 22050 = 33075. The buffer below holds both
    // channels, so 33075 x 2 = 66150 values.
    EXPECT_EQ(clip->samples(), 33075);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_DOUBLE_EQ(clip->length(), 1.5);
    auto pcm = clip->pcm();
    ASSERT_TRUE(pcm);
    EXPECT_EQ(pcm->samples.size(), 66150u);

    // Unloading gives up the samples but keeps the facts read at load time, so length and sample
    // count still answer afterwards. A second unload returns false because there is nothing left
    // to drop.
    EXPECT_TRUE(clip->UnloadAudioData());
    EXPECT_EQ(clip->loadState(), AudioDataLoadState::Unloaded);
    EXPECT_EQ(clip->pcm(), nullptr);
    EXPECT_DOUBLE_EQ(clip->length(), 1.5);
    EXPECT_EQ(clip->samples(), 33075);
    EXPECT_FALSE(clip->UnloadAudioData());
    // The samples handed out before the unload stay valid for whoever holds them.
    EXPECT_EQ(pcm->samples.size(), 66150u);

    // Loading again fills the same clip object, and the cache goes on returning that object.
    EXPECT_TRUE(clip->LoadAudioData());
    EXPECT_EQ(clip->loadState(), AudioDataLoadState::Loaded);
    ASSERT_TRUE(clip->pcm());
    EXPECT_EQ(clip->pcm()->frameCount(), 33075);
    EXPECT_EQ(Resources::LoadAudioClip("snd/beep"), clip);
}

TEST_F(ResourcesTest, ReloadingAClipWhoseFileWentAwayFails) {
    mem->addAudioClip("snd/gone.wav", 0.5);
    auto clip = Resources::LoadAudioClip("snd/gone");
    ASSERT_TRUE(clip);
    // The samples have to go first, so that the load below must read the file again and meets its
    // absence.
    clip->UnloadAudioData();
    mem->remove("snd/gone.wav");
    EXPECT_FALSE(clip->LoadAudioData());
    EXPECT_EQ(clip->loadState(), AudioDataLoadState::Failed);
    EXPECT_EQ(clip->error(), "cannot read the file");
    // The facts from the first load outlive the failed reload.
    EXPECT_DOUBLE_EQ(clip->length(), 0.5);
}

TEST_F(ResourcesTest, VideoClipFactsFromTheProvider) {
    mem->addVideoClip("videos/01.webm", 301, 30.0, 320, 240, true);
    auto clip = Resources::LoadVideoClip("videos/01");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->path, "videos/01");
    // Files in memory have no place on disk, which an empty filePath expresses.
    EXPECT_EQ(clip->filePath, "");
    EXPECT_EQ(clip->frameCount, 301);
    EXPECT_DOUBLE_EQ(clip->frameRate, 30.0);
    EXPECT_EQ(clip->width, 320);
    EXPECT_EQ(clip->height, 240);
    EXPECT_NEAR(clip->length(), 301 / 30.0, 1e-12);
    auto track = clip->audioTrack();
    ASSERT_TRUE(track);
    // 301 frames at 30 per second at 44100 samples per second are 442470 samples. Rounding is
    // needed because 301 / 30 has no exact binary value.
    EXPECT_EQ(track->samples(), std::llround(301 / 30.0 * 44100));
    // The track is made once and then handed out again.
    EXPECT_EQ(clip->audioTrack(), track);
}

// Files that are there but cannot be read (mode 000 for anyone but root).
class UnreadableProvider : public MemoryProvider {
public:
    // Only reading is overridden, so looking the file up still works as in MemoryProvider. The
    // path resolves and the failure appears at the read, which sets this case apart from a missing
    // file.
    std::optional<std::vector<uint8_t>> read(const std::string& file) const override {
        if (file.find("locked") != std::string::npos) return std::nullopt;
        return MemoryProvider::read(file);
    }
};

// Does not use the fixture, because it installs a provider of its own, so it has to clear the log
// and take the provider out itself.
TEST(ResourcesUnreadableTest, EveryKindSaysCannotReadForAFileThatIsThereButUnreadable) {
    Log::setStderr(false);
    Log::clear();
    auto p = std::make_shared<UnreadableProvider>();
    for (const char* file : {"locked/a.xml", "locked/b.png", "locked/c.wav", "locked/d.mp4"})
        p->addBytes(file, test::bytesOf("bytes"));
    Resources::setProvider(p);
    EXPECT_FALSE(Resources::LoadText("locked/a"));
    EXPECT_FALSE(Resources::LoadTexture("locked/b"));
    EXPECT_FALSE(Resources::LoadAudioClip("locked/c"));
    EXPECT_FALSE(Resources::LoadVideoClip("locked/d"));
    EXPECT_EQ(Log::lines(), (std::vector<std::string>{"Resources: cannot read locked/a.xml",
                                                      "Resources: cannot read locked/b.png",
                                                      "Resources: cannot read locked/c.wav",
                                                      "Resources: cannot read locked/d.mp4"}));
    // Reached even when a check above fails, because EXPECT carries on where ASSERT would return
    // and leave this provider installed.
    Resources::setProvider(nullptr);
}

// A pack that is no folder: its media are read from memory through streams.
TEST_F(ResourcesTest, MediaBytesHeldInMemoryDecodeThroughStreams) {
    mem->addBytes("videos/02.mp4", test::readFile(test::fixture("flat-colours-64x48-10fps.mp4")));
    mem->addBytes("audio/click.wav", test::makeWav(1, 8000, 4000, [](int f, int) { return f % 100; }));
    auto video = Resources::LoadVideoClip("videos/02");
    // On failure the message shows the first log line, which holds the loader's reason.
    ASSERT_TRUE(video) << (Log::count() ? Log::line(0) : "");
    EXPECT_EQ(video->filePath, "");
    EXPECT_EQ(video->frameCount, 20);
    EXPECT_EQ(video->width, 64);
    // With no path on disk, this is how a decoder gets at the bytes, so it must be set.
    ASSERT_TRUE(video->openStream);
    VideoDecoder decoder;
    std::string error;
    ASSERT_TRUE(decoder.open(video->openStream, &error)) << error;
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(decoder.decodeFrame(3, rgba)) << decoder.lastError();
    // One decoded frame is 64 x 48 pixels of four bytes, 12288 bytes in all.
    EXPECT_EQ(rgba.size(), 64u * 48u * 4u);
    auto track = video->audioTrack();
    ASSERT_TRUE(track);
    // 20 frames at 10 per second last 2 seconds. The sound track need not end exactly with the
    // picture, hence the wide tolerance.
    EXPECT_NEAR(track->length(), 2.0, 0.2);
    auto clip = Resources::LoadAudioClip("audio/click");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->samples(), 4000);
    EXPECT_TRUE(Log::lines().empty());
}

TEST_F(ResourcesTest, SoundsPastTheCapsOrOfAnotherFormatGiveOneLineNamingTheFileAndTheLimit) {
    // Two hours of silence in a few kilobytes; and a WAV under an MP3 name.
    mem->addBytes("audio/long.flac", test::makeSilentFlac(1, 8000, 8000, int64_t(2) * 3600 * 8000));
    mem->addBytes("audio/wrong.mp3", test::makeWav(1, 8000, 800, [](int, int) { return 0; }));
    // The content decides, not the name: a playlist is plain text that points to other media, and
    // it is refused as hls although it is called .mp4.
    mem->addBytes("videos/playlist.mp4", test::bytesOf("#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\n/etc/x.ts\n"));
    EXPECT_FALSE(Resources::LoadAudioClip("audio/long"));
    EXPECT_FALSE(Resources::LoadAudioClip("audio/wrong"));
    EXPECT_FALSE(Resources::LoadVideoClip("videos/playlist"));
    EXPECT_EQ(Log::lines(),
              (std::vector<std::string>{
                  "Resources: cannot decode audio/long.flac: it is longer than the cap of 30.0 minutes (it states "
                  "120.0 minutes)",
                  "Resources: cannot decode audio/wrong.mp3: not a sound file of an allowed format (its content is wav)",
                  "Resources: cannot open video videos/playlist.mp4: not a video file of an allowed format (its "
                  "content is hls)"}));
}

TEST_F(ResourcesTest, TexturesDecodeInParallelAndAdoptIntoTheCache) {
    constexpr int kCount = 16;
    // Each picture gets its own width, i + 1, so a result stored in the wrong slot would be
    // noticed.
    for (int i = 0; i < kCount; ++i) mem->addTexture("lesson/p" + std::to_string(i) + ".png", i + 1, 2);
    // Sized before the threads start, so that the vector does not move while they write. Each
    // worker writes only its own slots, which is why no lock is needed.
    std::vector<std::shared_ptr<Texture>> decoded(kCount);
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([&, t] {
            // Worker t takes every fourth picture from t on: worker 1 decodes 1, 5, 9 and 13. No
            // index is taken twice.
            for (int i = t; i < kCount; i += 4) decoded[size_t(i)] = Resources::decodeTexture("lesson/p" + std::to_string(i));
        });
    for (auto& w : workers) w.join();
    // Decoding on its own leaves the cache untouched. The textures enter it below, one by one on
    // the test's thread, after the workers have been joined.
    EXPECT_EQ(Resources::cachedCount(), 0u);
    for (int i = 0; i < kCount; ++i) {
        ASSERT_TRUE(decoded[size_t(i)]);
        EXPECT_EQ(decoded[size_t(i)]->width, i + 1);
        std::string path = "lesson/p" + std::to_string(i);
        EXPECT_EQ(Resources::adoptTexture(path, decoded[size_t(i)]), decoded[size_t(i)]);
        EXPECT_EQ(Resources::LoadTexture(path), decoded[size_t(i)]);
    }
    // Adopting a second decode of a cached path keeps the first.
    auto second = Resources::decodeTexture("lesson/p0");
    // The caller must go on with the returned texture, which may not be the one passed in.
    EXPECT_EQ(Resources::adoptTexture("lesson/p0", second), decoded[0]);
}

// A content pack on disk, with real files decoded by the real decoders.
class DirectoryResourcesTest : public ::testing::Test {
protected:
    // Builds the folder before the provider is made. The subfolders come first because copying a
    // file does not create its parent folder.
    void SetUp() override {
        Log::setStderr(false);
        Log::clear();
        root = test::testTempPath("cb-resources");
        fs::create_directories(root / "pics/sub");
        fs::create_directories(root / "audio");
        fs::create_directories(root / "videos");
        fs::copy_file(test::fixture("rgba-4x3.png"), root / "pics/a.png");
        fs::copy_file(test::fixture("quadrants-16x16.jpg"), root / "pics/sub/q.jpg");
        fs::copy_file(test::fixture("flat-colours-64x48-10fps.mp4"), root / "videos/01.mp4");
        test::writeFile((root / "audio/click.wav").string(), test::makeWav(1, 8000, 4000, [](int f, int) { return f % 100; }));
        test::writeFile((root / "catalogue.xml").string(), test::bytesOf("<Units/>"));
        provider = std::make_shared<DirectoryProvider>(root.string());
        Resources::setProvider(provider);
    }
    void TearDown() override {
        // Taken out before the folder is deleted, so Resources is not left with a provider whose
        // files are gone.
        Resources::setProvider(nullptr);
        fs::remove_all(root);
    }
    fs::path root;
    // Kept under its own type so that a test can also question the provider directly, without
    // going through Resources.
    std::shared_ptr<DirectoryProvider> provider;
};

TEST_F(DirectoryResourcesTest, ProviderReadsListsAndGivesRealPaths) {
    EXPECT_TRUE(provider->exists("pics/a.png"));
    // Only files count as existing, not folders.
    EXPECT_FALSE(provider->exists("pics"));
    EXPECT_FALSE(provider->exists("pics/none.png"));
    EXPECT_EQ(provider->read("catalogue.xml"), test::bytesOf("<Units/>"));
    EXPECT_FALSE(provider->read("none.xml"));
    // Listed names start at the root of the pack, not at the folder asked for, and include files
    // in subfolders.
    EXPECT_EQ(provider->list("pics"), (std::vector<std::string>{"pics/a.png", "pics/sub/q.jpg"}));
    // The five files made in SetUp: two pictures, a sound, a video and the catalogue.
    EXPECT_EQ(provider->list("").size(), 5u);
    EXPECT_TRUE(provider->list("missing").empty());
    EXPECT_EQ(provider->realPath("videos/01.mp4"), (root / "videos/01.mp4").string());
    EXPECT_EQ(provider->realPath("videos/02.mp4"), "");
}

TEST_F(DirectoryResourcesTest, RealFilesDecodeToTheirTrueFacts) {
    auto text = Resources::LoadText("catalogue");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text, "<Units/>");

    auto tex = Resources::LoadTexture("pics/a");
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->width, 4);
    EXPECT_EQ(tex->height, 3);
    // Row 1, column 3: red 190, green 120, blue 200, alpha 128.
    size_t at = (1 * 4 + 3) * 4;
    EXPECT_EQ(std::vector<uint8_t>(tex->pixels.begin() + at, tex->pixels.begin() + at + 4),
              (std::vector<uint8_t>{190, 120, 200, 128}));

    auto sprites = Resources::LoadAllSprites("pics");
    ASSERT_EQ(sprites.size(), 2u);
    EXPECT_EQ(sprites[1]->path, "pics/sub/q");
    EXPECT_EQ(sprites[1]->width(), 16.f);

    auto clip = Resources::LoadAudioClip("audio/click");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->samples(), 4000);
    EXPECT_EQ(clip->frequency(), 8000);
    EXPECT_DOUBLE_EQ(clip->length(), 0.5);
    // Drops the samples and reads them back from the disk: 0.5 s at 8000 per second gives 4000
    // frames again.
    EXPECT_TRUE(clip->UnloadAudioData());
    EXPECT_TRUE(clip->LoadAudioData());
    EXPECT_EQ(clip->pcm()->frameCount(), 4000);

    auto video = Resources::LoadVideoClip("videos/01");
    ASSERT_TRUE(video);
    // Unlike a pack in memory, a folder can give the real path of the video.
    EXPECT_EQ(video->filePath, (root / "videos/01.mp4").string());
    EXPECT_EQ(video->frameCount, 20);
    EXPECT_DOUBLE_EQ(video->frameRate, 10.0);
    EXPECT_EQ(video->width, 64);
    EXPECT_EQ(video->height, 48);
    EXPECT_TRUE(video->hasAudio);
    auto track = video->audioTrack();
    ASSERT_TRUE(track);
    EXPECT_EQ(track->frequency(), 8000);
    EXPECT_NEAR(track->length(), 2.0, 0.2);
    EXPECT_TRUE(Log::lines().empty());
}

}  // namespace
