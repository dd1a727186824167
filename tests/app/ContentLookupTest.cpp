/*
 * Checks which content pack is picked when several places could hold one: the COURSEBOOK_CONTENT
 * path, the user's data folder, the program's own folder, then the system's data folders. Each
 * table row lists packs to create and variables to set; the fixture builds them under a temporary
 * root, fills a ContentEnvironment and compares the choice and its origin. The variables travel in
 * that struct, so the tests do not set the real environment of the process. Two separate tests
 * cover the default paths and the reasons recorded for places passed over.
 */
#include "app/ContentLookup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "support/TestZip.h"

namespace cb {
namespace {

namespace fs = std::filesystem;

// What decides between the kinds is the catalogue file xml/UnitsData.xml. FolderWithoutCatalogue
// has an xml folder with another file in it, and ZippedFolder keeps the pack one folder down
// inside the archive.
enum class Pack { Folder, FolderWithoutCatalogue, Zip, ZippedFolder };

struct PackAt {
    std::string where;  // below the temporary root
    Pack kind;
};

struct LookupCase {
    std::string name;
    std::vector<PackAt> packs;
    // "$T" stands for the temporary root; nullopt leaves the variable unset.
    std::optional<std::string> coursebookContent, xdgDataHome, xdgDataDirs;
    std::string chosen;  // below the root; "" when none is found
    // The label of the place that supplied the pack. It is not compared when chosen is empty.
    std::string origin;
};

// Its name in the test list, not a dump of its bytes (which holds addresses that change each run).
void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }

// The user's data folder below the fixture's home, as it is when XDG_DATA_HOME gives no usable
// path. It has to stay above kCases, whose rows are built from it: namespace-scope objects in one
// file are initialised in the order they are defined.
const std::string kUser = "home/.local/share/coursebook/";

// After the packs come COURSEBOOK_CONTENT, XDG_DATA_HOME and XDG_DATA_DIRS, then the expected path
// and origin; {} leaves a variable unset while "" sets it to nothing. In the row with
// "$T/sys1:sys3:$T/sys2/:$T/sys3", sys1 has no catalogue, the bare sys3 is relative and skipped,
// and sys2 wins with its zip before the absolute sys3 is reached.
const std::vector<LookupCase> kCases = {
    {"the program's own pack", {{"prog/content", Pack::Folder}}, {}, {}, {}, "prog/content", "next to the program"},
    {"the user's folder comes before the program's",
     {{"prog/content", Pack::Folder}, {kUser + "content", Pack::Folder}}, {}, {}, {}, kUser + "content", "XDG_DATA_HOME"},
    {"XDG_DATA_HOME replaces ~/.local/share",
     {{kUser + "content", Pack::Folder}, {"xdg/coursebook/content", Pack::Folder}}, {}, "$T/xdg", {},
     "xdg/coursebook/content", "XDG_DATA_HOME"},
    {"an empty XDG_DATA_HOME takes the default", {{kUser + "content", Pack::Folder}}, {}, "", {}, kUser + "content",
     "XDG_DATA_HOME"},
    {"a relative XDG_DATA_HOME takes the default",
     {{kUser + "content", Pack::Folder}, {"xdg/coursebook/content", Pack::Folder}}, {}, "xdg", {}, kUser + "content",
     "XDG_DATA_HOME"},
    {"COURSEBOOK_CONTENT comes first",
     {{"mine", Pack::Folder}, {kUser + "content", Pack::Folder}, {"prog/content", Pack::Folder}}, "$T/mine", {}, {},
     "mine", "COURSEBOOK_CONTENT"},
    {"COURSEBOOK_CONTENT may name a zip", {{"book.zip", Pack::Zip}, {"prog/content", Pack::Folder}}, "$T/book.zip", {},
     {}, "book.zip", "COURSEBOOK_CONTENT"},
    {"places without a catalogue are passed over",
     {{"mine", Pack::FolderWithoutCatalogue},
      {kUser + "content", Pack::FolderWithoutCatalogue},
      {"prog/content", Pack::Folder}},
     "$T/mine", {}, {}, "prog/content", "next to the program"},
    {"a zip in the user's folder", {{kUser + "content.zip", Pack::Zip}, {"prog/content", Pack::Folder}}, {}, {}, {},
     kUser + "content.zip", "XDG_DATA_HOME"},
    {"a zipped pack folder in the user's folder",
     {{kUser + "content.zip", Pack::ZippedFolder}, {"prog/content", Pack::Folder}}, {}, {}, {}, kUser + "content.zip",
     "XDG_DATA_HOME"},
    {"the user's zip when the user's folder has no catalogue",
     {{kUser + "content", Pack::FolderWithoutCatalogue}, {kUser + "content.zip", Pack::Zip}}, {}, {}, {},
     kUser + "content.zip", "XDG_DATA_HOME"},
    {"the system's folders come after the program's",
     {{"sys1/coursebook/content", Pack::Folder}, {"prog/content", Pack::Folder}}, {}, {}, "$T/sys1", "prog/content",
     "next to the program"},
    {"the system's folders in order, relative ones skipped",
     {{"sys1/coursebook/content", Pack::FolderWithoutCatalogue},
      {"sys2/coursebook/content.zip", Pack::Zip},
      {"sys3/coursebook/content", Pack::Folder}},
     {}, {}, "$T/sys1:sys3:$T/sys2/:$T/sys3", "sys2/coursebook/content.zip", "XDG_DATA_DIRS"},
    {"nothing anywhere", {{"sys1/coursebook/content", Pack::FolderWithoutCatalogue}}, "", "", "$T/sys1", "", ""},
};

class ContentLookupTest : public ::testing::TestWithParam<LookupCase> {
protected:
    void SetUp() override {
        Log::setStderr(false);
        root = fs::temp_directory_path() / ("cb-lookup-" + std::to_string(::getpid()));
        // The root's name depends only on the process id, so all rows run in one process share it;
        // each must start without the packs of the row before.
        fs::remove_all(root);
        // Deep enough that the working directory and its parent hold no content/.
        wd = root / "w/a/b/wd";
        fs::create_directories(wd);
        fs::create_directories(root / "home");
    }
    void TearDown() override { fs::remove_all(root); }

    void make(const PackAt& p) {
        const fs::path at = root / p.where;
        switch (p.kind) {
            case Pack::Folder:
            case Pack::FolderWithoutCatalogue:
                // The folder has to be made first, as an ofstream does not create missing folders.
                fs::create_directories(at / "xml");
                std::ofstream(at / "xml" / (p.kind == Pack::Folder ? "UnitsData.xml" : "Other.xml")) << "<Units/>";
                break;
            case Pack::Zip:
            case Pack::ZippedFolder: {
                // Only the parent is created, because the path itself is to become the archive
                // file.
                fs::create_directories(at.parent_path());
                // With this prefix the catalogue sits at "my book/xml/UnitsData.xml" in the
                // archive, so the lookup has to cope with one enclosing folder, here with a space
                // in its name.
                const std::string top = p.kind == Pack::ZippedFolder ? "my book/" : "";
                test::writeZip(at, {{top + "xml/UnitsData.xml", "<Units/>"}, {top + "audio/rightAns.ogg", "ogg"}});
                break;
            }
        }
    }
    // Replaces each "$T" with the root, three times in "$T/sys1:sys3:$T/sys2/:$T/sys3", and passes
    // an unset variable on as unset. The search resumes at the start of the inserted text, so the
    // root path must not hold "$T" itself.
    std::optional<std::string> expand(const std::optional<std::string>& v) const {
        if (!v) return v;
        std::string s = *v;
        for (size_t at = s.find("$T"); at != std::string::npos; at = s.find("$T", at)) s.replace(at, 2, root.string());
        return s;
    }
    // Every place is pointed into the temporary tree, so packs installed on the machine cannot
    // affect a row. The program is said to be in prog/bin, which makes prog/content the pack next
    // to it; no executable is created.
    ContentEnvironment environment(const LookupCase& c) const {
        ContentEnvironment e;
        e.coursebookContent = expand(c.coursebookContent);
        e.xdgDataHome = expand(c.xdgDataHome);
        e.xdgDataDirs = expand(c.xdgDataDirs);
        e.home = (root / "home").string();
        e.executablePath = (root / "prog/bin/coursebook").string();
        e.workingDirectory = wd.string();
        return e;
    }
    fs::path root, wd;
};

TEST_P(ContentLookupTest, TheFirstPlaceHoldingACatalogueWins) {
    const LookupCase& c = GetParam();
    for (auto& p : c.packs) make(p);
    std::vector<std::string> looked;
    auto choice = findContentPack(environment(c), &looked);
    if (c.chosen.empty()) {
        // The message is evaluated only when the check fails, and then choice does hold a value.
        EXPECT_FALSE(choice) << choice->where.path;
        return;
    }
    ASSERT_TRUE(choice);
    // Both sides are resolved because the same place may be spelled differently, for instance
    // after the trailing slash in "$T/sys2/".
    EXPECT_EQ(fs::weakly_canonical(choice->where.path), fs::weakly_canonical(root / c.chosen));
    EXPECT_EQ(choice->where.origin, c.origin);
    ASSERT_TRUE(choice->pack);
    EXPECT_TRUE(holdsCatalogue(*choice->pack));
}

// Test names may hold only letters, digits and underscores, so "a zip in the user's folder"
// becomes "a_zip_in_the_user_s_folder". Row names must still differ after this change. The cast is
// needed because isalnum is undefined for negative char values.
INSTANTIATE_TEST_SUITE_P(Table, ContentLookupTest, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

// The paths are listed whether or not they exist, so no folders are made. COURSEBOOK_CONTENT adds
// nothing when unset or empty, and neither do the executable path and working directory left blank
// here. Each data folder gives two entries, the folder before the zip.
TEST(ContentLookup, UnsetOrEmptyXdgVariablesTakeTheirDefaults) {
    for (std::optional<std::string> unsetOrEmpty : {std::optional<std::string>(), std::optional<std::string>("")}) {
        ContentEnvironment e;
        e.coursebookContent = unsetOrEmpty;
        e.xdgDataHome = unsetOrEmpty;
        e.xdgDataDirs = unsetOrEmpty;
        e.home = "/home/pupil";
        std::vector<std::string> paths;
        for (auto& c : contentCandidates(e)) paths.push_back(c.path + " " + c.origin);
        EXPECT_EQ(paths, (std::vector<std::string>{
                             "/home/pupil/.local/share/coursebook/content XDG_DATA_HOME",
                             "/home/pupil/.local/share/coursebook/content.zip XDG_DATA_HOME",
                             "/usr/local/share/coursebook/content XDG_DATA_DIRS",
                             "/usr/local/share/coursebook/content.zip XDG_DATA_DIRS",
                             "/usr/share/coursebook/content XDG_DATA_DIRS",
                             "/usr/share/coursebook/content.zip XDG_DATA_DIRS",
                         }));
    }
}

TEST(ContentLookup, APlacePassedOverSaysWhy) {
    const fs::path root = fs::temp_directory_path() / ("cb-lookup-why-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "empty");
    std::ofstream(root / "bad.zip") << "not a zip";
    ContentEnvironment e;
    e.coursebookContent = (root / "empty").string();
    e.xdgDataHome = (root / "xdg").string();
    e.xdgDataDirs = (root / "sys").string();
    fs::create_directories(root / "xdg/coursebook");
    fs::copy_file(root / "bad.zip", root / "xdg/coursebook/content.zip");
    std::vector<std::string> looked;
    EXPECT_FALSE(findContentPack(e, &looked));
    const std::string zip = (root / "xdg/coursebook/content.zip").string();
    // COURSEBOOK_CONTENT is looked at once, as the exact path given, while each of the two data
    // folders gives content and content.zip: 1 + 2 + 2 = 5. A wrong count stops the test before
    // the indexing below.
    ASSERT_EQ(looked.size(), 5u);
    EXPECT_EQ(looked[0], (root / "empty").string() + " (COURSEBOOK_CONTENT): no catalogue xml/UnitsData in it");
    EXPECT_EQ(looked[1], (root / "xdg/coursebook/content").string() + " (XDG_DATA_HOME): not there");
    // The comparison ends at the opening bracket, which leaves the detailed reason inside it free
    // to change.
    EXPECT_EQ(looked[2].rfind(zip + " (XDG_DATA_HOME): the content pack " + zip +
                                  " cannot be read: it is not a zip file that can be read (",
                              0),
              0u)
        << looked[2];
    fs::remove_all(root);
}

}  // namespace
}  // namespace cb
