/*
 * Checks that a resource pack in a folder gives out its own regular files and nothing that links
 * or odd kinds of file could reach beyond it. Each test builds a pack with an outside folder next
 * to it, installs a provider on the pack and asks either the provider directly or the Resources
 * loader on top of it. Besides the results, tests compare the log lines and the provider's record
 * of opens and refusals. The installed provider, the choice of path check and the log are shared
 * state, so the fixture sets them before each test.
 */
#include "platform/resources/DirectoryProvider.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/media/TestWav.h"
#include "platform/resources/Resources.h"
#include "support/TempDir.h"

using namespace cb;
namespace fs = std::filesystem;

namespace {

// A pack beside a folder of files that it must never read, with every kind of name that
// could lead out of it. Run once resolving in the kernel and once checking real paths.
class DirectoryProviderTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        // The switch belongs to the class and not to one provider, so TearDown turns it off again;
        // otherwise the last value would carry over into later tests.
        DirectoryProvider::useRealPathCheck(GetParam());
        Log::setStderr(false);
        Log::clear();
        base = test::testTempPath("cb-provider");
        root = base / "pack";
        outside = base / "outside";
        fs::create_directories(root / "xml");
        fs::create_directories(root / "pics/sub");
        // A folder that carries a file's name: the path exists, yet there is no text to read.
        fs::create_directories(root / "xml/folder.xml");
        fs::create_directories(outside);
        test::writeFile((outside / "secret.xml").string(), test::bytesOf("<Secret/>"));
        test::writeFile((outside / "UnitsData.xml").string(), test::bytesOf("<Units><Outside/></Units>"));
        test::writeFile((root / "catalogue.xml").string(), test::bytesOf("<Units/>"));
        test::writeFile((root / "pics/a.png").string(), test::bytesOf("png"));
        test::writeFile((root / "pics/sub/b.png").string(), test::bytesOf("png"));
        // A relative link is resolved from the folder that holds it. From pack/xml, ../.. is the
        // base folder, so this one ends at outside/secret.xml.
        fs::create_symlink("../../outside/secret.xml", root / "xml/relative-out.xml");
        fs::create_symlink(outside / "secret.xml", root / "xml/absolute-out.xml");
        fs::create_symlink("/etc/passwd", root / "xml/passwd.xml");
        fs::create_symlink("/proc/self/environ", root / "xml/environ.xml");
        // Reading /dev/zero never comes to an end, so a reader that followed this link would not
        // finish.
        fs::create_symlink("/dev/zero", root / "xml/zero.xml");
        fs::create_symlink("nothing-here.xml", root / "xml/dangling.xml");
        fs::create_symlink("../catalogue.xml", root / "xml/inside.xml");
        fs::create_directory_symlink(outside, root / "units");
        fs::create_directory_symlink("pics", root / "linked");
        // From pics/sub, .. is pics, so a walk that entered this link would go round in circles.
        fs::create_directory_symlink("..", root / "pics/sub/loop");
        // Opening a FIFO for reading normally blocks until a writer comes, and there is none here:
        // a provider that simply opened the file would hang the test.
        ASSERT_EQ(::mkfifo((root / "xml/fifo.xml").c_str(), 0644), 0);
        provider = std::make_shared<DirectoryProvider>(root.string());
        Resources::setProvider(provider);
    }
    void TearDown() override {
        // The loader lets go of the provider before the pack's folder is deleted, so a later test
        // does not find a pack that is gone.
        Resources::setProvider(nullptr);
        DirectoryProvider::useRealPathCheck(false);
        fs::remove_all(base);
    }
    fs::path base, root, outside;
    std::shared_ptr<DirectoryProvider> provider;
};

// A file name in the pack and the reason expected at the end of its log line.
struct Refused {
    std::string file;
    std::string why;
};

TEST_P(DirectoryProviderTest, NamesThatLeaveThePackOrAreNoRegularFileAreMissingWithOneLine) {
    const std::vector<Refused> cases = {
        {"xml/relative-out.xml", "it leads outside the pack"},
        {"xml/absolute-out.xml", "it leads outside the pack"},
        {"xml/passwd.xml", "it leads outside the pack"},
        {"xml/environ.xml", "it leads outside the pack"},
        {"xml/zero.xml", "it leads outside the pack"},
        {"xml/fifo.xml", "it is a FIFO"},
        {"xml/folder.xml", "it is a folder"},
        {"xml/dangling.xml", "it is a link to nothing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Cleared for each case, so the single line expected below covers all five lookups
        // together: a refused name is logged once and not again.
        Log::clear();
        EXPECT_FALSE(provider->exists(c.file));
        EXPECT_FALSE(provider->read(c.file));
        EXPECT_FALSE(provider->open(c.file));
        EXPECT_EQ(provider->realPath(c.file), "");
        // Through the loader as a lesson would ask for it.
        const std::string path = c.file.substr(0, c.file.size() - 4);
        // The loader takes names without an extension and tries its own, so xml/fifo.xml is asked
        // for as xml/fifo. The .txt and .json names it also tries do not exist, and they add no
        // line to the log.
        EXPECT_FALSE(Resources::LoadText(path));
        EXPECT_EQ(Log::lines(), std::vector<std::string>{"Resources: \"" + c.file + "\" is not read: " + c.why});
    }
}

TEST_P(DirectoryProviderTest, AFolderLinkedOutOfThePackGetsOneLineForAllItsFiles) {
    EXPECT_FALSE(Resources::LoadText("units/UnitsData"));
    EXPECT_FALSE(Resources::LoadText("units/Other"));
    EXPECT_FALSE(provider->exists("units/secret.xml"));
    EXPECT_FALSE(provider->read("units/secret.xml"));
    EXPECT_TRUE(provider->list("units").empty());
    // Five calls went through the link, yet the refusal is tied to the link itself, so the line
    // names the folder and not a file.
    EXPECT_EQ(Log::lines(), std::vector<std::string>{"Resources: \"units\" is not read: it leads outside the pack"});
}

TEST_P(DirectoryProviderTest, LinksThatStayInsideThePackWork) {
    EXPECT_TRUE(provider->exists("xml/inside.xml"));
    EXPECT_EQ(provider->read("xml/inside.xml"), test::bytesOf("<Units/>"));
    // The real path is that of the target with its links resolved; inside.xml no longer appears in
    // it.
    EXPECT_EQ(provider->realPath("xml/inside.xml"), fs::canonical(root / "catalogue.xml").string());
    auto text = Resources::LoadText("linked/a");
    EXPECT_FALSE(text);  // a picture is no text
    // The resolved name keeps the path through the link and gains only the extension; it is not
    // rewritten to pics/sub/b.png.
    EXPECT_TRUE(Resources::resolve(Resources::Kind::Texture, "linked/sub/b") == "linked/sub/b.png");
    EXPECT_TRUE(Log::lines().empty());
}

TEST_P(DirectoryProviderTest, ListingSkipsWhatLeavesThePackAndWalksLoopsOnce) {
    // Names are given from the top of the pack, not from the listed folder, and are expected in
    // sorted order.
    EXPECT_EQ(provider->list("pics"), (std::vector<std::string>{"pics/a.png", "pics/sub/b.png"}));
    EXPECT_EQ(provider->list("linked"), (std::vector<std::string>{"linked/a.png", "linked/sub/b.png"}));
    // pics/sub/loop leads back up to pics, and is not entered again.
    EXPECT_EQ(provider->list(""), (std::vector<std::string>{"catalogue.xml", "linked/a.png", "linked/sub/b.png",
                                                           "pics/a.png", "pics/sub/b.png", "xml/inside.xml"}));
}

TEST_P(DirectoryProviderTest, StreamsReadAndSeekWithinTheFile) {
    auto stream = provider->open("catalogue.xml");
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->name(), "catalogue.xml");
    // The text <Units/> is 8 bytes long. After seek(6) two are left, so a read with room for 16
    // gives 2 and the next one gives 0.
    EXPECT_EQ(stream->size(), 8);
    char buffer[16] = {};
    EXPECT_EQ(stream->read(buffer, 3), 3);
    EXPECT_EQ(std::string(buffer, 3), "<Un");
    EXPECT_TRUE(stream->seek(6));
    EXPECT_EQ(stream->read(buffer, sizeof buffer), 2);
    EXPECT_EQ(std::string(buffer, 2), "/>");
    EXPECT_EQ(stream->read(buffer, sizeof buffer), 0);
    // Positions past the size of 8 or below 0 are refused and leave the stream where it was, at
    // the end.
    EXPECT_FALSE(stream->seek(9));
    EXPECT_FALSE(stream->seek(-1));
    EXPECT_EQ(stream->position(), 8);
}

TEST_P(DirectoryProviderTest, TheRecordHoldsEveryOpenAndRefusalAndNothingOutside) {
    provider->setRecording(true);
    ASSERT_TRUE(Resources::LoadText("xml/inside"));
    EXPECT_FALSE(Resources::LoadText("xml/absolute-out"));
    EXPECT_FALSE(Resources::LoadText("units/UnitsData"));
    // One open of inside.xml, one refusal of absolute-out.xml and three refusals under units make
    // five entries. The .txt and .json names of absolute-out are merely missing and are not
    // recorded, while under units the folder is refused whatever the file is called.
    const auto record = provider->record();
    // One refusal for each name the loader tried: .xml, .txt and .json.
    ASSERT_EQ(record.size(), 5u);
    EXPECT_EQ(record[0].file, "xml/inside.xml");
    EXPECT_EQ(record[0].realPath, fs::canonical(root / "catalogue.xml").string());
    EXPECT_EQ(record[0].refusal, "");
    EXPECT_EQ(record[1].file, "xml/absolute-out.xml");
    EXPECT_EQ(record[1].realPath, "");
    EXPECT_EQ(record[1].refusal, "it leads outside the pack");
    EXPECT_EQ(record[2].file, "units/UnitsData.xml");
    EXPECT_EQ(record[2].refusal, "\"units\": it leads outside the pack");
    EXPECT_EQ(record[4].file, "units/UnitsData.json");
    // Switching the recording off also drops what was recorded.
    provider->setRecording(false);
    EXPECT_TRUE(provider->record().empty());
}

TEST_P(DirectoryProviderTest, ANarrationThatIsAPlaylistOfFilesOutsideIsReadAsItselfOnly) {
    test::writeFile((outside / "x.wav").string(), test::makeWav(1, 8000, 8000, [](int f, int) { return f % 50; }));
    fs::create_directories(root / "audio");
    // The playlist names the same outside sound in three ways: by absolute path, as a file:
    // address and relative to pack/audio. A decoder that chose its format by content alone could
    // follow them out of the pack.
    const std::string playlist = "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1.0,\n" + (outside / "x.wav").string() +
                                 "\n#EXTINF:1.0,\nfile://" + (outside / "x.wav").string() +
                                 "\n#EXTINF:1.0,\n../../outside/x.wav\n#EXT-X-ENDLIST\n";
    test::writeFile((root / "audio/n.wav").string(), test::bytesOf(playlist));
    provider->setRecording(true);
    EXPECT_FALSE(Resources::LoadAudioClip("audio/n"));
    EXPECT_EQ(Log::lines(), std::vector<std::string>{"Resources: cannot decode audio/n.wav: not a sound file of an "
                                                     "allowed format (its content is hls)"});
    const auto record = provider->record();
    // A single entry: nothing but the file itself was opened through the provider.
    ASSERT_EQ(record.size(), 1u);
    EXPECT_EQ(record[0].file, "audio/n.wav");
    EXPECT_EQ(record[0].realPath, fs::canonical(root / "audio/n.wav").string());
}

// The parameter false runs the tests as Beneath and true as RealPathCheck; both must give the same
// results and log lines.
INSTANTIATE_TEST_SUITE_P(Resolve, DirectoryProviderTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "RealPathCheck" : "Beneath"; });

}  // namespace
