// coursebook lint as a program: its output, its summary and its exit status.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/CoursebookProcess.h"
#include "support/TestZip.h"

namespace {

namespace fs = std::filesystem;

using cb::test::readFile;

// Gives each test its own temporary pack with a one-unit catalogue and an empty lesson folder. A
// test writes the lesson data, starts the program on the pack and compares exit status, standard
// output and standard error.
class AuthorCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = cb::test::testTempPath("cb-author");
        fs::create_directories(dir / "pack/xml/units/unit1/lesson1");
        write("pack/xml/UnitsData.xml", "<U>\n  <Unit>\n    <U_Name>One</U_Name>\n  </Unit>\n</U>\n");
    }
    void TearDown() override { fs::remove_all(dir); }

    // Opening the stream truncates an existing file, so a test can replace the lesson between two
    // runs. The stream is a temporary that closes at the end of its statement, which puts the text
    // on disk before the program starts.
    void write(const std::string& name, const std::string& text) {
        fs::create_directories((dir / name).parent_path());
        std::ofstream(dir / name, std::ios::binary) << text;
    }
    void lesson(const std::string& type, const std::string& answer, const std::string& extra = "") {
        write("pack/xml/units/unit1/lesson1/data.xml",
              "<L>\n  <Paragraph>\n    <Type>" + type +
                  "</Type><Header>H</Header><HeaderAnimation>a</HeaderAnimation><CulculateAns>c</CulculateAns>\n"
                  "    <Text1>t</Text1><TextAnimation1>a</TextAnimation1><Ans1>" + answer + "</Ans1>\n" + extra +
                  "  </Paragraph>\n</L>\n");
    }
    cb::test::ProcessResult run(const std::vector<std::string>& args) { return cb::test::runCoursebook(dir, args); }
    std::string pack() const { return (dir / "pack").string(); }
    fs::path dir;
};

TEST_F(AuthorCommandsTest, LintExitStatusFollowsErrorsWarningsAndStrict) {
    const std::string data = "xml/units/unit1/lesson1/data.xml";
    lesson("NRL", "x");
    auto clean = run({"lint", "--content", pack()});
    EXPECT_EQ(clean.status, 0);
    EXPECT_EQ(clean.out, "pack: 1 lesson, 1 step (NRL 1), 0 pictures, 0 sounds, 0 videos\n0 errors, 0 warnings in 1 lesson\n");
    EXPECT_EQ(clean.err, "");

    // A warning: 0, or 1 under --strict.
    lesson("NRL", "x", "    <Text3>c</Text3><TextAnimation3>a</TextAnimation3><Ans3>x</Ans3>\n");
    auto warned = run({"lint", "--content", pack()});
    EXPECT_EQ(warned.status, 0);
    EXPECT_EQ(warned.out, data +
                              ":5: warning: Text3 is never shown: the steps of paragraph 1 end at step 2, where Text2, "
                              "TextAnimation2 and Ans2 are missing\n"
                              "pack: 1 lesson, 1 step (NRL 1), 0 pictures, 0 sounds, 0 videos\n"
                              "0 errors, 1 warning in 1 lesson\n");
    // The same pack with the same warning now gives 1. This call also covers the --content=value
    // spelling of the option.
    EXPECT_EQ(run({"lint", "--content=" + pack(), "--strict"}).status, 1);

    lesson("TF", "maybe");
    auto failed = run({"lint", "--content", pack(), "--format", "json"});
    EXPECT_EQ(failed.status, 1);
    // Standard output is the array and nothing else; the summary goes beside it.
    EXPECT_EQ(failed.out, "[\n  {\n    \"file\": \"" + data +
                              "\",\n    \"line\": 4,\n    \"level\": \"error\",\n    \"message\": \"the TF answer "
                              "'maybe' is neither YES nor NO: no button is ever right\"\n  }\n]\n");
    EXPECT_EQ(failed.err, "pack: 1 lesson, 1 step (TF 1), 0 pictures, 0 sounds, 0 videos\n1 error, 0 warnings in 1 lesson\n");
}

// Status 2 is kept apart from status 1, which the other tests get for a pack that was read and
// found to have errors.
TEST_F(AuthorCommandsTest, LintOfAPackThatCannotBeReadExitsWith2) {
    auto none = run({"lint", "--content", (dir / "nowhere").string()});
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(none.err, "coursebook lint: the content folder " + (dir / "nowhere").string() + " does not exist\n");

    // The folder still exists but its catalogue is gone, so this reaches a different message from
    // the one above, written to standard output. Only the first line is compared.
    fs::remove(dir / "pack/xml/UnitsData.xml");
    auto empty = run({"lint", "--content", pack()});
    EXPECT_EQ(empty.status, 2);
    EXPECT_EQ(empty.out.substr(0, empty.out.find('\n')),
              "xml/UnitsData: error: the units catalogue xml/UnitsData is missing: the pack has no lessons");

    // An unknown format and an unknown option also end with 2.
    EXPECT_EQ(run({"lint", "--format", "xml"}).status, 2);
    EXPECT_EQ(run({"lint", "--bogus"}).status, 2);
}

// The extra Text2 and Ans2 make a second step, so two pictures are expected, numbered from 01. The
// progress line goes to standard error and the final result to standard output.
TEST_F(AuthorCommandsTest, RenderWritesTheStepsTheSheetAndAProgressLine) {
    lesson("TF", "YES", "    <Text2>u</Text2><TextAnimation2>a</TextAnimation2><Ans2>NO</Ans2>\n");
    const std::string out = (dir / "shots").string();
    auto r = run({"render", "--content", pack(), "--out", out, "--window", "320x200"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "rendered 2 of 2 steps\n");
    EXPECT_EQ(r.out, "wrote 2 pictures of 2 steps and " + out + "/index.html\n");
    EXPECT_TRUE(fs::exists(dir / "shots/unit1/lesson1/step-01.png"));
    EXPECT_TRUE(fs::exists(dir / "shots/unit1/lesson1/step-02.png"));
    EXPECT_TRUE(fs::exists(dir / "shots/index.html"));

    // Rendering without --out ends with 2, and so do the calls that give unit 0 or a window that
    // isn't a width and a height.
    EXPECT_EQ(run({"render", "--content", pack()}).status, 2);
    EXPECT_EQ(run({"render", "--out", out, "--unit", "0"}).status, 2);
    EXPECT_EQ(run({"render", "--out", out, "--window", "big"}).status, 2);
}

TEST_F(AuthorCommandsTest, LintReadsAZipPackAsItReadsTheFolder) {
    // The wrong answer gives both runs an error to report, so the comparison covers a message with
    // a file name and line as well as the summary.
    lesson("TF", "maybe");
    std::vector<cb::test::ZipEntry> entries;
    // Paths are stored relative to the pack folder, so the zip has xml/ at its root just as the
    // folder does.
    for (auto& e : fs::recursive_directory_iterator(dir / "pack"))
        if (e.is_regular_file())
            entries.push_back({fs::relative(e.path(), dir / "pack").string(), readFile(e.path())});
    cb::test::writeZip(dir / "pack.zip", entries);
    auto folder = run({"lint", "--content", pack()});
    auto zip = run({"lint", "--content", (dir / "pack.zip").string()});
    EXPECT_EQ(folder.status, 1);
    EXPECT_EQ(zip.status, folder.status);
    EXPECT_EQ(zip.out, folder.out);
    EXPECT_EQ(zip.err, folder.err);

    std::ofstream(dir / "broken.zip") << "no zip";
    auto broken = run({"lint", "--content", (dir / "broken.zip").string()});
    EXPECT_EQ(broken.status, 2);
    // rfind from position 0 returns 0 only if the text starts with the expected words. The reason
    // inside the parentheses is left open and is printed when the check fails.
    EXPECT_EQ(broken.err.rfind("coursebook lint: the content pack " + (dir / "broken.zip").string() +
                                   " cannot be read: it is not a zip file that can be read (",
                               0),
              0u)
        << broken.err;
}

}  // namespace
