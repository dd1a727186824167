// The bad-content corpus: for every case of tools/make-bad-content, the app opens the corpus
// lesson of that pack on the headless engine and walks it to its end (or, where the spoiled
// file is the lesson or the catalogue, refuses it with its one line and goes on), writes one
// line for the bad file, and opens nothing of the folder that lies beside the pack.

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/StartApp.h"
#include "lesson/LessonHanderl.h"
#include "platform/core/Log.h"
#include "platform/resources/DirectoryProvider.h"
#include "platform/resources/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "scenes/InterActiveScene.h"
#include "support/TestEngine.h"

namespace fs = std::filesystem;
using namespace cb;

namespace {

// What the app does with the pack as a whole.
enum class Outcome {
    LessonRuns,        // the lesson opens and runs to its last step
    LessonRefused,     // the lesson does not open ("No file not Found.."); the next one does
    UnitRefused,       // no lesson of the unit opens; the lesson list stays
    CatalogueRefused,  // the catalogue is not read; no unit is shown
};

struct BadCase {
    const char* name;
    Outcome outcome;
    // The one line about the spoiled file, or "" when the case writes none.
    std::string line;
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

const std::string kLesson = "xml/units/unit1/lesson1/";
const std::string kPicture = kLesson + "P_1_2";
const std::string kNarration = kLesson + "S_1_2";

// The spoiled resource's path as the lesson names it; the line about it names it so.
std::string spoiledResource(const BadCase& c) {
    const std::string n = c.name;
    if (n.find("narration") != std::string::npos || n.starts_with("hls-") || n.starts_with("flac-"))
        return kNarration;
    if (n.find("picture") != std::string::npos || n.starts_with("png-") || n.starts_with("bmp-") ||
        n.starts_with("jpeg-") || n.ends_with("-as-png"))
        return kPicture;
    return "";
}

const std::string kNoLesson = "No file not Found..";
const std::string kDecode = "Resources: cannot decode ";

std::string notRead(const std::string& file, const std::string& why) {
    return "Resources: \"" + file + "\" is not read: " + why;
}
const std::string kOutside = "it leads outside the pack";
const std::string kNotPng = ".png: not a PNG picture";
const std::string kHls = ": not a sound file of an allowed format (its content is hls)";

const BadCase kCases[] = {
    // Pictures past the caps, or of no size.
    {"png-huge", Outcome::LessonRuns,
     kDecode + kPicture + ".png: 24000 x 24000 pixels, past the limit of 16384 pixels a side"},
    {"bmp-huge-header", Outcome::LessonRuns,
     kDecode + kPicture + ".bmp: 30000 x 30000 pixels, past the limit of 16384 pixels a side"},
    {"jpeg-huge", Outcome::LessonRuns,
     kDecode + kPicture + ".jpg: 40000 x 40000 pixels, past the limit of 16384 pixels a side"},
    {"png-zero-width", Outcome::LessonRuns,
     kDecode + kPicture + ".png: 0 x 16 pixels, an empty picture"},
    {"bmp-zero-height", Outcome::LessonRuns,
     kDecode + kPicture + ".bmp: 16 x 0 pixels, an empty picture"},
    {"png-truncated-chunk", Outcome::LessonRuns,
     kDecode + kPicture + ".png: broken PNG (the file ends inside its data)"},
    {"svg-as-png", Outcome::LessonRuns,
     kDecode + kPicture + kNotPng},
    {"gif-as-png", Outcome::LessonRuns,
     kDecode + kPicture + kNotPng},
    // Sounds.
    {"flac-bomb", Outcome::LessonRuns,
     kDecode + kNarration + ".flac: it is longer than the cap of 30.0 minutes (it states 120.0 minutes)"},
    {"hls-absolute", Outcome::LessonRuns, kDecode + kNarration + ".wav" + kHls},
    {"hls-file-url", Outcome::LessonRuns, kDecode + kNarration + ".wav" + kHls},
    {"hls-relative", Outcome::LessonRuns, kDecode + kNarration + ".wav" + kHls},
    // Links out of the pack, and files that are no regular files.
    {"link-picture-outside", Outcome::LessonRuns, notRead(kPicture + ".png", kOutside)},
    {"link-narration-outside", Outcome::LessonRuns, notRead(kNarration + ".wav", kOutside)},
    {"link-lesson-document-outside", Outcome::LessonRefused, notRead(kLesson + "data.xml", kOutside)},
    {"link-lesson-folder-outside", Outcome::LessonRefused, notRead("xml/units/unit1/lesson1", kOutside)},
    {"link-units-folder-outside", Outcome::UnitRefused, notRead("xml/units", kOutside)},
    {"link-catalogue-outside", Outcome::CatalogueRefused, notRead("xml/UnitsData.xml", kOutside)},
    {"link-picture-etc-passwd", Outcome::LessonRuns, notRead(kPicture + ".png", kOutside)},
    {"link-narration-proc-environ", Outcome::LessonRuns, notRead(kNarration + ".wav", kOutside)},
    {"link-narration-dev-zero", Outcome::LessonRuns, notRead(kNarration + ".wav", kOutside)},
    {"fifo-picture", Outcome::LessonRuns, notRead(kPicture + ".png", "it is a FIFO")},
    {"directory-as-picture", Outcome::LessonRuns, notRead(kPicture + ".png", "it is a folder")},
    {"dangling-link-picture", Outcome::LessonRuns, notRead(kPicture + ".png", "it is a link to nothing")},
    {"link-inside-pack", Outcome::LessonRuns, ""},
    // The ordinary faults.
    {"picture-truncated", Outcome::LessonRuns,
     kDecode + kPicture + ".png: broken PNG (the file ends inside its data)"},
    {"picture-zero-bytes", Outcome::LessonRuns,
     kDecode + kPicture + ".png: empty"},
    {"picture-garbage", Outcome::LessonRuns,
     kDecode + kPicture + kNotPng},
    {"picture-is-a-sound", Outcome::LessonRuns,
     kDecode + kPicture + kNotPng},
    // Root reads a file of mode 000 all the same; anyone else gets the line (see below).
    {"picture-chmod-000", Outcome::LessonRuns, kDecode + kPicture + ".png: cannot read the file"},
    {"narration-truncated", Outcome::LessonRuns,
     kDecode + kNarration + ".wav: not a sound file (Invalid data found when processing input)"},
    {"narration-zero-bytes", Outcome::LessonRuns, kDecode + kNarration + ".wav: empty"},
    {"narration-garbage", Outcome::LessonRuns,
     kDecode + kNarration + ".wav: not a sound file (Invalid data found when processing input)"},
    {"narration-is-a-picture", Outcome::LessonRuns,
     kDecode + kNarration + ".wav: not a sound file of an allowed format (its content is png_pipe)"},
    {"narration-chmod-000", Outcome::LessonRuns, kDecode + kNarration + ".wav: cannot read the file"},
    {"lesson-document-truncated", Outcome::LessonRefused, ""},
    {"lesson-document-zero-bytes", Outcome::LessonRefused, ""},
    {"lesson-document-garbage", Outcome::LessonRefused, ""},
    {"lesson-document-deep", Outcome::LessonRuns, ""},
    {"lesson-document-huge", Outcome::LessonRuns, "The lesson has 100000 paragraphs; only the first 1000 are read"},
    {"catalogue-garbage", Outcome::CatalogueRefused,
     "Error reading the units catalogue xml/UnitsData: not well-formed XML: XML not well-formed at line 1, column "
     "134: Error parsing start element tag"},
    {"catalogue-huge-unit", Outcome::LessonRuns, "Unit 1 has more than 1000 lessons; only the first 1000 are read"},
    {"unicode-and-spaces", Outcome::LessonRuns, ""},
};

// Runs a command; its standard output, and false when it failed.
bool run(const std::string& command, std::string& out) {
    std::unique_ptr<FILE, int (*)(FILE*)> p(popen(command.c_str(), "r"), pclose);
    if (!p) return false;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p.get())) > 0) out.append(buf.data(), n);
    return pclose(p.release()) == 0;
}

std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Every open of a file or folder below `root`, from the moment it is made.
class OpenWatch {
public:
    explicit OpenWatch(const fs::path& root) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (fd_ < 0) return;
        add(root);
        for (auto& e : fs::recursive_directory_iterator(root))
            if (e.is_directory() && !e.is_symlink()) add(e.path());
        // Walking the folders to watch them opened them.
        (void)opened();
    }
    ~OpenWatch() {
        if (fd_ >= 0) close(fd_);
    }
    bool ok() const { return fd_ >= 0 && !watches_.empty(); }
    // Names of what was opened (folders by their own path).
    std::vector<std::string> opened() {
        std::vector<std::string> out;
        alignas(inotify_event) char buf[8192];
        ssize_t n;
        while ((n = read(fd_, buf, sizeof buf)) > 0) {
            for (char* p = buf; p < buf + n;) {
                auto* ev = reinterpret_cast<inotify_event*>(p);
                if (ev->mask & (IN_OPEN | IN_ACCESS)) {
                    std::string dir;
                    for (auto& [wd, path] : watches_)
                        if (wd == ev->wd) dir = path;
                    out.push_back(ev->len ? dir + "/" + ev->name : dir);
                }
                p += sizeof(inotify_event) + ev->len;
            }
        }
        return out;
    }

private:
    void add(const fs::path& p) {
        int wd = inotify_add_watch(fd_, p.c_str(), IN_OPEN | IN_ACCESS);
        if (wd >= 0) watches_.emplace_back(wd, p.string());
    }
    int fd_;
    std::vector<std::pair<int, std::string>> watches_;
};

class BadContentTest : public ::testing::TestWithParam<BadCase> {
protected:
    void TearDown() override {
        t.reset();
        if (!dir.empty()) {
            std::error_code ec;
            // chmod 000 files and folders come out too.
            for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator(); ++it)
                if (!it->is_symlink()) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
            fs::remove_all(dir, ec);
        }
    }

    // Makes the case's pack; its folder.
    fs::path generate(const std::string& name) {
        char tmpl[] = "/tmp/coursebook-corpus-XXXXXX";
        const char* made = mkdtemp(tmpl);
        EXPECT_NE(made, nullptr);
        if (!made) return {};
        dir = made;
        std::string out;
        const std::string cmd = "python3 " + quoted(std::string(COURSEBOOK_SOURCE_DIR) + "/tools/make-bad-content") +
                                " --out " + quoted(dir.string()) + " --case " + quoted(name);
        EXPECT_TRUE(run(cmd, out)) << cmd;
        while (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }

    std::unique_ptr<test::TestEngine> t;
    fs::path dir;
};

TEST(BadContentCorpus, TheTableCoversEveryCaseOfTheGenerator) {
    std::string out;
    ASSERT_TRUE(run("python3 " + quoted(std::string(COURSEBOOK_SOURCE_DIR) + "/tools/make-bad-content") + " --list", out));
    std::vector<std::string> generated, tabled;
    for (size_t start = 0; start < out.size();) {
        size_t end = out.find('\n', start);
        std::string line = out.substr(start, end - start);
        generated.push_back(line.substr(0, line.find('\t')));
        start = end == std::string::npos ? out.size() : end + 1;
    }
    for (auto& c : kCases) tabled.emplace_back(c.name);
    EXPECT_EQ(generated, tabled);
}

TEST_P(BadContentTest, RunsTheLessonLogsTheBadFileOnceAndStaysInThePack) {
    const BadCase& c = GetParam();

    const fs::path pack = generate(c.name);
    ASSERT_FALSE(pack.empty());
    ASSERT_TRUE(fs::exists(pack / "xml")) << pack;
    const fs::path outside = pack.parent_path() / "outside";
    OpenWatch watch(outside);
    ASSERT_TRUE(watch.ok());

    t = std::make_unique<test::TestEngine>(test::TestEngine::Options{.contentDir = pack.string()});
    // The provider's own account of what it opened, next to the watch on the folder outside.
    auto provider = std::dynamic_pointer_cast<DirectoryProvider>(Resources::provider());
    ASSERT_TRUE(provider);
    provider->setRecording(true);
    t->load([](Scene& s) { buildInterActiveScene(s, 0); }, "InterActive0");
    auto* app = t->scene().findComponent<StartApp>(true);
    auto* player = t->scene().findComponent<LessonHanderl>(true);
    ASSERT_TRUE(app && player);
    t->runFrames(2);

    auto lines = [] { return Log::lines(); };
    auto count = [&](const std::string& line) {
        auto all = lines();
        return std::count(all.begin(), all.end(), line);
    };

    if (c.outcome == Outcome::CatalogueRefused) {
        EXPECT_EQ(app->CountOfUnit, 0);
        EXPECT_TRUE(app->UnitsButtonsArray.empty());
    } else {
        ASSERT_EQ(app->CountOfUnit, 1);
        ASSERT_EQ(app->UnitsButtonsArray.size(), 1u);
        t->clickButton(&app->UnitsButtonsArray[0]->go());
        t->runFrames(1);
        ASSERT_FALSE(app->LessonsButtons2DimList.empty());
        ASSERT_FALSE(app->LessonsButtons2DimList[0].empty());
        t->clickButton(&app->LessonsButtons2DimList[0][0]->go());
        t->runFrames(2);
        if (c.outcome == Outcome::LessonRefused || c.outcome == Outcome::UnitRefused) {
            EXPECT_EQ(count(kNoLesson), 1);
            // Still on the lesson list, which still works: the second lesson opens, unless
            // the folder of every lesson is refused.
            EXPECT_EQ(app->CurrentApplicationCase, 1);
            ASSERT_GE(app->LessonsButtons2DimList[0].size(), 2u);
            t->clickButton(&app->LessonsButtons2DimList[0][1]->go());
            t->runFrames(2);
            const bool unitRefused = c.outcome == Outcome::UnitRefused;
            EXPECT_EQ(count(kNoLesson), unitRefused ? 2 : 1);
            EXPECT_EQ(app->CurrentApplicationCase, unitRefused ? 1 : 2);
        } else {
            EXPECT_EQ(count(kNoLesson), 0);
            ASSERT_EQ(app->CurrentApplicationCase, 2);
            // The learner goes on as soon as the player lets them, to the last step: the next
            // step, or at a paragraph's end the next paragraph.
            for (int i = 0; i < 1100; ++i) {
                t->runSeconds(2.0);
                Button* next = player->NextButton->interactable            ? player->NextButton.get()
                               : player->NextParagraphButton->interactable ? player->NextParagraphButton.get()
                                                                           : nullptr;
                if (!next) break;
                t->clickButton(&next->go());
            }
            t->runSeconds(3.0);
            ASSERT_GT(player->TotalSteps, 0);
            EXPECT_EQ(player->CurrentStep, player->TotalSteps);
            EXPECT_FALSE(player->NextButton->interactable);
            EXPECT_FALSE(player->NextParagraphButton->interactable);
            EXPECT_EQ(player->CurentStepText->text,
                      std::to_string(player->TotalSteps) + " - " + std::to_string(player->TotalSteps));
        }
    }

    // One line about the bad file: the line the table gives, and no other naming it.
    std::string expected = c.line;
    if (std::string(c.name).ends_with("chmod-000") && geteuid() == 0) expected = "";  // root reads it anyway
    const std::string resource = spoiledResource(c);
    if (!resource.empty()) {
        std::vector<std::string> naming;
        for (auto& l : lines())
            if (l.find(resource) != std::string::npos && !l.starts_with("Try to load: ")) naming.push_back(l);
        if (expected.empty()) {
            EXPECT_TRUE(naming.empty()) << naming.front();
        } else {
            ASSERT_EQ(naming.size(), 1u) << (naming.empty() ? "no line names " + resource : naming[1]);
            EXPECT_EQ(naming[0], expected);
        }
    } else if (!expected.empty()) {
        auto all = lines();
        EXPECT_EQ(std::count(all.begin(), all.end(), expected), 1) << expected;
    }

    // Nothing outside the pack was opened: by the provider's record, every file it opened
    // lies in the pack (by its real path); and nothing beside the pack was opened at all.
    const std::string root = fs::canonical(pack).string() + "/";
    const auto record = provider->record();
    EXPECT_FALSE(record.empty());
    for (const auto& r : record)
        if (!r.realPath.empty()) EXPECT_TRUE(r.realPath.starts_with(root)) << r.file << " opened " << r.realPath;
    t.reset();
    EXPECT_EQ(watch.opened(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Corpus, BadContentTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<BadCase>& info) {
                             std::string n = info.param.name;
                             std::replace(n.begin(), n.end(), '-', '_');
                             return n;
                         });

}  // namespace
