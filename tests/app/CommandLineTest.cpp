/*
 * Checks how a list of arguments becomes either a set of options or one exact error text, and how
 * the bundled content folder is searched for from an executable path and a working directory. The
 * parser tests work on returned values alone and touch no files. The search test builds a small
 * folder tree under the temporary folder, queries it with different starting points and removes it
 * at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "app/CommandLine.h"

namespace cb {
namespace {

TEST(CommandLine, DefaultsWithNoArguments) {
    // The list holds the arguments alone, without the program's name in front. An empty list is a
    // valid command line that yields the defaults.
    auto r = parseCommandLine({});
    ASSERT_TRUE(r.ok) << r.error;
    const auto& o = r.options;
    EXPECT_EQ(o.contentDir, "");
    EXPECT_EQ(o.scene, "IntroScene");
    EXPECT_FALSE(o.headless);
    EXPECT_FALSE(o.watch);
    EXPECT_EQ(o.fps, 60);
    EXPECT_EQ(o.width, 1440);
    EXPECT_EQ(o.height, 900);
    EXPECT_EQ(o.platform, RuntimePlatform::Desktop);
    EXPECT_EQ(o.scriptFile, "");
    EXPECT_EQ(o.dumpFile, "");
    EXPECT_EQ(o.screenshotFile, "");
    EXPECT_FALSE(o.seed);
    EXPECT_FALSE(o.help);
}

TEST(CommandLine, EveryOptionIsRead) {
    auto r = parseCommandLine({"--content", "pack", "--scene", "StartApp", "--headless", "--fps", "30", "--window",
                               "1280x800", "--platform", "android", "--script", "a.script", "--dump", "out.json",
                               "--screenshot", "shot.png", "--seed", "4294967295", "--watch"});
    ASSERT_TRUE(r.ok) << r.error;
    const auto& o = r.options;
    EXPECT_EQ(o.contentDir, "pack");
    EXPECT_TRUE(o.watch);
    // The parser takes the scene name as it stands, whether or not such a scene exists; 'A' and
    // 'B' pass in the same way further down.
    EXPECT_EQ(o.scene, "StartApp");
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.fps, 30);
    EXPECT_EQ(o.width, 1280);
    EXPECT_EQ(o.height, 800);
    EXPECT_EQ(o.platform, RuntimePlatform::Android);
    EXPECT_EQ(o.scriptFile, "a.script");
    EXPECT_EQ(o.dumpFile, "out.json");
    EXPECT_EQ(o.screenshotFile, "shot.png");
    // 4294967295 is 2^32 - 1, the largest seed accepted. The error table holds the next number,
    // 4294967296, which is refused.
    EXPECT_EQ(o.seed, 4294967295u);
}

TEST(CommandLine, MonkeyTakesANumberOfActions) {
    // Zero means that no monkey run was asked for. It cannot be mistaken for a request, since
    // "--monkey 0" is an error.
    EXPECT_EQ(parseCommandLine({}).options.monkeyActions, 0u);
    // The element type is spelled out because auto cannot deduce a vector from nested braces.
    for (auto args : {std::vector<std::string>{"--monkey", "1000000"}, std::vector<std::string>{"--monkey=1000000"}}) {
        auto r = parseCommandLine(args);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.options.monkeyActions, 1000000u);
    }
}

TEST(CommandLine, ValuesAfterEqualsAndLastOneWins) {
    // --scene is given once in each form, so the later value has to win across the two spellings:
    // A is read first and B replaces it.
    auto r = parseCommandLine({"--fps=24", "--scene=A", "--scene", "B", "--window=640x480", "--platform=desktop"});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.options.fps, 24);
    EXPECT_EQ(r.options.scene, "B");
    EXPECT_EQ(r.options.width, 640);
    EXPECT_EQ(r.options.height, 480);
    EXPECT_EQ(r.options.platform, RuntimePlatform::Desktop);
}

TEST(CommandLine, Help) {
    for (auto arg : {"--help", "-h"}) {
        auto r = parseCommandLine({arg});
        // Asking for help is a successful parse with a flag set, not an error.
        ASSERT_TRUE(r.ok) << arg;
        EXPECT_TRUE(r.options.help);
    }
    EXPECT_NE(commandLineUsage().find("--script FILE"), std::string::npos);
}

TEST(CommandLine, BadArgumentsAreClearErrors) {
    // One whole command line with the full error text it must give. Each row needs at least one
    // argument, since args[0] labels a failure.
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    // An empty value after '=' counts as a missing one, as the two --content rows show. A
    // following option such as --headless is not swallowed as a value, yet "-5" and "-1" are taken
    // as values and then refused by the range check. In the last row both options are good by
    // themselves and only the pair is refused.
    const std::vector<Case> cases{
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"-x"}, "unknown option '-x'"},
        {{"lint"}, "unexpected argument 'lint'"},
        {{"--content"}, "--content needs a folder"},
        {{"--content="}, "--content needs a folder"},
        {{"--scene", "--headless"}, "--scene needs a scene name"},
        {{"--fps"}, "--fps needs a number of frames a second"},
        {{"--fps", "0"}, "--fps must be a whole number from 1 to 1000, not '0'"},
        {{"--fps", "12.5"}, "--fps must be a whole number from 1 to 1000, not '12.5'"},
        {{"--fps", "1001"}, "--fps must be a whole number from 1 to 1000, not '1001'"},
        {{"--fps", "-5"}, "--fps must be a whole number from 1 to 1000, not '-5'"},
        {{"--window", "1280"}, "--window must be WIDTHxHEIGHT in pixels, each 1 to 16384 (like 1280x800), not '1280'"},
        {{"--window", "0x600"}, "--window must be WIDTHxHEIGHT in pixels, each 1 to 16384 (like 1280x800), not '0x600'"},
        {{"--window", "800x"}, "--window must be WIDTHxHEIGHT in pixels, each 1 to 16384 (like 1280x800), not '800x'"},
        {{"--window", "20000x600"},
         "--window must be WIDTHxHEIGHT in pixels, each 1 to 16384 (like 1280x800), not '20000x600'"},
        {{"--platform", "ios"}, "--platform must be desktop or android, not 'ios'"},
        {{"--seed"}, "--seed needs a number"},
        {{"--seed", "-1"}, "--seed must be a whole number from 0 to 4294967295, not '-1'"},
        {{"--seed", "4294967296"}, "--seed must be a whole number from 0 to 4294967295, not '4294967296'"},
        {{"--seed", "7x"}, "--seed must be a whole number from 0 to 4294967295, not '7x'"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--watch=1"}, "--watch takes no value"},
        {{"--script"}, "--script needs a script file"},
        {{"--dump"}, "--dump needs a file to write"},
        {{"--screenshot"}, "--screenshot needs a file to write"},
        {{"--monkey"}, "--monkey needs a number of actions"},
        {{"--monkey", "0"}, "--monkey must be a whole number of actions from 1 to 1000000000000, not '0'"},
        {{"--monkey", "-2"}, "--monkey must be a whole number of actions from 1 to 1000000000000, not '-2'"},
        {{"--monkey", "1e6"}, "--monkey must be a whole number of actions from 1 to 1000000000000, not '1e6'"},
        {{"--monkey", "1000000000001"},
         "--monkey must be a whole number of actions from 1 to 1000000000000, not '1000000000001'"},
        {{"--monkey", "5", "--script", "a.script"}, "--script and --monkey cannot be used together"},
    };
    for (auto& c : cases) {
        auto r = parseCommandLine(c.args);
        EXPECT_FALSE(r.ok) << c.args[0];
        EXPECT_EQ(r.error, c.error) << c.args[0];
    }
}

TEST(CommandLine, BundledContentIsFoundNextToTheExecutableOrTheWorkingDirectory) {
    namespace fs = std::filesystem;
    // The process id keeps test programs running at the same time out of each other's tree.
    fs::path root = fs::temp_directory_path() / ("cb-cl-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "project/content");
    fs::create_directories(root / "project/build/bin");
    fs::create_directories(root / "elsewhere/content");
    // Deep enough that no folder within reach of the search is outside the test's own.
    fs::path empty = root / "a/b/c/empty";
    fs::create_directories(empty);
    // The search result is compared as an exact string, so the expected paths are resolved first;
    // a temporary folder reached through a symbolic link would otherwise differ in spelling.
    std::string project = fs::weakly_canonical(root / "project/content").string();
    std::string elsewhere = fs::weakly_canonical(root / "elsewhere/content").string();

    // The executable's folders come first: build/ (and a folder below it) sit inside the project.
    EXPECT_EQ(findBundledContent((root / "project/build/coursebook").string(), (root / "elsewhere").string()), project);
    EXPECT_EQ(findBundledContent((root / "project/build/bin/coursebook").string(), ""), project);
    // Then the working directory and its parent.
    EXPECT_EQ(findBundledContent((empty / "coursebook").string(), (root / "elsewhere").string()), elsewhere);
    // The working directory is the content folder itself, so the match comes through its parent,
    // elsewhere/. An empty executable path is accepted and adds no match.
    EXPECT_EQ(findBundledContent("", (root / "elsewhere/content").string()), elsewhere);
    // With nothing in reach of either start the result is an empty string.
    EXPECT_EQ(findBundledContent((empty / "coursebook").string(), empty.string()), "");
    fs::remove_all(root);
}

}  // namespace
}  // namespace cb
