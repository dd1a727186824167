// coursebook lint: small packs with one fault each, and the bundled pack.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "app/PackLint.h"
#include "platform/core/Log.h"
#include "platform/resources/DirectoryProvider.h"
#include "platform/resources/ImageDecoder.h"
#include "platform/resources/Resources.h"
#include "support/TempDir.h"

using namespace cb;

namespace {

namespace fs = std::filesystem;

// Writes small packs into a temporary folder, runs PackLint over them and compares the findings as
// exact text. Most packs start from a clean base pack and change one thing, so that a single
// finding is expected; other tests cover a missing catalogue, the counts, the JSON form and the
// bundled pack. The lint reads through the global resource provider, so files must be written
// before lint() sets the provider, runs and clears it again. Expected texts carry line numbers,
// which makes the line layout of the documents built here part of the tests.
const std::string kCatalogue = R"(<UnitsData>
  <Unit>
    <U_Name>One</U_Name>
    <Lesson1>First</Lesson1>
  </Unit>
</UnitsData>
)";

// One paragraph of one step, each element on its own line: Type on line 3, Header 4,
// Text1 7, Ans1 9.
std::string lesson(const std::string& type, const std::string& answer, const std::string& extra = "",
                   const std::string& header = "H", const std::string& text = "Hello") {
    return "<Lesson>\n"
           "  <Paragraph>\n"
           "    <Type>" + type + "</Type>\n"
           "    <Header>" + header + "</Header>\n"
           "    <HeaderAnimation>a</HeaderAnimation>\n"
           "    <CulculateAns>no</CulculateAns>\n"
           "    <Text1>" + text + "</Text1>\n"
           "    <TextAnimation1>a</TextAnimation1>\n"
           "    <Ans1>" + answer + "</Ans1>\n" +
           extra +
           "  </Paragraph>\n"
           "</Lesson>\n";
}

// The helpers are public because the cases are lambdas that get the fixture by reference and are
// not members of it.
class PackLintTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setStderr(false);
        Log::setStdout(false);
        dir = test::freshTestDir("cb-lint");
    }
    void TearDown() override {
        // Dropped before the folder is removed, so no provider is left pointing at files that are
        // gone.
        Resources::setProvider(nullptr);
        fs::remove_all(dir);
        Log::setStderr(true);
    }

public:

    // Parent folders are made on demand, so a case can name a nested path directly. Binary mode
    // writes the text byte for byte.
    void write(const std::string& name, const std::string& text) {
        fs::create_directories((dir / name).parent_path());
        std::ofstream(dir / name, std::ios::binary) << text;
    }
    void picture(const std::string& name, int w, int h) {
        fs::create_directories((dir / name).parent_path());
        // Four bytes per pixel, all 200. The sizes are widened before they are multiplied: 1500 by
        // 10 gives 60000 bytes.
        RgbaImage image{w, h, std::vector<uint8_t>(size_t(w) * size_t(h) * 4, 200)};
        ASSERT_TRUE(writePng((dir / name).string(), image));
    }
    // The source path is relative to the source tree. It supplies real sound and video files,
    // which the helpers here cannot generate the way picture() makes a PNG.
    void copy(const std::string& from, const std::string& name) {
        fs::create_directories((dir / name).parent_path());
        fs::copy_file(fs::path(COURSEBOOK_SOURCE_DIR) / from, dir / name, fs::copy_options::overwrite_existing);
    }
    // The base pack: a catalogue of one unit and one lesson of one NRL step; it lints clean.
    void basePack(const std::string& data = lesson("NRL", "x")) {
        write("xml/UnitsData.xml", kCatalogue);
        write("xml/units/unit1/lesson1/data.xml", data);
    }
    // The provider is set only for the run. The report is returned by value, so it can be read
    // after the provider is cleared.
    LintReport lint(const fs::path& root) {
        Resources::setProvider(std::make_shared<DirectoryProvider>(root.string()));
        LintReport r = PackLint::run();
        Resources::setProvider(nullptr);
        return r;
    }
    LintReport lint() { return lint(dir); }
    // Plain strings let a whole report be compared with a list in one step and printed when it
    // differs.
    static std::vector<std::string> texts(const LintReport& r) {
        std::vector<std::string> out;
        for (auto& f : r.findings) out.push_back(f.text());
        return out;
    }
    fs::path dir;
};

const std::string kData = "xml/units/unit1/lesson1/data.xml";
// Ends with a slash, so a media file name can be appended directly.
const std::string kFolder = "xml/units/unit1/lesson1/";

// The baseline for the cases below: if the base pack gave a finding of its own, cases built on it
// would no longer have exactly one.
TEST_F(PackLintTest, TheBasePackIsClean) {
    basePack();
    LintReport r = lint();
    EXPECT_EQ(texts(r), std::vector<std::string>{});
    EXPECT_FALSE(r.unreadable);
    EXPECT_EQ(r.summary(), "0 errors, 0 warnings in 1 lesson");
    EXPECT_EQ(r.countsLine(), "pack: 1 lesson, 1 step (NRL 1), 0 pictures, 0 sounds, 0 videos");
}

// make fills an empty pack folder. finding is the full expected text, or just its beginning when
// it ends with a blank.
struct Case {
    const char* name;
    std::function<void(PackLintTest&)> make;
    std::string finding;
};

// A case must raise exactly one finding, so everything else in its pack has to be valid. A change
// to the base pack or to the line layout of lesson() can therefore break many cases at once.
TEST_F(PackLintTest, EachFaultGivesItsOneFinding) {
    // Two pieces, each IS_IMAGE, joined by _SBR_: one matching pair made of pictures, U1 in the
    // first row and D1 in the second.
    const std::string mch2 = "IS_IMAGE_SBR_IS_IMAGE";
    const std::vector<Case> cases = {
        // errors
        {"XML that is not well-formed",
         [](PackLintTest& t) { t.basePack("<Lesson>\n  <Paragraph>\n</Lesson>\n"); },
         kData + ":3: error: the XML is not well-formed (line 3, column 3: Start-end tags mismatch): the app cannot read it"},
        {"unit without U_Name",
         [](PackLintTest& t) {
             auto& p = t;
             p.basePack();
             p.write("xml/UnitsData.xml", "<UnitsData>\n  <Unit>\n    <Lesson1>First</Lesson1>\n  </Unit>\n</UnitsData>\n");
         },
         "xml/UnitsData.xml:2: error: unit 1 has no U_Name: the app stops reading the catalogue and shows no unit"},
        {"lesson folder missing",
         [](PackLintTest& t) {
             auto& p = t;
             p.basePack();
             p.write("xml/UnitsData.xml",
                     "<UnitsData>\n  <Unit>\n    <U_Name>One</U_Name>\n    <Lesson1>First</Lesson1>\n"
                     "    <Lesson2>Second</Lesson2>\n  </Unit>\n</UnitsData>\n");
         },
         "xml/UnitsData.xml:5: error: lesson 2 of unit 1 has no folder xml/units/unit1/lesson2"},
        {"lesson document missing",
         [](PackLintTest& t) {
             // The picture is there to create the lesson folder without its document. With no
             // folder at all the finding would be the one of the case above.
             auto& p = t;
             p.write("xml/UnitsData.xml", kCatalogue);
             p.picture(kFolder + "P_1_1.png", 40, 30);
         },
         "xml/UnitsData.xml:4: error: lesson 1 of unit 1 has no lesson document xml/units/unit1/lesson1/data"},
        {"paragraph without Header",
         [](PackLintTest& t) {
             std::string data = lesson("NRL", "x");
             data.replace(data.find("    <Header>H</Header>\n"), 24, "    <Other/>\n");
             t.basePack(data);
         },
         kData + ":2: error: paragraph 1 has no Header: the app cannot open this lesson"},
        {"Type none of the seven",
         [](PackLintTest& t) { t.basePack(lesson("nrl", "x")); },
         kData + ":3: error: Type 'nrl' of paragraph 1 is none of NRL, TF, MCQ, COM, MCH, TRC, VID"},
        {"TF answer not YES or NO",
         [](PackLintTest& t) { t.basePack(lesson("TF", "Yes")); },
         kData + ":9: error: the TF answer 'Yes' is neither YES nor NO: no button is ever right"},
        {"MCQ of one choice",
         [](PackLintTest& t) { t.basePack(lesson("MCQ", "Only")); },
         kData + ":9: error: the MCQ answer has 1 choice: a question needs two or more, joined with _SBR_"},
        {"MCH of one piece",
         [](PackLintTest& t) { t.basePack(lesson("MCH", "a")); },
         kData + ":9: error: the MCH answer has 1 piece: matching needs pairs, the first row then the second, joined with _SBR_"},
        {"MCH of an odd number of pieces",
         [](PackLintTest& t) { t.basePack(lesson("MCH", "a_SBR_b_SBR_c")); },
         kData + ":9: error: the MCH answer has 3 pieces, an odd number: each piece of the first row needs its partner in the second"},
        {"TRC answer not a number",
         [](PackLintTest& t) { t.basePack(lesson("TRC", "B")); },
         kData + ":9: error: the TRC answer 'B' is not a number: it names a letter of the trace board by its number"},
        {"TRC letter not on the board",
         [](PackLintTest& t) {
             // The board has ItemTrace1 and ItemTrace2, which gives the range 1 to 2 in the
             // finding; 5 lies outside it.
             auto& p = t;
             p.basePack(lesson("TRC", "5"));
             p.write("tracing/board1.template.xml",
                     "<Element name=\"Board\">\n  <Element name=\"ItemTrace1\"/>\n  <Element name=\"ItemTrace2\"/>\n</Element>\n");
         },
         kData + ":9: error: the TRC answer 5 names no letter on the trace board tracing/board1 (letters 1 to 2)"},
        {"escape that is rejected",
         [](PackLintTest& t) { t.basePack(lesson("NRL", "x", "", "Bad \\q here")); },
         kData + ":4: error: the escape \\q in Header is rejected: use \\n, \\r, \\t, \\\\, \\uXXXX or \\xXX"},
        {"picture that cannot be decoded",
         [](PackLintTest& t) {
             auto& p = t;
             p.basePack();
             p.write(kFolder + "P_1_1.png", "not a picture at all");
         },
         kData + ":7: error: picture " + kFolder + "P_1_1.png cannot be used: "},
        {"sound that cannot be decoded",
         [](PackLintTest& t) {
             auto& p = t;
             p.basePack();
             p.write(kFolder + "S_1_1.ogg", "not a sound");
         },
         kData + ":7: error: sound " + kFolder + "S_1_1.ogg cannot be used: "},
        {"template the reader refuses",
         [](PackLintTest& t) {
             auto& p = t;
             p.basePack();
             p.write("tracing/board1.template.xml",
                     "<Element name=\"Board\">\n  <Element name=\"ItemTrace1\">\n    <NoSuchThing/>\n  </Element>\n</Element>\n");
         },
         "tracing/board1.template.xml:3: error: the template cannot be used: unknown component \"NoSuchThing\""},
        {"resource path the resource rules refuse",
         [](PackLintTest& t) {
             // The sprite path climbs out of the pack folder, so it is refused as a path, whether
             // or not such a file exists.
             auto& p = t;
             p.basePack();
             p.write("tracing/board1.template.xml",
                     "<Element name=\"Board\">\n  <Image sprite=\"../outside\"/>\n</Element>\n");
         },
         "tracing/board1.template.xml:2: error: the template cannot be used: "},
        // warnings
        {"Text3 after a missing Text2",
         [](PackLintTest& t) {
             t.basePack(lesson(
                 "NRL", "x", "    <Text3>c</Text3>\n    <TextAnimation3>a</TextAnimation3>\n    <Ans3>x</Ans3>\n"));
         },
         kData + ":10: warning: Text3 is never shown: the steps of paragraph 1 end at step 2, where Text2, "
                 "TextAnimation2 and Ans2 are missing"},
        {"an empty Text2 with a step after it",
         [](PackLintTest& t) {
             t.basePack(
                 lesson("NRL", "x",
                        "    <Text2>  </Text2>\n    <TextAnimation2>a</TextAnimation2>\n    <Ans2>x</Ans2>\n"
                        "    <Text3>c</Text3>\n    <TextAnimation3>a</TextAnimation3>\n    <Ans3>x</Ans3>\n"));
         },
         kData + ":13: warning: Text3 is never shown: the steps of paragraph 1 end at step 2, where Text2 is empty"},
        {"more choices than the screen shows",
         [](PackLintTest& t) {
             // Seven choices, a to g, one more than the six the screen shows.
             t.basePack(lesson("MCQ", "a_SBR_b_SBR_c_SBR_d_SBR_e_SBR_f_SBR_g"));
         },
         kData + ":9: warning: the MCQ answer has 7 choices; the screen shows 6"},
        {"more pairs than the screen shows",
         [](PackLintTest& t) {
             // Twelve pieces, the first row a to f and then the second row A to F: 12 / 2 = 6
             // pairs, one more than the five shown.
             t.basePack(
                 lesson("MCH", "a_SBR_b_SBR_c_SBR_d_SBR_e_SBR_f_SBR_A_SBR_B_SBR_C_SBR_D_SBR_E_SBR_F"));
         },
         kData + ":9: warning: the MCH answer has 6 pairs; the screen shows 5"},
        {"a step picture where the video goes",
         [](PackLintTest& t) {
             // The picture is valid and rightly named; only the VID type of the step makes it
             // useless.
             auto& p = t;
             p.basePack(lesson("VID", "x"));
             p.picture(kFolder + "P_1_1.png", 40, 30);
         },
         kData + ":7: warning: picture " + kFolder + "P_1_1.png is not seen: the video takes the picture's place"},
        {"a picture wider than the reference width",
         [](PackLintTest& t) {
             // 1500 is just over the limit of 1440. The picture still decodes, so this is a
             // warning and not an error.
             auto& p = t;
             p.basePack();
             p.picture(kFolder + "P_1_1.png", 1500, 10);
         },
         kData + ":7: warning: picture " + kFolder +
             "P_1_1.png is 1500 pixels wide, wider than the 1440 of the reference screen: it is shown scaled down"},
        {"a matching picture that is not square",
         [mch2](PackLintTest& t) {
             // Only U1 is off, 50 by 40; D1 is square at 40 by 40 and adds no second finding.
             auto& p = t;
             p.basePack(lesson("MCH", mch2));
             p.picture(kFolder + "P_1_1_U1.png", 50, 40);
             p.picture(kFolder + "P_1_1_D1.png", 40, 40);
         },
         kData + ":9: warning: matching picture " + kFolder + "P_1_1_U1.png is 50x40, not square: its slot is square"},
        {"a header longer than its label holds at the smallest size",
         [](PackLintTest& t) {
             // Forty times six characters, 240 in all. The finding quotes a long text by its first
             // 37 characters and three dots: six words with their blanks make 36, plus one w.
             std::string words;
             for (int i = 0; i < 40; ++i) words += "words ";
             t.basePack(lesson("NRL", "x", "", words));
         },
         kData + ":4: warning: the Header 'words words words words words words w...' is longer than its header "
                 "holds even at 20 pixels: it is cut short"},
        {"a choice longer than its button holds",
         [](PackLintTest& t) {
             // The first choice fits, so only the second is named, cut to 37 characters and three
             // dots like the header above.
             t.basePack(lesson("MCQ", "Right_SBR_A choice far too long to be read on one small button at all, "
                                      "since it goes on and on and on for many more words than fit"));
         },
         kData + ":9: warning: the choice 'A choice far too long to be read on o...' is longer than its choice "
                 "button holds even at 14 pixels: it is cut short"},
        {"a matching word wider than its slot",
         [](PackLintTest& t) { t.basePack(lesson("MCH", "Supercalifragilistic_SBR_b")); },
         kData + ":9: warning: the matching piece 'Supercalifragilistic' is longer than its matching slot holds even "
                 "at 14 pixels: it is cut short"},
        {"a lesson folder with a leading zero",
         [](PackLintTest& t) {
             // The document inside is valid, so the folder's name is the only fault. lesson1 stays
             // in place beside it.
             auto& p = t;
             p.basePack();
             p.write("xml/units/unit1/lesson02/data.xml", lesson("NRL", "x"));
         },
         "xml/units/unit1/lesson02: warning: folder lesson02 names nothing: the app looks for lesson2 (names are "
         "case-sensitive, numbers have no leading zeros)"},
        {"a picture whose case names nothing",
         [](PackLintTest& t) {
             // Differs from a used picture only by the small p. The finding is about the file
             // itself, so it carries no line number.
             auto& p = t;
             p.basePack();
             p.picture(kFolder + "p_1_1.png", 40, 30);
         },
         kFolder + "p_1_1.png: warning: p_1_1.png names nothing: the app looks for P_1_1 (names are case-sensitive, "
                   "numbers have no leading zeros)"},
        {"a picture no step uses",
         [](PackLintTest& t) {
             // The name is well formed, but it asks for paragraph 2 and the base pack has only
             // one.
             auto& p = t;
             p.basePack();
             p.picture(kFolder + "P_2_1.png", 40, 30);
         },
         kFolder + "P_2_1.png: warning: P_2_1.png is not used by any step"},
        {"a sound no step uses",
         [](PackLintTest& t) {
             // Names step 2 of paragraph 1, which has a single step. A real sound is copied, so
             // decoding cannot be the complaint.
             auto& p = t;
             p.basePack();
             p.copy("content/audio/rightAns.ogg", kFolder + "S_1_2.ogg");
         },
         kFolder + "S_1_2.ogg: warning: S_1_2.ogg is not used by any step"},
        {"a lower-case lesson element",
         [](PackLintTest& t) {
             // Unlike Lesson2 without a folder above, the small l means the element is not read at
             // all, so the finding is about the name and no missing folder is reported.
             auto& p = t;
             p.basePack();
             p.write("xml/UnitsData.xml",
                     "<UnitsData>\n  <Unit>\n    <U_Name>One</U_Name>\n    <Lesson1>First</Lesson1>\n"
                     "    <lesson2>Second</lesson2>\n  </Unit>\n</UnitsData>\n");
         },
         "xml/UnitsData.xml:5: warning: <lesson2> is not read: element names are case-sensitive and numbers have no "
         "leading zeros (Lesson2)"},
        {"e-book page numbers with a gap",
         [](PackLintTest& t) {
             // Two pages are counted, so the reader opens 1 and 2: page 2 does not exist and page
             // 3 lies past the count.
             auto& p = t;
             p.basePack();
             p.picture("ebook0/pages/p_1.png", 30, 40);
             p.picture("ebook0/pages/p_3.png", 30, 40);
         },
         "ebook0/pages: warning: e-book page numbers have a gap: ebook0/pages/p_2 is missing; the reader opens pages 1 "
         "to 2 by count, so that page is empty and p_3 is never shown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from an empty folder, so files of the case before cannot add findings.
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.make(*this);
        LintReport r = lint();
        // An ASSERT, because the next line reads findings[0]. It prints the texts found, and ends
        // the whole test at the first case with another number.
        ASSERT_EQ(r.findings.size(), 1u) << ::testing::PrintToString(texts(r));
        const std::string got = r.findings[0].text();
        // Decoder reasons are the decoder's words: the finding is checked up to them.
        if (c.finding.back() == ' ')
            EXPECT_EQ(got.substr(0, c.finding.size()), c.finding) << got;
        else
            EXPECT_EQ(got, c.finding);
        // A pack with faults still counts as readable, even when its only lesson cannot be opened;
        // compare the missing catalogue below.
        EXPECT_FALSE(r.unreadable);
    }
}

// The folder holds one e-book page but no catalogue. Only the first finding is checked, and at(0)
// throws if there is none. It names the resource path without an extension, as there is no file to
// name.
TEST_F(PackLintTest, APackWithoutCatalogueCannotBeRead) {
    write("ebook0/pages/p_1.png", "");
    LintReport r = lint();
    EXPECT_TRUE(r.unreadable);
    EXPECT_EQ(texts(r).at(0), "xml/UnitsData: error: the units catalogue xml/UnitsData is missing: the pack has no lessons");
}

// Builds one lesson from two lesson() texts, so both paragraph types and their media are counted
// together.
TEST_F(PackLintTest, CountsLessonsStepsByTypeAndMedia) {
    write("xml/UnitsData.xml", kCatalogue);
    // Two paragraphs: TF with a picture and a sound, MCQ with two picture choices.
    std::string data = "<Lesson>\n";
    for (auto [type, answer] : {std::pair<std::string, std::string>{"TF", "NO"}, {"MCQ", "IS_IMAGE_SBR_b"}}) {
        std::string one = lesson(type, answer);
        // Strips the outer Lesson tags so the paragraphs can share one document: 9 characters go
        // from the front and 10 from the end, 19 in all, which is why the length is the size less
        // 19.
        data += one.substr(std::string("<Lesson>\n").size(), one.size() - std::string("<Lesson>\n</Lesson>\n").size());
    }
    data += "</Lesson>\n";
    write(kData, data);
    picture(kFolder + "P_1_1.png", 40, 30);
    // These two belong to paragraph 2, step 1, with a third number for the choice. With P_1_1 they
    // make the 3 pictures counted.
    picture(kFolder + "P_2_1_1.png", 40, 40);
    picture(kFolder + "P_2_1_2.png", 40, 40);
    copy("content/audio/rightAns.ogg", kFolder + "S_1_1.ogg");
    // No paragraph 9 exists, so the video draws the one warning.
    copy("content/videos/01.mp4", kFolder + "V_9_9.mp4");
    LintReport r = lint();
    EXPECT_EQ(texts(r), std::vector<std::string>{kFolder + "V_9_9.mp4: warning: V_9_9.mp4 is not used by any step"});
    // The unused video is not counted, hence 0 videos. The types stand as MCQ then TF, although TF
    // comes first in the lesson.
    EXPECT_EQ(r.countsLine(), "pack: 1 lesson, 2 steps (MCQ 1, TF 1), 3 pictures, 1 sound, 0 videos");
}

TEST_F(PackLintTest, JsonIsOneArrayOfTheFindings) {
    // The quote in the answer is plain text in XML but has to be escaped in JSON, so the expected
    // message shows it after a backslash.
    basePack(lesson("TF", "x\"y"));
    LintReport r = lint();
    EXPECT_EQ(r.json(),
              "[\n  {\n    \"file\": \"" + kData +
                  "\",\n    \"line\": 9,\n    \"level\": \"error\",\n    \"message\": \"the TF answer 'x\\\"y' is "
                  "neither YES nor NO: no button is ever right\"\n  }\n]");
    // Overwrites the same files with the clean base pack: no findings must still give a valid,
    // empty array.
    basePack();
    EXPECT_EQ(lint().json(), "[]");
}

// The bundled pack: its errors and warnings are the deliberate edge cases its README lists,
// and nothing else.
TEST_F(PackLintTest, TheBundledPackHoldsOnlyItsDeliberateCases) {
    // Lints the content folder of the source tree; the temporary folder stays unused here.
    LintReport r = lint(fs::path(COURSEBOOK_SOURCE_DIR) / "content");
    EXPECT_FALSE(r.unreadable);
    const std::string u6 = "xml/units/unit6/";
    // The order counts as well as the text. Moving a line in one of these content files changes a
    // line number here, and a new finding anywhere in the pack fails the test.
    EXPECT_EQ(texts(r), (std::vector<std::string>{
        // The panoramic 4:1 pictures, 1800 pixels wide.
        "xml/units/unit1/lesson1/data.xml:26: warning: picture xml/units/unit1/lesson1/P_2_2.png is 1800 pixels wide, "
        "wider than the 1440 of the reference screen: it is shown scaled down",
        "xml/units/unit3/lesson1/data.xml:19: warning: picture xml/units/unit3/lesson1/P_1_4.png is 1800 pixels wide, "
        "wider than the 1440 of the reference screen: it is shown scaled down",
        // Unit 6, the edge cases.
        "xml/UnitsData.xml:51: warning: <lesson5> is not read: element names are case-sensitive and numbers have no "
        "leading zeros (Lesson5)",
        "xml/UnitsData.xml:52: warning: <Lesson6> is never read: there is no Lesson5, and the lessons of a unit end at "
        "the first missing number",
        u6 + "lesson1/data.xml:3: warning: the lesson has no Paragraph: the player has nothing to show",
        u6 + "lesson2/data.xml:5: warning: paragraph 1 has no step (Text1, TextAnimation1 and Ans1 are missing): the "
             "player cannot show it",
        u6 + "lesson3/data.xml:10: error: the escape \\q in Text1 is rejected: use \\n, \\r, \\t, \\\\, \\uXXXX or \\xXX",
        u6 + "lesson4/data.xml:16: warning: Text4 is never shown: the steps of paragraph 1 end at step 3, where Text3, "
             "TextAnimation3 and Ans3 are missing",
        u6 + "lesson4/data.xml:29: warning: Text2 is never shown: the steps of paragraph 2 end at step 2, where Ans2 is "
             "missing",
        u6 + "lesson4/data.xml:40: error: the TF answer 'yes' is neither YES nor NO: no button is ever right",
        u6 + "lesson4/data.xml:44: error: Type 'XYZ' of paragraph 4 is none of NRL, TF, MCQ, COM, MCH, TRC, VID",
        u6 + "lesson4/data.xml:60: error: the TRC answer 'A' is not a number: it names a letter of the trace board by "
             "its number",
        u6 + "lesson4/data.xml:70: error: the MCQ answer has 1 choice: a question needs two or more, joined with _SBR_",
    }));
    // Matches the list above: the errors are one in lesson3 and four in lesson4; the warnings are
    // two wide pictures, two catalogue elements, one each in lesson1 and lesson2, and two in
    // lesson4.
    EXPECT_EQ(r.summary(), "5 errors, 8 warnings in 27 lessons");
    // Outside unit 6 and the two panoramas the pack is clean.
    for (const auto& f : r.findings)
        if (f.file.find("unit6") == std::string::npos && f.file.find("UnitsData") == std::string::npos)
            EXPECT_EQ(f.level, LintFinding::Level::Warning) << f.text();
}

}  // namespace
