/*
 * Turns the program's words into options and finds content folders near the program.
 * parseCommandLine goes through the words once and stops at the first mistake, giving back either
 * ok or an error sentence; it opens none of the files it is told about. The folder search stands
 * apart: executablePath tells where the program is, bundledContentFolders lists the candidates
 * around that place and the working directory, and findBundledContent takes the first. No state is
 * kept between calls.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <filesystem>
#include <optional>
#include <system_error>

namespace cb {
namespace {

// from_chars skips no blanks and stops at the first character that does not fit, so the test on
// end rejects 60fps. An empty string or a number too big for int sets ec.
std::optional<int> parsePositive(const std::string& s, int max) {
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || v < 1 || v > max) return std::nullopt;
    return v;
}

}  // namespace

// Option names, ranges and defaults are written out by hand here, so a change to the parser needs
// the same change in this text.
std::string commandLineUsage() {
    return "usage: coursebook [--content DIR] [--scene NAME] [--headless] [--fps N] [--window WxH]\n"
           "                  [--platform desktop|android] [--seed N] [--script FILE] [--monkey N]\n"
           "                  [--dump FILE] [--screenshot FILE] [--watch]\n"
           "       coursebook lint [--content DIR] [--format text|json] [--strict]\n"
           "       coursebook render [--content DIR] --out DIR [--unit U] [--lesson L] [--window WxH]\n"
           "  --content DIR      content pack to run on: a folder or a .zip file (default: looked up, below)\n"
           "  --scene NAME       scene to start with (default: IntroScene)\n"
           "  --headless         no window: simulated clock, screen and speakers\n"
           "  --fps N            frames a second of the headless clock (default: 60)\n"
           "  --window WxH       screen size in pixels (default: 1440x900)\n"
           "  --platform P       platform the scenes see: desktop or android (default: desktop)\n"
           "  --seed N           seed of the random numbers, 0 to 4294967295 (default: a fresh one)\n"
           "  --script FILE      run an automation script headless; exit 0 when every expectation held\n"
           "  --monkey N         run N seeded random actions headless across every scene; exit 1 at the\n"
           "                     first exception or broken invariant\n"
           "  --dump FILE        write the element tree as JSON at exit\n"
           "  --screenshot FILE  render the last frame to a PNG at exit\n"
           "                     (headless without a script, either ends the run after one second)\n"
           "  --watch            reload the open lesson when one of its files changes (for authors)\n"
           "  --help             this text\n"
           "Without --content the pack is the first of these that holds a catalogue (xml/UnitsData):\n"
           "  1. $COURSEBOOK_CONTENT, a folder or a .zip file\n"
           "  2. $XDG_DATA_HOME/coursebook/content, a folder, or content.zip beside it\n"
           "     (XDG_DATA_HOME unset or empty: ~/.local/share)\n"
           "  3. content/ next to the program, up to two folders above it, then in the working\n"
           "     directory and its parent (a build tree runs on its own pack)\n"
           "  4. coursebook/content or coursebook/content.zip in each $XDG_DATA_DIRS folder\n"
           "     (XDG_DATA_DIRS unset or empty: /usr/local/share:/usr/share; the installed sample pack)\n"
           "The debug log names the pack chosen.\n";
}

CommandLineResult parseCommandLine(const std::vector<std::string>& args) {
    CommandLineResult r;
    auto& o = r.options;
    // Hands back a copy of r, so a mistake leaves the parser in one statement. Options read before
    // it stay filled in, so ok has to be looked at first.
    auto fail = [&](std::string message) {
        r.ok = false;
        r.error = std::move(message);
        return r;
    };

    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::optional<std::string> inlineValue;
        // The first = splits, so --content=/a=b gives /a=b. A word with a single dash is left
        // whole, and -x=1 is reported in full as unknown.
        if (arg.rfind("--", 0) == 0) {
            if (auto eq = arg.find('='); eq != std::string::npos) {
                inlineValue = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
            }
        }
        // For flags that stand alone: --headless=1 is refused. The text goes into r.error here,
        // and the caller passes it through fail to have ok cleared as well.
        auto flag = [&]() -> bool {
            if (inlineValue) {
                r.error = arg + " takes no value";
                return false;
            }
            return true;
        };
        // The option's value: after "=" or the next argument.
        auto value = [&]() -> std::optional<std::string> {
            // An inline value decides alone: --content= is a missing value even when another word
            // follows.
            if (inlineValue) {
                if (inlineValue->empty()) return std::nullopt;
                return inlineValue;
            }
            // An option right after another is a forgotten value, not a value.
            if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1].rfind("--", 0) == 0) return std::nullopt;
            // Moves i onto the value, so the main loop goes on with the word after it.
            return args[++i];
        };
        auto needs = [&](const char* what) { return arg + " needs " + what; };

        if (arg == "--help" || arg == "-h") {
            // Help sets a flag and parsing goes on, so a mistake later in the line still makes the
            // result an error.
            if (!flag()) return fail(r.error);
            o.help = true;
        } else if (arg == "--headless") {
            if (!flag()) return fail(r.error);
            o.headless = true;
        } else if (arg == "--watch") {
            if (!flag()) return fail(r.error);
            o.watch = true;
        } else if (arg == "--content") {
            auto v = value();
            if (!v) return fail(needs("a folder"));
            o.contentDir = *v;
        } else if (arg == "--scene") {
            auto v = value();
            if (!v) return fail(needs("a scene name"));
            o.scene = *v;
        } else if (arg == "--fps") {
            auto v = value();
            if (!v) return fail(needs("a number of frames a second"));
            auto n = parsePositive(*v, 1000);
            if (!n) return fail("--fps must be a whole number from 1 to 1000, not '" + *v + "'");
            o.fps = *n;
        } else if (arg == "--seed") {
            auto v = value();
            if (!v) return fail(needs("a number"));
            uint32_t n = 0;
            // The type of n sets the range: 4294967296 does not fit 32 bits and comes back as an
            // error, and an unsigned type takes no minus sign. 0 is a valid seed.
            auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), n);
            if (v->empty() || ec != std::errc() || end != v->data() + v->size())
                return fail("--seed must be a whole number from 0 to 4294967295, not '" + *v + "'");
            o.seed = n;
        } else if (arg == "--window") {
            auto v = value();
            if (!v) return fail(needs("a size WxH"));
            // x600 leaves the width empty, and 800x600x2 leaves 600x2 as the height; parsePositive
            // rejects both. Without an x neither side is set.
            auto x = v->find('x');
            std::optional<int> w, h;
            if (x != std::string::npos) {
                w = parsePositive(v->substr(0, x), 16384);
                h = parsePositive(v->substr(x + 1), 16384);
            }
            if (!w || !h)
                return fail("--window must be WIDTHxHEIGHT in pixels, each 1 to 16384 (like 1280x800), not '" + *v +
                            "'");
            o.width = *w;
            o.height = *h;
        } else if (arg == "--platform") {
            auto v = value();
            if (!v) return fail(needs("desktop or android"));
            if (*v == "desktop")
                o.platform = RuntimePlatform::Desktop;
            else if (*v == "android")
                o.platform = RuntimePlatform::Android;
            else
                return fail("--platform must be desktop or android, not '" + *v + "'");
        } else if (arg == "--script") {
            auto v = value();
            if (!v) return fail(needs("a script file"));
            o.scriptFile = *v;
        } else if (arg == "--monkey") {
            auto v = value();
            if (!v) return fail(needs("a number of actions"));
            uint64_t n = 0;
            auto [end, ec] = std::from_chars(v->data(), v->data() + v->size(), n);
            // The upper limit does not fit a 32-bit int, so parsePositive cannot serve and the
            // number is read into 64 bits. The lower limit keeps a given count from being 0.
            if (ec != std::errc() || end != v->data() + v->size() || n < 1 || n > 1000000000000ull)
                return fail("--monkey must be a whole number of actions from 1 to 1000000000000, not '" + *v + "'");
            o.monkeyActions = n;
        } else if (arg == "--dump") {
            auto v = value();
            if (!v) return fail(needs("a file to write"));
            o.dumpFile = *v;
        } else if (arg == "--screenshot") {
            auto v = value();
            if (!v) return fail(needs("a file to write"));
            o.screenshotFile = *v;
        } else if (arg.rfind("-", 0) == 0 && arg.size() > 1) {
            return fail("unknown option '" + arg + "'");
        } else {
            // A lone - and an empty word end up here too, as neither counts as an option.
            return fail("unexpected argument '" + arg + "'");
        }
    }
    // Tested after the loop, so the order of the two options does not matter.
    if (!o.scriptFile.empty() && o.monkeyActions) return fail("--script and --monkey cannot be used together");
    r.ok = true;
    return r;
}

std::vector<std::string> bundledContentFolders(const std::string& executablePath, const std::string& workingDirectory) {
    namespace fs = std::filesystem;
    std::vector<fs::path> bases;
    if (!executablePath.empty()) {
        fs::path dir = fs::path(executablePath).parent_path();
        // For /a/b/c/app the folders are /a/b/c, /a/b and /a. The root is its own parent, and the
        // break keeps it from being added again; a relative path ends when its parent is empty.
        for (int up = 0; up < 3 && !dir.empty(); ++up) {
            bases.push_back(dir);
            if (dir == dir.parent_path()) break;
            dir = dir.parent_path();
        }
    }
    if (!workingDirectory.empty()) {
        fs::path wd(workingDirectory);
        bases.push_back(wd);
        // In the root folder the parent is the same path and would be listed twice.
        if (wd != wd.parent_path()) bases.push_back(wd.parent_path());
    }
    std::vector<std::string> out;
    // The order of bases is kept, so folders around the program come before those of the working
    // directory. Duplicates are not removed: a program started from its own folder has that
    // folder's content listed twice.
    for (auto& b : bases) {
        std::error_code ec;
        fs::path candidate = b / "content";
        // The canonical form resolves links and dots, so the result no longer depends on the
        // working directory when a relative path came in.
        if (fs::is_directory(candidate, ec)) out.push_back(fs::weakly_canonical(candidate, ec).string());
    }
    return out;
}

std::string findBundledContent(const std::string& executablePath, const std::string& workingDirectory) {
    auto folders = bundledContentFolders(executablePath, workingDirectory);
    // An empty string means that no folder was found.
    return folders.empty() ? std::string() : folders.front();
}

std::string executablePath(const char* argv0) {
    std::error_code ec;
    // On Linux this link names the running program even when the shell found it through PATH and
    // argv0 is a bare name. Where it cannot be read, ec is set and argv0 has to do.
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) return p.string();
    // The empty result makes bundledContentFolders skip the folders around the program and look at
    // the working directory alone.
    if (!argv0) return {};
    auto abs = std::filesystem::absolute(argv0, ec);
    // If no absolute path can be formed, argv0 is passed on as it came.
    return ec ? std::string(argv0) : abs.string();
}

}  // namespace cb
