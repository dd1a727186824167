/*
 * Writes small zip packs into a fresh directory, opens them through ZipProvider, and checks what
 * can be listed, read whole and streamed, and what is refused with which words. The fixture's
 * open() writes the entries and opens the result in one step; tests that need an odd file prepare
 * it themselves and call openPack. The refusal of a single entry is looked for in the log, that of
 * a whole pack in the error string.
 */
#include "platform/resources/ZipProvider.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/resources/Resources.h"
#include "support/TempDir.h"
#include "support/TestZip.h"

using namespace cb;
namespace fs = std::filesystem;

namespace {

class ZipProviderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setStderr(false);
        // Tests compare the whole list of lines, so lines left by an earlier test must go.
        Log::clear();
        dir = test::freshTestDir("cb-zip");
    }
    void TearDown() override {
        // The provider is global and may still be a pack inside dir, so it is dropped before the
        // directory is deleted.
        Resources::setProvider(nullptr);
        fs::remove_all(dir);
    }
    // Each call writes to the same path, so the last test reads nothing more from its first pack
    // once it has written the next one.
    std::unique_ptr<ZipProvider> open(const std::vector<test::ZipEntry>& entries, std::string* error = nullptr) {
        test::writeZip(zip(), entries);
        return ZipProvider::openPack(zip().string(), error);
    }
    fs::path zip() const { return dir / "pack.zip"; }
    fs::path dir;
};

std::vector<uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }

// Repeatable bytes whose pattern shifts: 7919 alone would repeat every 256 bytes, and i / 251
// breaks that, so data read from an offset wrong by 256 does not match.
std::string pattern(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7919 + i / 251) & 0xff);
    return s;
}

TEST_F(ZipProviderTest, HostileEntriesAreLeftOutWithOneLineEach) {
    constexpr uint32_t kLink = S_IFLNK | 0777, kFifo = S_IFIFO | 0644, kFile = S_IFREG | 0644;
    struct Hostile {
        std::string name;
        // Empty where the name alone is the reason for refusal.
        std::optional<uint32_t> mode;
        std::string why;
    };
    // The order counts: the log is compared line by line with this list.
    const std::vector<Hostile> hostile = {
        {"/etc/passwd", {}, "it is absolute"},
        {"C:/boot.xml", {}, "it is absolute"},
        {"../UnitsData.xml", {}, "it holds \"..\""},
        {"xml/../../../secret.xml", {}, "it holds \"..\""},
        {"xml\\..\\win.xml", {}, "it holds a backslash"},
        {"./xml/dot.xml", {}, "it has a \".\" segment"},
        {"xml//empty.xml", {}, "it has an empty segment"},
        {"../outside/", {}, "it holds \"..\""},
        {"xml/passwd.xml", kLink, "it is a link"},
        {"xml/fifo.xml", kFifo, "it is not a regular file"},
    };
    std::vector<test::ZipEntry> entries = {{"xml/UnitsData.xml", "<Units/>", false, kFile}, {"pics/a.png", "png"}};
    // A link in a zip keeps its target path as its content, so this text makes the kLink entry
    // point at /etc/passwd.
    for (auto& h : hostile) entries.push_back({h.name, "/etc/passwd", false, h.mode});
    auto p = open(entries);
    ASSERT_TRUE(p);

    std::vector<std::string> expected;
    for (auto& h : hostile)
        expected.push_back("Resources: \"" + h.name + "\" in " + zip().string() + " is not read: " + h.why);
    // Equality of the whole list also shows that the two good entries logged nothing.
    EXPECT_EQ(Log::lines(), expected);
    EXPECT_EQ(p->refused().size(), hostile.size());
    EXPECT_EQ(p->list(""), (std::vector<std::string>{"pics/a.png", "xml/UnitsData.xml"}));
    for (auto& h : hostile) {
        SCOPED_TRACE(h.name);
        EXPECT_FALSE(p->exists(h.name));
        EXPECT_FALSE(p->read(h.name));
        EXPECT_FALSE(p->open(h.name));
    }
    // Through the loader: the link's name gives nothing, the catalogue its own text.
    Resources::setProvider(std::move(p));
    // From here on the log must stay empty: asking the loader for a refused name adds no second
    // line.
    Log::clear();
    EXPECT_FALSE(Resources::LoadText("xml/passwd"));
    ASSERT_TRUE(Resources::LoadText("xml/UnitsData"));
    EXPECT_EQ(Resources::LoadText("xml/UnitsData")->text, "<Units/>");
    EXPECT_TRUE(Log::lines().empty());
}

TEST_F(ZipProviderTest, AZipWithTwoEntriesOfOneNameIsRefused) {
    // libzip will not write two entries of one name: write two, then give the second the first's name.
    test::writeZip(zip(), {{"xml/first.xml", "<First/>"}, {"xml/twins.xml", "<Second/>"}});
    std::string raw;
    {
        // The inner scope closes the file before it is written again below.
        std::ifstream in(zip(), std::ios::binary);
        raw.assign(std::istreambuf_iterator<char>(in), {});
    }
    // A zip holds each name twice, in the entry's own header and in the central directory, hence
    // the loop. Both names have 13 characters, so the stored lengths and offsets stay right.
    for (size_t at = raw.find("xml/twins.xml"); at != std::string::npos; at = raw.find("xml/twins.xml", at))
        raw.replace(at, 13, "xml/first.xml");
    // The temporary stream is flushed and closed at the end of this statement, before openPack
    // reads the file.
    std::ofstream(zip(), std::ios::binary) << raw;
    std::string error;
    EXPECT_FALSE(ZipProvider::openPack(zip().string(), &error));
    EXPECT_EQ(error, "two of its entries have the same name");
}

TEST_F(ZipProviderTest, StreamsReadAndSeekStoredAndCompressedEntries) {
    const std::string data = pattern(300000);
    auto p = open({{"videos/stored.mp4", data, true}, {"audio/packed.ogg", data, false}});
    ASSERT_TRUE(p);
    for (const char* file : {"videos/stored.mp4", "audio/packed.ogg"}) {
        SCOPED_TRACE(file);
        auto s = p->open(file);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->size(), static_cast<int64_t>(data.size()));
        EXPECT_EQ(s->name(), file);
        std::string got(1000, '\0');
        // Forward past the start, back to near the start, to the end, and past it.
        for (int64_t at : {250000, 10, 299000, 0, 150001}) {
            // Deflated data has no random access, so the jump from 250000 back to 10 asks more of
            // packed.ogg than of stored.mp4.
            ASSERT_TRUE(s->seek(at)) << at;
            EXPECT_EQ(s->position(), at);
            const int64_t n = s->read(got.data(), got.size());
            ASSERT_EQ(n, std::min<int64_t>(1000, static_cast<int64_t>(data.size()) - at)) << at;
            EXPECT_EQ(got.substr(0, static_cast<size_t>(n)), data.substr(static_cast<size_t>(at), static_cast<size_t>(n)));
        }
        // The end itself is a valid position where a read gives 0. One past it, or -1, fails and
        // leaves the position unchanged.
        EXPECT_TRUE(s->seek(static_cast<int64_t>(data.size())));
        EXPECT_EQ(s->read(got.data(), got.size()), 0);
        EXPECT_FALSE(s->seek(static_cast<int64_t>(data.size()) + 1));
        EXPECT_FALSE(s->seek(-1));
        EXPECT_EQ(s->position(), static_cast<int64_t>(data.size()));
    }
    EXPECT_EQ(p->read("audio/packed.ogg"), std::vector<uint8_t>(data.begin(), data.end()));
    EXPECT_TRUE(Log::lines().empty());
}

TEST_F(ZipProviderTest, AnEntryOverTheWholeReadCapIsStreamedButNotReadWhole) {
    // Zeros deflate to almost nothing: a small file that unpacks past the cap.
    const std::string big(ZipProvider::kMaxWholeReadBytes + 1, '\0');
    auto p = open({{"pics/bomb.png", big}});
    ASSERT_TRUE(p);
    // Shows that the entry really was compressed, so the cap must go by the unpacked size and not
    // by the size of the file.
    EXPECT_LT(fs::file_size(zip()), 4u << 20);
    EXPECT_TRUE(p->exists("pics/bomb.png"));
    EXPECT_FALSE(p->read("pics/bomb.png"));
    EXPECT_EQ(Log::lines(), std::vector<std::string>{"Resources: pics/bomb.png in " + zip().string() +
                                                     " is not read: it is larger than 256 MB"});
    auto s = p->open("pics/bomb.png");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->size(), static_cast<int64_t>(big.size()));
}

TEST_F(ZipProviderTest, AFileThatIsNoZipOrNoRegularFileIsRefused) {
    std::ofstream(dir / "not.zip") << "PK but not really";
    std::string error;
    EXPECT_FALSE(ZipProvider::openPack((dir / "not.zip").string(), &error));
    // Only the start is compared, since the text in the brackets is a detail this test does not
    // fix.
    EXPECT_EQ(error.rfind("it is not a zip file that can be read (", 0), 0u) << error;
    // Opening a FIFO that has no writer normally blocks, so the kind of file has to be found out
    // without waiting on it.
    ASSERT_EQ(::mkfifo((dir / "fifo.zip").c_str(), 0644), 0);
    EXPECT_FALSE(ZipProvider::openPack((dir / "fifo.zip").string(), &error));
    EXPECT_EQ(error, "it is not a regular file");
    EXPECT_FALSE(ZipProvider::openPack(dir.string(), &error));
    EXPECT_EQ(error, "it is not a regular file");
}

TEST_F(ZipProviderTest, AZippedFolderIsAPackOfItsOwn) {
    auto p = open({{"book/", ""}, {"book/xml/UnitsData.xml", "<Units/>"}, {"book/pics/a.png", "png"}});
    ASSERT_TRUE(p);
    EXPECT_EQ(p->topFolder(), "book");
    // Names in the inner pack lose the "book/" in front, while the outer pack goes on answering to
    // the full names.
    auto inner = p->subPack("book");
    EXPECT_EQ(inner->list(""), (std::vector<std::string>{"pics/a.png", "xml/UnitsData.xml"}));
    EXPECT_EQ(inner->read("xml/UnitsData.xml"), bytes("<Units/>"));
    EXPECT_EQ(p->read("book/xml/UnitsData.xml"), bytes("<Units/>"));
    // Two folders at the top, or a file there: no top folder.
    EXPECT_EQ(open({{"a/x.xml", ""}, {"b/y.xml", ""}})->topFolder(), "");
    EXPECT_EQ(open({{"a/x.xml", ""}, {"y.xml", ""}})->topFolder(), "");
}

}  // namespace
