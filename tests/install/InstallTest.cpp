// Installing: `cmake --install` into a temporary DESTDIR, the installed program run on the
// installed pack, a zip pack run in place, and the .deb that `make package` makes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "support/TestZip.h"

namespace {

namespace fs = std::filesystem;

// Drives the build's command-line tools and the finished program from outside, and compares exit
// codes, printed text and file trees with expectations derived from the source folder. Commands go
// through sh(), which leaves their text in the fixture's out and err; the next call overwrites
// both, so a test must check or copy them first. sampleContentFiles() is the common base: it feeds
// the expected file tree and the entries of the zip packs. The COURSEBOOK_ macros are string
// literals set by the build and join with the quoted text around them, and the build must be
// finished before these tests run.
const fs::path kSource = COURSEBOOK_SOURCE_DIR;

using cb::test::readFile;

// Relies on the shell's `command -v`, which exits with 0 if the name resolves. The name is pasted
// in unquoted, so pass a plain program name.
bool onPath(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// The files of the sample pack that are installed, relative to content/.
std::set<std::string> sampleContentFiles() {
    std::set<std::string> out;
    for (auto& e : fs::recursive_directory_iterator(kSource / "content"))
        if (e.is_regular_file()) out.insert(fs::relative(e.path(), kSource / "content").string());
    // The checksum list lies in the source folder but is not part of the installed pack, so
    // leaving it in would make the tree comparisons fail.
    out.erase("MANIFEST.sha256");
    return out;
}

// Gives each test its own folder. Commands start in work and see home as HOME, while the script
// and the captured output lie beside them in dir, so work stays empty unless a command writes
// there.
class InstallTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = cb::test::testTempPath("cb-install");
        fs::create_directories(dir / "work");
        fs::create_directories(dir / "home");
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs a shell command in dir/work with a clean pack environment; standard output and
    // error in out and err. A run that does not end is stopped (exit 124).
    int sh(const std::string& command, const std::string& env = {}) {
        // In a script of its own, so that a pipeline's redirections stay where they are written.
        std::ofstream(dir / "command.sh") << command << "\n";
        // `env` first drops the pack variables of the developer's own session, then sets HOME,
        // then applies the caller's assignments, so a test can set a dropped variable again. The
        // env text is pasted in as shell words, so a value with spaces needs its own quotes. Input
        // comes from /dev/null, so a command that reads it gets end of file at once.
        const std::string cmd = "cd '" + (dir / "work").string() +
                                "' && env -u COURSEBOOK_CONTENT -u XDG_DATA_HOME -u XDG_DATA_DIRS HOME='" +
                                (dir / "home").string() + "' " + env + " timeout 120 sh '" +
                                (dir / "command.sh").string() + "' >'" + (dir / "out").string() + "' 2>'" +
                                (dir / "err").string() + "' </dev/null";
        const int raw = std::system(cmd.c_str());
        out = readFile(dir / "out");
        err = readFile(dir / "err");
        // std::system returns a wait status, not the exit code: exit 2 arrives as 512 and is
        // decoded to 2 here. A shell ended by a signal gives -1, which no expected code matches.
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    // Every file below `root`, relative to it.
    static std::set<std::string> tree(const fs::path& root) {
        std::set<std::string> files;
        // The iterator throws if root does not exist, so folders that are expected to stay empty
        // must be created first. Directories are not listed, so an empty subfolder does not show
        // in the result.
        for (auto& e : fs::recursive_directory_iterator(root))
            if (!e.is_directory()) files.insert(fs::relative(e.path(), root).string());
        return files;
    }
    // What is installed below the prefix /usr.
    static std::set<std::string> expectedTree() {
        // Paths are relative to /usr so that both users can share the list: the install test puts
        // usr/ in front, and the package test cuts ./usr/ off its archive names. A newly installed
        // file must be added here, or both tests fail.
        std::set<std::string> files = {
            "bin/coursebook",
            "share/applications/coursebook.desktop",
            "share/icons/hicolor/scalable/apps/coursebook.svg",
            "share/icons/hicolor/256x256/apps/coursebook.png",
            "share/man/man1/coursebook.1.gz",
            "share/doc/coursebook/copyright",
            "share/doc/coursebook/README.md",
        };
        for (auto& f : sampleContentFiles()) files.insert("share/coursebook/content/" + f);
        return files;
    }
    fs::path dir;
    std::string out, err;
};

TEST_F(InstallTest, InstallsTheProgramPackDesktopEntryIconManualAndCopyright) {
    const fs::path destdir = dir / "dest";
    // DESTDIR is put in front of the prefix, so /usr/bin lands in dest/usr/bin and the real /usr
    // is not touched.
    ASSERT_EQ(sh("'" COURSEBOOK_CMAKE "' --install '" COURSEBOOK_BUILD_DIR "' --prefix /usr",
                 "DESTDIR='" + destdir.string() + "'"),
              0)
        << err;
    const fs::path usr = destdir / "usr";
    // Comparing whole sets catches a file too many as well as a missing one.
    EXPECT_EQ(tree(destdir), [] {
        std::set<std::string> s;
        for (auto& f : expectedTree()) s.insert("usr/" + f);
        return s;
    }());
    EXPECT_TRUE((fs::status(usr / "bin/coursebook").permissions() & fs::perms::others_exec) != fs::perms::none);
    // The pack is the sample pack, byte for byte; no font is installed.
    for (auto& f : sampleContentFiles())
        EXPECT_EQ(readFile(usr / "share/coursebook/content" / f), readFile(kSource / "content" / f)) << f;

    const std::string desktop = readFile(usr / "share/applications/coursebook.desktop");
    // The newline in each string pins the end of the value: `Exec=coursebook %f` would not match.
    for (const char* line : {"Exec=coursebook\n", "Icon=coursebook\n", "Categories=Education;\n", "Name=Coursebook\n",
                             "Type=Application\n"})
        EXPECT_NE(desktop.find(line), std::string::npos) << line;
    // A missing validator is a failure here, whereas a missing dpkg-deb skips the package test.
    ASSERT_TRUE(onPath("desktop-file-validate")) << "desktop-file-utils is missing (scripts/install-deps installs it)";
    EXPECT_EQ(sh("desktop-file-validate '" + (usr / "share/applications/coursebook.desktop").string() + "'"), 0)
        << out << err;
    // The validator can print warnings and still exit with 0, so its silence is checked too.
    EXPECT_EQ(out + err, "");

    // A 256 x 256 PNG and an SVG of the same size.
    const std::string png = readFile(usr / "share/icons/hicolor/256x256/apps/coursebook.png");
    // Guards the substr calls below, which read up to byte 23.
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    // Bytes 16 to 23 of a PNG hold width and height as big-endian 32-bit numbers; 0 0 1 0 is 256.
    // The length 8 is given because the literal starts with a zero byte and would otherwise make
    // an empty string.
    EXPECT_EQ(png.substr(16, 8), std::string("\0\0\1\0\0\0\1\0", 8));
    const std::string svg = readFile(usr / "share/icons/hicolor/scalable/apps/coursebook.svg");
    // rfind with position 0 can match only at the start, so this is a prefix test that does not
    // search the rest of the text.
    EXPECT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\"", 0), 0u) << svg;

    // The manual page says what --help says: every option, and the pack lookup.
    ASSERT_EQ(sh("gzip -dc '" + (usr / "share/man/man1/coursebook.1.gz").string() + "'"), 0) << err;
    // Copied because the --help run below replaces out.
    const std::string page = out;
    ASSERT_EQ(sh("'" COURSEBOOK_BINARY "' --help"), 0);
    const std::string help = out;
    EXPECT_EQ(page.rfind(".TH COURSEBOOK 1", 0), 0u);
    size_t options = 0;
    // An option is a help line indented by two spaces. With "\n  --seed N", at + 3 is the first
    // dash and the flag ends before the space, giving "--seed".
    for (size_t at = help.find("\n  --"); at != std::string::npos; at = help.find("\n  --", at + 1), ++options) {
        const std::string flag = help.substr(at + 3, help.find_first_of(" \n", at + 3) - at - 3);
        std::string roff;
        // The manual page writes a dash as \-, so "--seed" is looked up as ".B \-\-seed".
        for (char c : flag) roff += c == '-' ? std::string("\\-") : std::string(1, c);
        EXPECT_NE(page.find(".B " + roff), std::string::npos) << flag;
    }
    // Without a minimum, a change in the help layout could leave the loop with nothing to check
    // and the test would still pass.
    EXPECT_GE(options, 10u);
    for (const char* env : {"$COURSEBOOK_CONTENT", "$XDG_DATA_HOME", "$XDG_DATA_DIRS"})
        EXPECT_NE(page.find(env), std::string::npos) << env;

    const std::string copyright = readFile(usr / "share/doc/coursebook/copyright");
    EXPECT_NE(copyright.find("License: Apache-2.0"), std::string::npos);
    const std::string license = readFile(kSource / "LICENSE");
    EXPECT_NE(license.find("Apache License\n                           Version 2.0, January 2004"), std::string::npos);
    EXPECT_NE(license.find("END OF TERMS AND CONDITIONS"), std::string::npos);
}

TEST_F(InstallTest, TheInstalledProgramOpensTheInstalledPackThenOneTheUserDropsIn) {
    const fs::path destdir = dir / "dest";
    ASSERT_EQ(sh("'" COURSEBOOK_CMAKE "' --install '" COURSEBOOK_BUILD_DIR "' --prefix /usr",
                 "DESTDIR='" + destdir.string() + "'"),
              0)
        << err;
    const fs::path share = destdir / "usr/share";
    const std::string program = "'" + (destdir / "usr/bin/coursebook").string() + "'";
    const std::string run = program + " --headless --seed 1 --scene InterActive0 --script '" +
                            (kSource / "tests/e2e/lesson.script").string() + "'";
    // Nowhere to be found: the program says so and how to give one.
    ASSERT_EQ(sh(run, "XDG_DATA_DIRS=/nowhere"), 2) << err;
    EXPECT_EQ(err, "coursebook: no content pack with a catalogue (xml/UnitsData) was found in the places --help "
                   "lists; give one with --content DIR\nRun coursebook --help for the options.\n");

    // The missing first folder shows that the search goes on to the next entry of the list.
    const std::string dataDirs = "XDG_DATA_DIRS='/nowhere:" + share.string() + "'";
    // Shows at most the last 2000 characters on failure. The size test keeps the unsigned
    // subtraction from wrapping when err is shorter.
    ASSERT_EQ(sh(run, dataDirs), 0) << err.substr(err.size() > 2000 ? err.size() - 2000 : 0);
    EXPECT_NE(out.find("Content pack: " + (share / "coursebook/content").string() + " (XDG_DATA_DIRS)\n"),
              std::string::npos);

    // A pack in the user's folder comes first; a folder of it without a catalogue is passed over.
    const fs::path user = dir / "home/.local/share/coursebook";
    // Makes a content folder with no xml/UnitsData, so the search has to reject it before it
    // reaches content.zip beside it.
    fs::create_directories(user / "content/pics");
    fs::copy(share / "coursebook/content", dir / "copy", fs::copy_options::recursive);
    std::vector<cb::test::ZipEntry> entries;
    // The last field is true for a stored entry: files under xml/ are deflated and the others
    // stored, so the program has to read both kinds.
    for (auto& f : sampleContentFiles()) entries.push_back({f, readFile(dir / "copy" / f), f.rfind("xml/", 0) != 0});
    cb::test::writeZip(user / "content.zip", entries);
    // Same command and variables as before; only the home folder has changed, so the new choice
    // must come from there.
    ASSERT_EQ(sh(run, dataDirs), 0) << err.substr(err.size() > 2000 ? err.size() - 2000 : 0);
    EXPECT_NE(out.find("Content pack passed over: " + (user / "content").string() +
                       " (XDG_DATA_HOME): no catalogue xml/UnitsData in it\n"),
              std::string::npos);
    EXPECT_NE(out.find("Content pack: " + (user / "content.zip").string() + " (XDG_DATA_HOME)\n"), std::string::npos);
}

TEST_F(InstallTest, AZipPackRunsItsLessonsInPlaceAndUnpacksNothing) {
    // The sample pack zipped as an author would: its folder at the top, media stored, texts deflated.
    std::vector<cb::test::ZipEntry> entries;
    for (auto& f : sampleContentFiles()) {
        const bool media = f.find(".mp4") != std::string::npos || f.find(".ogg") != std::string::npos;
        // The top folder has a space in its name, so the pack root has to be found below a folder
        // that is not called content.
        entries.push_back({"my book/" + f, readFile(kSource / "content" / f), media});
    }
    fs::create_directories(dir / "packs");
    cb::test::writeZip(dir / "packs/book.zip", entries);
    fs::create_directories(dir / "tmp");
    for (const char* script : {"lesson.script", "lesson_video.script", "ebook.script"}) {
        SCOPED_TRACE(script);
        std::string scene = readFile(kSource / "tests/e2e" / script);
        // The prefix "# scene: " is 9 characters long. For "# scene: NAME" the newline is at 13,
        // so 13 - 9 = 4 characters are taken. Each script must therefore begin with this line.
        scene = scene.substr(9, scene.find('\n') - 9);  // "# scene: NAME"
        ASSERT_EQ(sh("'" COURSEBOOK_BINARY "' --headless --seed 1 --content '" + (dir / "packs/book.zip").string() +
                         "' --scene " + scene + " --script '" + (kSource / "tests/e2e" / script).string() + "'",
                     "TMPDIR='" + (dir / "tmp").string() + "'"),
                  0)
            << err.substr(err.size() > 3000 ? err.size() - 3000 : 0);
        EXPECT_NE(out.find("Content pack: " + (dir / "packs/book.zip").string() + " (--content)\n"), std::string::npos);
    }
    // Nothing was unpacked beside the pack, in the temporary folder or the working directory.
    EXPECT_EQ(tree(dir / "packs"), std::set<std::string>{"book.zip"});
    // Works as a check because TMPDIR pointed the program at this folder in each run.
    EXPECT_TRUE(tree(dir / "tmp").empty());
    EXPECT_TRUE(tree(dir / "work").empty());
}

TEST_F(InstallTest, ThePackageHoldsTheInstalledTreeAndDependsOnRuntimePackagesOnly) {
    if (!onPath("dpkg-deb")) GTEST_SKIP() << "no dpkg-deb here";
    ASSERT_EQ(sh("'" COURSEBOOK_CPACK "' -G DEB --config '" COURSEBOOK_BUILD_DIR "/CPackConfig.cmake' -B '" +
                 (dir / "pkg").string() + "'"),
              0)
        << out << err;
    std::vector<fs::path> debs;
    // Looks at the top level of the output folder and picks by extension, so other things CPack
    // leaves there do not count.
    for (auto& e : fs::directory_iterator(dir / "pkg"))
        if (e.path().extension() == ".deb") debs.push_back(e.path());
    ASSERT_EQ(debs.size(), 1u);
    const std::string name = debs[0].filename().string();
    EXPECT_EQ(name.rfind("coursebook_", 0), 0u) << name;

    ASSERT_EQ(sh("dpkg-deb --fsys-tarfile '" + debs[0].string() + "' | tar -t"), 0) << err;
    std::set<std::string> files;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line.back() != '/') files.insert(line.substr(line.rfind("./usr/", 0) == 0 ? 6 : 0));
    EXPECT_EQ(files, expectedTree());

    ASSERT_EQ(sh("dpkg-deb -f '" + debs[0].string() + "' Package Depends Section"), 0) << err;
    EXPECT_NE(out.find("Package: coursebook\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Section: education\n"), std::string::npos) << out;
    // Without a Depends field, find returns npos and substr throws, which also fails the test.
    const std::string depends = out.substr(out.find("Depends: "));
    for (const char* runtime : {"fonts-dejavu-core", "libsdl2-2.0-0", "libsdl2-ttf-2.0-0", "libzip4", "libcurl4",
                                "libpugixml1v5", "libpng16-16", "libc6"})
        EXPECT_NE(depends.find(runtime), std::string::npos) << runtime << " in " << depends;
    EXPECT_EQ(depends.find("-dev"), std::string::npos) << depends;
    // Stripped: the debug information of the build stays out of the package.
    ASSERT_EQ(sh("dpkg-deb --fsys-tarfile '" + debs[0].string() + "' | tar -xO ./usr/bin/coursebook | wc -c"), 0);
    // stoll reads the byte count from wc and ignores the newline after it. The limit of half
    // assumes a build with debug information: a 10 MB program must shrink below 5 MB.
    EXPECT_LT(std::stoll(out), static_cast<long long>(fs::file_size(COURSEBOOK_BINARY)) / 2);
}

}  // namespace
