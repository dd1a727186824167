// The real coursebook program, run as a child process.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/CoursebookProcess.h"

namespace {

namespace fs = std::filesystem;

using cb::test::readFile;

// Each test gets its own folder with an empty content/ in it and starts the program through run(),
// which hands back the exit status and both output streams. The empty content/ is enough for runs
// that must get past the check that the content folder exists.
class BinaryTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = cb::test::testTempPath("cb-binary");
        fs::create_directories(dir / "content");
    }
    void TearDown() override { fs::remove_all(dir); }

    // Binary mode keeps the "\n" line ends as given. The stream is a temporary that closes at the
    // end of its statement, so the file is complete before a child process reads it.
    fs::path write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
        return dir / name;
    }
    cb::test::ProcessResult run(const std::vector<std::string>& args) { return cb::test::runCoursebook(dir, args); }
    fs::path dir;
};

TEST_F(BinaryTest, HelpPrintsTheUsage) {
    auto r = run({"--help"});
    EXPECT_EQ(r.status, 0);
    // rfind(text, 0) can match only at position 0, so a result of 0 means "starts with"; the rest
    // of the usage text is left open here.
    EXPECT_EQ(r.out.rfind("usage: coursebook [--content DIR]", 0), 0u) << r.out;
    EXPECT_EQ(r.err, "");
}

TEST_F(BinaryTest, ABadCommandLineExitsWithTwo) {
    auto r = run({"--fps", "fast"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "coursebook: --fps must be a whole number from 1 to 1000, not 'fast'\n"
                     "Run coursebook --help for the options.\n");
}

TEST_F(BinaryTest, ABadScriptFailsBeforeTheAppStarts) {
    auto script = write("bad.script", "# checks first\nframes 2\nclik Go\nframes x\n");
    auto r = run({"--content", (dir / "content").string(), "--scene", "NoSuchScene", "--script", script.string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "script line 3: unknown command 'clik'\n");
    EXPECT_EQ(r.out, "");
}

TEST_F(BinaryTest, AMissingScriptOrContentFolderIsAUsageError) {
    auto r = run({"--script", (dir / "none.script").string()});
    EXPECT_EQ(r.status, 2);
    // Only the start is compared, up to the line end after the path, so what follows that first
    // line is not fixed by this test.
    EXPECT_EQ(r.err.rfind("coursebook: cannot read the script " + (dir / "none.script").string() + "\n", 0), 0u)
        << r.err;

    r = run({"--headless", "--content", (dir / "missing").string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.rfind("coursebook: the content folder " + (dir / "missing").string() + " does not exist\n", 0),
              0u)
        << r.err;
}

TEST_F(BinaryTest, AnUnknownSceneNamesTheScenesThereAre) {
    // The script must be a good one here, or its own error would come first and the scene name
    // would never be reported.
    auto script = write("ok.script", "frames 1\n");
    auto r = run({"--content", (dir / "content").string(), "--scene", "NoSuchScene", "--script", script.string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "coursebook: unknown scene 'NoSuchScene' (scenes: IntroScene, Main, YouTubeList, CatalogueDebug, "
                     "InterActive<n>, EBook<n>)\n"
                     "Run coursebook --help for the options.\n");
}

// A scene with content of its own to dump and draw.
const std::string appScene = "InterActive0";

TEST_F(BinaryTest, WithoutASceneTheAppOpensOnTheStartUpVideo) {
    // One second of frames ends inside the video's one-second preparation wait.
    auto r = run({"--headless", "--content", (dir / "content").string(), "--dump", (dir / "start.json").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readFile(dir / "start.json").rfind("[\n  {\n    \"name\": \"IntroCanvas\"", 0), 0u);
}

TEST_F(BinaryTest, AScriptRunsOnAnAppSceneAndTheDumpIsWrittenAtExit) {
    // The script writes one dump while it runs and --dump writes another at exit, each to its own
    // file, so neither can hide that the other is absent.
    auto ok = write("ok.script", "frames 2\ndump " + (dir / "during.json").string() + "\n");
    auto r = run({"--content", (dir / "content").string(), "--scene", appScene, "--script", ok.string(), "--dump",
                  (dir / "exit.json").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    // Every debug line is written on both streams, and nothing else is.
    EXPECT_EQ(r.err, r.out);
    for (auto file : {"during.json", "exit.json"}) {
        std::string json = readFile(dir / file);
        EXPECT_EQ(json.rfind("[\n  {\n    \"name\": ", 0), 0u) << file;
        EXPECT_NE(json.find("\"worldRect\": ["), std::string::npos) << file;
    }

    // A false expectation: exit 1 with its line, after the frames before it ran.
    auto bad = write("bad.script", "frames 1\n# wrong on purpose\nexpect-active NoSuchElement on\nframes 1\n");
    r = run({"--content", (dir / "content").string(), "--scene", appScene, "--script", bad.string()});
    EXPECT_EQ(r.status, 1);
    // The debug lines first, as on standard output, and the verdict last.
    const std::string verdict = "script line 3: expect-active NoSuchElement on: no element is named 'NoSuchElement'\n";
    // The verdict goes to standard error alone; on standard output it would make both sides
    // differ.
    EXPECT_EQ(r.err, r.out + verdict);
}

TEST_F(BinaryTest, AHeadlessRunWithoutAScriptWritesTheScreenshotAndTheDumpAndEnds) {
    auto r = run({"--headless", "--fps", "10", "--window", "320x200", "--content", (dir / "content").string(),
                  "--scene", appScene, "--screenshot", (dir / "shot.png").string(), "--dump",
                  (dir / "tree.json").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, r.out);
    const std::string png = readFile(dir / "shot.png");
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // Width and height of the header chunk, big-endian.
    ASSERT_GE(png.size(), 24u);
    // The 8-byte signature, a 4-byte chunk length and a 4-byte chunk type put the width at byte
    // 16. 0x0140 is 256 + 64 = 320 and 0xc8 is 200, the --window size. The explicit length 8 is
    // needed because a plain C string would end at the first zero byte.
    EXPECT_EQ(png.substr(16, 8), std::string("\0\0\x01\x40\0\0\0\xc8", 8));
    EXPECT_EQ(readFile(dir / "tree.json").rfind("[\n  {\n    \"name\": ", 0), 0u);

    // The dump alone ends the run too.
    r = run({"--headless", "--content", (dir / "content").string(), "--scene", appScene, "--dump",
             (dir / "alone.json").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readFile(dir / "alone.json").rfind("[\n  {\n    \"name\": ", 0), 0u);
}

}  // namespace
