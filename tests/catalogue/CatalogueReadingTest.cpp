// Reading the units catalogue into the model, and what a bad catalogue leaves behind.

#include "catalogue/CatalogueScene.h"

using namespace cb;
using namespace cb::testing;

namespace {

// Runs the units catalogue reader end to end and checks what it leaves in the model, the buttons
// and the log. A test puts catalogue text into a memory pack and then calls start(), which loads
// the scene and runs the first frame, where the reading and the button building happen; the pack
// has to come first because start() needs the engine it creates. One table of single-unit cases
// covers how names and lessons are read. A second table feeds catalogues that fail, and expects an
// empty model with the same reason in the log and on the screen.
class CatalogueReadingTest : public CatalogueScene {};

struct LessonRunCase {
    const char* what;
    std::string unitXml;  // children of one Unit element
    std::string unitName;
    std::vector<std::string> lessons;
};

void PrintTo(const LessonRunCase& c, std::ostream* os) { *os << c.what; }

class CatalogueLessonRunTest : public CatalogueScene, public ::testing::WithParamInterface<LessonRunCase> {};

TEST_P(CatalogueLessonRunTest, ReadsTheUnitAsExpected) {
    const auto& c = GetParam();
    useMemoryPack().addText("xml/UnitsData.xml", catalogueXml({c.unitXml}));
    start();
    ASSERT_EQ(app->CountOfUnit, 1);
    EXPECT_EQ(app->unitsNameArray, std::vector<std::string>{c.unitName});
    ASSERT_EQ(app->LessonsName2D_List.size(), 1u);
    EXPECT_EQ(app->LessonsName2D_List[0], c.lessons);
    // One lesson button per lesson name, labelled with its number.
    ASSERT_EQ(app->LessonsButtons2DimList.at(0).size(), c.lessons.size());
    // j counts from 0 and the label from 1: in the case with an empty second lesson, j = 1 expects
    // "2. " with nothing after the space.
    for (size_t j = 0; j < c.lessons.size(); ++j)
        EXPECT_EQ(labelOf(app->LessonsButtons2DimList[0][j]), std::to_string(j + 1) + ". " + c.lessons[j]);
}

// Numbers are looked up from 1 upwards and the first missing one ends the list, so 1, 2, 4 gives
// two lessons and 2, 3 gives none, which falls back to one lesson with the unit's name. An element
// that is present but empty does not count as missing. Test names come from the index because the
// descriptions hold spaces and punctuation that GoogleTest does not accept in names.
INSTANTIATE_TEST_SUITE_P(
    Runs, CatalogueLessonRunTest,
    ::testing::Values(
        LessonRunCase{"numbers 1, 2 and 4: the run ends at the gap",
                      "<U_Name>U</U_Name><Lesson1>a</Lesson1><Lesson2>b</Lesson2><Lesson4>d</Lesson4>",
                      "U",
                      {"a", "b"}},
        LessonRunCase{"lowest number 2: no lesson 1, so the unit's own name",
                      "<U_Name>U</U_Name><Lesson2>b</Lesson2><Lesson3>c</Lesson3>",
                      "U",
                      {"U"}},
        LessonRunCase{"no lesson elements", "<U_Name>Only</U_Name>", "Only", {"Only"}},
        LessonRunCase{"empty lesson 2 keeps the run going",
                      "<U_Name>U</U_Name><Lesson1>a</Lesson1><Lesson2></Lesson2><Lesson3>c</Lesson3><Lesson4/>"
                      "<Lesson5>e</Lesson5>",
                      "U",
                      {"a", "", "c", "", "e"}},
        LessonRunCase{"nested U_Name: joined text, spaces around kept",
                      "<U_Name>  Big <b>Cats</b> and <i>Do<u>gs</u></i>!  </U_Name><Lesson1> x </Lesson1>",
                      "  Big Cats and Dogs!  ",
                      {" x "}},
        LessonRunCase{"whitespace-only text between elements belongs to no value",
                      "<U_Name>\n  <b>Cats</b>\n  <i>Dogs</i>\n</U_Name>",
                      "CatsDogs",
                      {"CatsDogs"}},
        LessonRunCase{"line breaks around a name stay", "<U_Name>\nAnimals\n</U_Name>", "\nAnimals\n", {"\nAnimals\n"}},
        LessonRunCase{"duplicates: the first U_Name and the first Lesson1",
                      "<U_Name>First</U_Name><U_Name>Second</U_Name><Lesson1>a</Lesson1><Lesson1>b</Lesson1>",
                      "First",
                      {"a"}},
        LessonRunCase{"names differing in case are not read",
                      "<U_Name>U</U_Name><lesson1>a</lesson1><LESSON1>b</LESSON1><Lesson01>c</Lesson01>",
                      "U",
                      {"U"}},
        LessonRunCase{"order of the children does not matter",
                      "<Lesson2>b</Lesson2><Note>n</Note><Lesson1>a</Lesson1><U_Name>U</U_Name>",
                      "U",
                      {"a", "b"}}),
    [](const ::testing::TestParamInfo<LessonRunCase>& info) { return "case" + std::to_string(info.index); });

// The order shows two passes over the units, first the names and then the lessons, with the
// buttons built after "Reading Done". Beta has no lesson elements, so nothing follows "Unit: Beta"
// in the reading part, yet the build reports one lesson called Beta. linesFrom() takes 14
// consecutive lines, so an extra trace between them fails the comparison.
TEST_F(CatalogueReadingTest, TracesEveryStepOfTheReadAndTheBuildInOrder) {
    useMemoryPack().addText("xml/UnitsData.xml",
                            catalogueXml({"<U_Name>Alpha</U_Name><Lesson1>A one</Lesson1><Lesson2>A two</Lesson2>",
                                          "<U_Name>Beta</U_Name>"}));
    start();
    EXPECT_EQ(linesFrom("Number of Units: 2", 14), (std::vector<std::string>{
                                                       "Number of Units: 2",
                                                       "Alpha",
                                                       "Beta",
                                                       "Total Units Count: 2",
                                                       "Unit: Alpha",
                                                       "A one",
                                                       "A two",
                                                       "Unit: Beta",
                                                       "Reading Done",
                                                       "----------------UNIT 1 ---->Alpha -----> Contain 2 Lesson",
                                                       "Lesson 1 A one",
                                                       "Lesson 2 A two",
                                                       "----------------UNIT 2 ---->Beta -----> Contain 1 Lesson",
                                                       "Lesson 1 Beta",
                                                   }));
    // The same lines are on the on-screen trace label.
    EXPECT_NE(app->TraceTXT->text.find("Number of Units: 2\nAlpha\nBeta\nTotal Units Count: 2\nUnit: Alpha"),
              std::string::npos);
}

// The small unit stands first to show that the cap applies to one unit and leaves its neighbour's
// list alone. The big unit has 1500 numbered lessons, of which 1 to 1000 are kept and the last 500
// dropped.
TEST_F(CatalogueReadingTest, AUnitPastTheCapReadsItsFirstLessonsWithOneLine) {
    // Written last first: the index finds every number wherever its element stands.
    std::string big = "<U_Name>Big</U_Name>";
    for (int n = StartApp::maxLessonsInUnit + 500; n >= 1; --n)
        big += "<Lesson" + std::to_string(n) + ">L" + std::to_string(n) + "</Lesson" + std::to_string(n) + ">";
    std::string small = "<U_Name>Small</U_Name><Lesson1>a</Lesson1><Lesson2>b</Lesson2>";
    useMemoryPack().addText("xml/UnitsData.xml", catalogueXml({small, big}));
    Log::clear();
    start();
    ASSERT_EQ(app->LessonsName2D_List.size(), 2u);
    EXPECT_EQ(app->LessonsName2D_List[0], (std::vector<std::string>{"a", "b"}));
    const auto& lessons = app->LessonsName2D_List[1];
    ASSERT_EQ(lessons.size(), size_t(StartApp::maxLessonsInUnit));
    EXPECT_EQ(lessons.front(), "L1");
    // The literal ties the test to a cap of 1000; a new value of maxLessonsInUnit needs this name
    // and the expected log line changed as well.
    EXPECT_EQ(lessons.back(), "L1000");
    EXPECT_EQ(app->LessonsButtons2DimList.at(1).size(), size_t(StartApp::maxLessonsInUnit));
    size_t capLines = 0;
    for (auto& l : Log::lines())
        if (l.find("lessons; only the first") != std::string::npos) {
            ++capLines;
            EXPECT_EQ(l, "Unit 2 has more than 1000 lessons; only the first 1000 are read");
        }
    EXPECT_EQ(capLines, 1u);
}

// Three elements look like units here: one in lower case, one a level too deep inside Group, and
// one directly under the root. The last alone is read. The root is called Catalogue instead of
// UnitsData, so the result also shows that the root's name does not matter.
TEST_F(CatalogueReadingTest, OnlyTheRootsUnitChildrenCount) {
    useMemoryPack().addText("xml/UnitsData.xml",
                            "<Catalogue><unit><U_Name>lower</U_Name></unit><Group><Unit><U_Name>deep</U_Name></Unit>"
                            "</Group><Unit><U_Name>Real</U_Name></Unit></Catalogue>");
    start();
    EXPECT_EQ(app->CountOfUnit, 1);
    EXPECT_EQ(app->unitsNameArray, std::vector<std::string>{"Real"});
}

// A well-formed catalogue without units is a success, not a failure: the trace still reaches
// "Reading Done" and goes straight from the total to that line.
TEST_F(CatalogueReadingTest, NoUnitChildrenGivesAnEmptyModelAndNoButtons) {
    useMemoryPack().addText("xml/UnitsData.xml", "<UnitsData><Other/></UnitsData>");
    start();
    EXPECT_EQ(app->CountOfUnit, 0);
    EXPECT_TRUE(app->unitsNameArray.empty());
    EXPECT_TRUE(app->LessonsName2D_List.empty());
    EXPECT_TRUE(app->UnitsButtonsArray.empty());
    EXPECT_EQ(app->BouttonUnitsPanelPart1->childCount(), 0u);
    EXPECT_EQ(linesFrom("Number of Units: 0", 3),
              (std::vector<std::string>{"Number of Units: 0", "Total Units Count: 0", "Reading Done"}));
    // The reading finished, so the screen was reset to the empty unit list.
    EXPECT_FALSE(shown(app->LessonCanavas));
    EXPECT_FALSE(shown(app->BackButton));
}

// Ten units, the last with ten lessons: with the default wrap values units 9, 10 and lessons
// 9, 10 go to the second panels; other values move the border.
TEST_F(CatalogueReadingTest, ButtonsWrapIntoTheSecondPanels) {
    std::vector<std::string> units;
    for (int u = 1; u <= 10; ++u) {
        std::string x = "<U_Name>U" + std::to_string(u) + "</U_Name>";
        for (int l = 1; l <= (u == 10 ? 10 : 1); ++l)
            x += "<Lesson" + std::to_string(l) + ">L" + std::to_string(l) + "</Lesson" + std::to_string(l) + ">";
        units.push_back(x);
    }
    useMemoryPack().addText("xml/UnitsData.xml", catalogueXml(units));

    struct Wrap {
        int units, lessons;
    };
    // The pairs cover the border at 8, a low border, none in the first panel (0) and a border at
    // or past the end (10 and 12). With {3, 1}, units 1 to 3 and lesson 1 go to the first panels;
    // unit 4 and lesson 2 start the second ones.
    for (Wrap w : {Wrap{8, 8}, Wrap{3, 1}, Wrap{0, 10}, Wrap{12, 0}}) {
        SCOPED_TRACE("wrap after " + std::to_string(w.units) + " units, " + std::to_string(w.lessons) + " lessons");
        // The wrap values are set in the callback because the buttons are built in the first
        // frame, which start() runs right after it. start() also looks app up again for the newly
        // loaded scene, so no pointer from the previous round is used.
        start(0, [&](StartApp& a) {
            a.WrapUnitsBottonAfter = w.units;
            a.WrapLessonBottonAfter = w.lessons;
        });
        ASSERT_EQ(app->UnitsButtonsArray.size(), 10u);
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(app->UnitsButtonsArray[size_t(i)]->go().parent(),
                      i < w.units ? app->BouttonUnitsPanelPart1.get() : app->BouttonUnitsPanelPart2.get())
                << "unit " << i + 1;
            EXPECT_EQ(app->LessonsButtons2DimList[9][size_t(i)]->go().parent(),
                      i < w.lessons ? app->BouttonLessonsPanelPart1.get() : app->BouttonLessonsPanelPart2.get())
                << "lesson " << i + 1;
        }
        // The single lessons of units 1 to 9 are each their unit's lesson 1.
        EXPECT_EQ(app->LessonsButtons2DimList[0][0]->go().parent(),
                  w.lessons >= 1 ? app->BouttonLessonsPanelPart1.get() : app->BouttonLessonsPanelPart2.get());
        EXPECT_EQ(app->BouttonUnitsPanelPart1->childCount() + app->BouttonUnitsPanelPart2->childCount(), 10u);
    }
}

struct BadCatalogueCase {
    const char* what;
    std::string text;  // empty: no catalogue at all
    // Lines that must be in the log although the model ends up empty. An empty list demands
    // nothing; it does not check that no trace was written.
    std::vector<std::string> tracesBeforeFailure;
    std::string reason;  // of the log line and the message; one ending in "..." is a prefix
};

void PrintTo(const BadCatalogueCase& c, std::ostream* os) { *os << c.what; }

class BadCatalogueTest : public CatalogueScene, public ::testing::WithParamInterface<BadCatalogueCase> {};

// The last three characters are cut off and the rest is compared as a prefix, which leaves the
// wording of the parser's own message open. Callers put their fixed text in front first, so that
// part has to match in either form.
bool matchesReason(const std::string& text, const std::string& expected) {
    if (expected.ends_with("...")) return text.starts_with(expected.substr(0, expected.size() - 3));
    return text == expected;
}

// The reading stops with one line in the log; the learner sees the unit list, empty, with one
// message saying why, and its exit and back key work as on any unit list.
TEST_P(BadCatalogueTest, StopsWithAnErrorAndShowsTheEmptyUnitListWithTheReason) {
    const auto& c = GetParam();
    auto& pack = useMemoryPack();
    // An empty text adds no file, which makes the catalogue missing; it does not produce an
    // existing file with nothing in it.
    if (!c.text.empty()) pack.addText("xml/UnitsData.xml", c.text);
    start();

    auto errors = linesStartingWith("Error reading the units catalogue xml/UnitsData: ");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(matchesReason(errors[0], "Error reading the units catalogue xml/UnitsData: " + c.reason)) << errors[0];
    EXPECT_FALSE(logged("Reading Done"));
    EXPECT_FALSE(logged("Total Units Count: 2"));
    for (auto& line : c.tracesBeforeFailure) EXPECT_TRUE(logged(line)) << line;

    // The third case has already read the name of its first unit when it fails, so these checks
    // show that a partly read catalogue is dropped as a whole.
    EXPECT_EQ(app->CountOfUnit, 0);
    EXPECT_TRUE(app->unitsNameArray.empty());
    EXPECT_TRUE(app->LessonsName2D_List.empty());
    EXPECT_TRUE(app->UnitsButtonsArray.empty());
    EXPECT_EQ(app->BouttonUnitsPanelPart1->childCount(), 0u);
    // The unit list screen: no lesson canvas, no back buttons, no unit name.
    EXPECT_EQ(app->CurrentApplicationCase, 0);
    EXPECT_FALSE(shown(app->LessonCanavas));
    EXPECT_FALSE(shown(app->BackButton));
    EXPECT_FALSE(shown(app->BackButton_Units));
    EXPECT_FALSE(shown(app->UnitNameLabel));
    EXPECT_TRUE(shown(app->ExitButton));
    ASSERT_TRUE(shown(app->CatalogueMessageText));
    EXPECT_TRUE(matchesReason(app->CatalogueMessageText->text, "The units cannot be read.\nxml/UnitsData: " + c.reason))
        << app->CatalogueMessageText->text;

    // The back key, as on the unit list, only traces where it is.
    const size_t mark = Log::count();
    // The key is down for two frames and up for one, which gives two lines and none for the
    // release; mark leaves out anything traced earlier.
    holdBack(2);
    EXPECT_EQ(linesStartingWith("Application in case ", mark),
              (std::vector<std::string>{"Application in case 0", "Application in case 0"}));
    EXPECT_EQ(app->CurrentApplicationCase, 0);
    EXPECT_FALSE(shown(app->LessonCanavas));
    EXPECT_TRUE(shown(app->CatalogueMessageText));

    EXPECT_FALSE(Application::quitRequested());
    // tap() clicks at the button's place on the screen instead of calling it, so this fails if the
    // message text lies over the exit button and takes the pointer.
    tap(app->ExitButton);
    EXPECT_TRUE(Application::quitRequested());
}

// In the third case both units are counted before the names are read, so the log holds "Number of
// Units: 2" and "First" when unit 2, counted from 1, turns out to have no U_Name.
INSTANTIATE_TEST_SUITE_P(
    Failures, BadCatalogueTest,
    ::testing::Values(BadCatalogueCase{"missing catalogue", "", {}, "the file is missing"},
                      BadCatalogueCase{"malformed XML", "<UnitsData><Unit><U_Name>A</U_Name></UnitsData>", {},
                                       "not well-formed XML: ..."},
                      BadCatalogueCase{"second unit without U_Name",
                                       catalogueXml({"<U_Name>First</U_Name>", "<Name>Second</Name>"}),
                                       {"Number of Units: 2", "First"},
                                       "unit 2 has no U_Name"}),
    [](const ::testing::TestParamInfo<BadCatalogueCase>& info) { return "case" + std::to_string(info.index); });

}  // namespace
