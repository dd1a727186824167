// --watch on the headless engine: a lesson file changed between frames reloads the lesson at
// its step; a file that no longer reads leaves it as it was, with the finding on screen; a
// catalogue change builds the lists again and opens the lesson where it was.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/LessonWatcher.h"
#include "catalogue/StartApp.h"
#include "lesson/LessonHanderl.h"
#include "platform/core/Log.h"
#include "platform/scene/Scene.h"
#include "scenes/SceneRegistry.h"
#include "support/TempDir.h"
#include "support/TestEngine.h"

using namespace cb;

namespace {

namespace fs = std::filesystem;

// Checks live reload end to end on the headless engine: a pack of one unit and one lesson is
// written to a temporary folder, the lesson is opened on its second step, and a file is
// overwritten between runs of frames. The text builders make the catalogue and lesson documents;
// the fixture owns the folder, the engine and the watcher. Each test then compares the player's
// fields and the log lines written since a mark, and two of them the watcher's message. The lesson
// must be open before a file changes, because every expectation is about keeping or refreshing
// that open step.
std::string catalogue(const std::string& lessonName) {
    return "<UnitsData>\n  <Unit>\n    <U_Name>One</U_Name>\n    <Lesson1>" + lessonName +
           "</Lesson1>\n  </Unit>\n</UnitsData>\n";
}

// Each text becomes one step with its own TextAnimation and Ans, numbered from 1: two texts give
// Text1 and Text2 in one paragraph.
std::string paragraph(const std::vector<std::string>& texts) {
    std::string p = "  <Paragraph><Type>NRL</Type><Header>H</Header><HeaderAnimation>a</HeaderAnimation>"
                    "<CulculateAns>c</CulculateAns>\n";
    for (size_t i = 0; i < texts.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        p += "    <Text" + n + ">" + texts[i] + "</Text" + n + "><TextAnimation" + n + ">a</TextAnimation" + n +
             "><Ans" + n + ">x</Ans" + n + ">\n";
    }
    return p + "  </Paragraph>\n";
}

// Two paragraphs with two steps and one step, three in all. Only the second step's text varies, so
// that text tells an old load from a new one.
std::string lesson(const std::string& second) {
    return "<Lesson>\n" + paragraph({"First step", second}) + paragraph({"Third step"}) + "</Lesson>\n";
}

class LessonWatcherTest : public ::testing::Test {
protected:
    // The pack is on disk before the engine is built, because makePack runs in the initialiser of
    // dir, ahead of t.
    LessonWatcherTest() : dir(makePack()), t(test::TestEngine::Options{.contentDir = dir.string()}) {
        registerAppScenes();
        watcher = std::make_shared<LessonWatcher>(dir.string());
        // The fixture keeps its own shared pointer beside the engine's, so the tests can read
        // message().
        t.engine().addSystem(watcher);
    }
    ~LessonWatcherTest() override { fs::remove_all(dir); }

    // Static, since it runs while the fixture's members are still being constructed.
    static fs::path makePack() {
        fs::path d = test::testTempPath("cb-watch");
        fs::create_directories(d / "xml/units/unit1/lesson1");
        std::ofstream(d / "xml/UnitsData.xml") << catalogue("First");
        std::ofstream(d / "xml/units/unit1/lesson1/data.xml") << lesson("Second step");
        return d;
    }
    // Opening truncates the file, and the temporary stream closes at the end of the statement, so
    // the whole new text is written before the next frame runs.
    void write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
    // Looked up on each call, so a test reads the component the scene holds now, also after a
    // reload. The scene must be loaded first.
    LessonHanderl& player() { return *t.scene().find("LessonCanavas", true)->get<LessonHanderl>(); }
    StartApp& app() { return *t.scene().find("MainAppCanvas", true)->get<StartApp>(); }
    // Compares whole lines, and only those after the mark, so an earlier reload cannot satisfy a
    // later check.
    bool logged(size_t mark, const std::string& line) {
        for (const auto& l : t.logSince(mark))
            if (l == line) return true;
        return false;
    }
    // The lesson open on its second step, and the watcher's first look taken.
    void openAtSecondStep() {
        ASSERT_TRUE(t.loadScene("InterActive0"));
        t.runFrames(2);
        t.duringNextFrame([this] { app().UnitButtonClicked(1); });
        t.runFrames(100);
        t.duringNextFrame([this] { player().NextParagraph(); });
        t.runSeconds(0.5);
        // Step 2 of 3: the label counts across paragraphs, 2 steps in the first plus 1 in the
        // second.
        ASSERT_EQ(player().CurentStepText->text, "2 - 3");
        ASSERT_EQ(player().ParegraphSubTextObject->text, "Second step");
    }

    // Must stay declared before t: members are initialised in declaration order, and t's options
    // read dir.
    fs::path dir;
    test::TestEngine t;
    std::shared_ptr<LessonWatcher> watcher;
};

TEST_F(LessonWatcherTest, AChangedLessonFileReloadsTheLessonAtItsStep) {
    openAtSecondStep();
    size_t mark = t.logMark();
    write("xml/units/unit1/lesson1/data.xml", lesson("The second step, rewritten"));
    t.runSeconds(0.5);
    EXPECT_EQ(player().CurentStepText->text, "2 - 3");
    EXPECT_EQ(player().ParegraphSubTextObject->text, "The second step, rewritten");
    EXPECT_TRUE(logged(mark, "Live reload: xml/units/unit1/lesson1/data.xml changed; lesson 1 of unit 1 reloaded at "
                             "paragraph 1, step 2"));
    EXPECT_EQ(watcher->message(), "");
    // Nothing changed since: no second reload.
    mark = t.logMark();
    t.runSeconds(1);
    // rfind with position 0 matches only at the start of the line, so this is a test for the
    // prefix.
    for (const auto& l : t.logSince(mark)) EXPECT_EQ(l.rfind("Live reload", 0), std::string::npos) << l;
}

TEST_F(LessonWatcherTest, AFileThatNoLongerReadsLeavesTheLessonAsItWas) {
    openAtSecondStep();
    size_t mark = t.logMark();
    write("xml/units/unit1/lesson1/data.xml", "<Lesson>\n  <Paragraph>\n</Lesson>\n");
    t.runSeconds(0.5);
    const std::string finding =
        "xml/units/unit1/lesson1/data.xml:3: error: the XML is not well-formed (line 3, column 3: Start-end tags "
        "mismatch): the app cannot read it";
    EXPECT_EQ(player().CurentStepText->text, "2 - 3");
    EXPECT_EQ(player().ParegraphSubTextObject->text, "Second step");
    EXPECT_EQ(watcher->message(), finding);
    EXPECT_TRUE(t.scene().find("LiveReloadMessage"));
    EXPECT_TRUE(logged(mark, "Live reload: xml/units/unit1/lesson1/data.xml changed, but " + finding +
                                 "; the lesson stays as it was"));

    // A paragraph without its Type reads as XML but not as a lesson: the same.
    write("xml/units/unit1/lesson1/data.xml", "<Lesson>\n  <Paragraph><Header>H</Header></Paragraph>\n</Lesson>\n");
    t.runSeconds(0.5);
    // The new finding replaces the first one, while the player still shows the text of the last
    // good load.
    EXPECT_EQ(watcher->message(),
              "xml/units/unit1/lesson1/data.xml:2: error: paragraph 1 has no Type: the app cannot open this lesson");
    EXPECT_EQ(player().ParegraphSubTextObject->text, "Second step");

    // Mended, it reloads and the message goes.
    write("xml/units/unit1/lesson1/data.xml", lesson("Mended"));
    t.runSeconds(0.5);
    EXPECT_EQ(player().ParegraphSubTextObject->text, "Mended");
    EXPECT_EQ(watcher->message(), "");
}

TEST_F(LessonWatcherTest, ACatalogueChangeBuildsTheListsAgainAndOpensTheLessonWhereItWas) {
    openAtSecondStep();
    size_t mark = t.logMark();
    // Only the lesson's name changes here; the lesson document is untouched, so the step and its
    // text must come back the same.
    write("xml/UnitsData.xml", catalogue("First, renamed"));
    t.runSeconds(0.5);
    EXPECT_TRUE(logged(mark, "Live reload: xml/UnitsData.xml changed; the unit and lesson lists are built again"));
    EXPECT_EQ(app().LessonsName2D_List, (std::vector<std::vector<std::string>>{{"First, renamed"}}));
    EXPECT_EQ(player().CurentStepText->text, "2 - 3");
    EXPECT_EQ(player().ParegraphSubTextObject->text, "Second step");
    // The new name in the player shows that the lesson was opened from the rebuilt lists and not
    // just left on screen.
    EXPECT_EQ(player().LessonName, "First, renamed");
}

}  // namespace
