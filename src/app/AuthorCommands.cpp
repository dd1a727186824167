/*
 * Runs the lint and render commands: each walks its words, picks a pack, installs it as the
 * resource provider while PackLint reads it, and turns the outcome into an exit status. Options go
 * through Words and the pack choice through contentPack, so both commands take the same forms of
 * --content. Render lints first as well, because PackRenderer is handed the report. A wrong option
 * ends either command with the usage on err before a pack is opened.
 */
#include "app/AuthorCommands.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>

#include "app/CommandLine.h"
#include "app/ContentLookup.h"
#include "app/PackLint.h"
#include "app/PackRenderer.h"
#include "platform/core/Log.h"
#include "platform/resources/Resources.h"

namespace cb {
namespace {

std::string lintUsage() {
    return "usage: coursebook lint [--content DIR] [--format text|json] [--strict]\n"
           "  --content DIR    content pack to check (default: the bundled content/ folder)\n"
           "  --format F       text: one finding a line, PATH:LINE: error|warning: message (default)\n"
           "                   json: one JSON array of {file, line, level, message}\n"
           "  --strict         warnings fail the check too\n"
           "exit status: 0 no errors, 1 errors (or warnings with --strict), 2 the pack cannot be read\n";
}

// Options shared by the author commands: "--name value" or "--name=value".
struct Words {
    // A reference, so the vector must outlive this object; both commands build it on the stack
    // from their own parameter.
    const std::vector<std::string>& args;
    // Starts past the command word at index 0. The calling loop moves it on once per option, and
    // value() once more when it takes the following word.
    size_t i = 1;

    bool more() const { return i < args.size(); }
    // The option at i, its inline value split off.
    std::string option(std::optional<std::string>& inlineValue) {
        std::string arg = args[i];
        inlineValue.reset();
        // The first = splits, so --content=a=b gives the value a=b. A word without the leading --
        // keeps its = sign.
        if (arg.rfind("--", 0) == 0)
            if (auto eq = arg.find('='); eq != std::string::npos) {
                inlineValue = arg.substr(eq + 1);
                arg = arg.substr(0, eq);
            }
        return arg;
    }
    std::optional<std::string> value(const std::optional<std::string>& inlineValue) {
        // An empty inline value, as in --out=, counts as no value; the next word is not tried
        // instead.
        if (inlineValue) return inlineValue->empty() ? std::nullopt : inlineValue;
        // A next word that starts with -- is read as another option, so --content --strict lacks a
        // value. A folder with such a name can still be given inline.
        if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1].rfind("--", 0) == 0) return std::nullopt;
        return args[++i];
    }
};

// The pack asked for (a folder or a .zip file), or the one the app itself would run on; null
// with *error when there is none.
struct Pack {
    std::string path;
    std::shared_ptr<ResourceProvider> provider;
};
Pack contentPack(const std::string& asked, const std::string& executable, std::string* error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (asked.empty()) {
        auto choice = findContentPack(ContentEnvironment::fromProcess(executable.c_str()));
        if (!choice) {
            *error = "no content pack with a catalogue (xml/UnitsData) was found; give one with --content DIR";
            return {};
        }
        return {choice->where.path, choice->pack};
    }
    // With ec a path that cannot be looked up does not throw; it reads as neither folder nor file
    // and gets the same message.
    if (!fs::is_directory(asked, ec) && !fs::is_regular_file(asked, ec)) {
        *error = "the content folder " + asked + " does not exist";
        return {};
    }
    Pack p{asked, openPack(asked, error)};
    // A failed open clears the path too, so the result looks like the empty Pack returned above.
    if (!p.provider) p.path.clear();
    return p;
}

// While a command reads the pack, the readers' debug lines stay out of its output.
struct QuietLog {
    QuietLog() {
        Log::setStderr(false);
        Log::setStdout(false);
    }
    // Runs on an exception too, so logging to stderr comes back on whichever way the scope is
    // left.
    ~QuietLog() { Log::setStderr(true); }
};

int lint(const std::vector<std::string>& args, const std::string& executable, std::ostream& out, std::ostream& err) {
    Words w{args};
    std::string content;
    bool json = false, strict = false;
    for (; w.more(); ++w.i) {
        std::optional<std::string> inl;
        const std::string arg = w.option(inl);
        if (arg == "--help" || arg == "-h") {
            out << lintUsage();
            return 0;
        } else if (arg == "--content") {
            auto v = w.value(inl);
            // The comma operator writes the message and the usage first, then yields the exit code
            // as the returned value.
            if (!v) return err << "coursebook lint: --content needs a folder\n" << lintUsage(), kUsageExitCode;
            content = *v;
        } else if (arg == "--format") {
            auto v = w.value(inl);
            if (!v || (*v != "text" && *v != "json"))
                return err << "coursebook lint: --format must be text or json\n" << lintUsage(), kUsageExitCode;
            json = *v == "json";
        } else if (arg == "--strict" && !inl) {
            strict = true;
        } else {
            // Shows the word as typed, inline value included. A flag given a value, like
            // --strict=yes, also ends here.
            return err << "coursebook lint: unknown option '" << args[w.i] << "'\n" << lintUsage(), kUsageExitCode;
        }
    }
    std::string why;
    const Pack pack = contentPack(content, executable, &why);
    if (!pack.provider) {
        err << "coursebook lint: " << why << '\n';
        return kLintUnreadable;
    }

    LintReport report;
    {
        QuietLog quiet;
        // PackLint takes no pack argument and reads through this shared provider, so it must be
        // set before the run.
        Resources::setProvider(pack.provider);
        report = PackLint::run();
        Resources::setProvider(nullptr);
    }
    if (json) {
        out << report.json() << '\n';
        // The array is the whole of standard output; what it adds up to goes beside it.
        err << report.countsLine() << '\n' << report.summary() << '\n';
    } else {
        for (const auto& f : report.findings) out << f.text() << '\n';
        out << report.countsLine() << '\n' << report.summary() << '\n';
    }
    // Tested first, so an unreadable pack gives 2 even when errors were counted as well. One
    // warning and no errors give 0, or 1 with --strict.
    if (report.unreadable) return kLintUnreadable;
    if (report.errors() > 0 || (strict && report.warnings() > 0)) return kLintFindings;
    return kLintClean;
}

std::string renderUsage() {
    return "usage: coursebook render [--content DIR] --out DIR [--unit U] [--lesson L] [--window WxH]\n"
           "  --content DIR    content pack to draw (default: the bundled content/ folder)\n"
           "  --out DIR        where the pictures and index.html go: DIR/unitU/lessonL/step-NN.png\n"
           "  --unit U         only the lessons of unit U\n"
           "  --lesson L       only lesson L (of unit U, or of every unit)\n"
           "  --window WxH     screen size in pixels (default: 1440x900)\n";
}

// Takes the whole string or nothing: stoi stops at the first character it cannot use, and
// comparing used with the length then rejects 12x. Text without digits and values too big for int
// throw, and give nothing too.
std::optional<int> positive(const std::string& s, int max) {
    int v = 0;
    size_t used = 0;
    try {
        v = std::stoi(s, &used);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (used != s.size() || v < 1 || v > max) return std::nullopt;
    return v;
}

int render(const std::vector<std::string>& args, const std::string& executable, std::ostream& out, std::ostream& err) {
    Words w{args};
    std::string content;
    RenderOptions o;
    auto bad = [&](const std::string& why) {
        err << "coursebook render: " << why << '\n' << renderUsage();
        return kUsageExitCode;
    };
    for (; w.more(); ++w.i) {
        std::optional<std::string> inl;
        const std::string arg = w.option(inl);
        if (arg == "--help" || arg == "-h") {
            out << renderUsage();
            return 0;
        }
        // Unknown names are turned away before value() runs, so a stray word is not reported as
        // lacking a value, and w.i still points at it.
        if (arg != "--content" && arg != "--out" && arg != "--unit" && arg != "--lesson" && arg != "--window")
            return bad("unknown option '" + args[w.i] + "'");
        auto v = w.value(inl);
        if (!v) return bad(arg + " needs a value");
        if (arg == "--content") {
            content = *v;
        } else if (arg == "--out") {
            o.outDir = *v;
        } else if (arg == "--unit" || arg == "--lesson") {
            auto n = positive(*v, 100000);
            if (!n) return bad(arg + " must be a number from 1, not '" + *v + "'");
            (arg == "--unit" ? o.unit : o.lesson) = *n;
        } else {
            // 1280x800 splits into 1280 and 800. Without an x both sides stay empty, and a second
            // x lands in the height, which positive() rejects.
            auto x = v->find('x');
            std::optional<int> width, height;
            if (x != std::string::npos) {
                width = positive(v->substr(0, x), 16384);
                height = positive(v->substr(x + 1), 16384);
            }
            if (!width || !height) return bad("--window must be WIDTHxHEIGHT in pixels (like 1280x800), not '" + *v + "'");
            o.width = *width;
            o.height = *height;
        }
    }
    if (o.outDir.empty()) return bad("--out DIR is needed");
    std::string why;
    const Pack pack = contentPack(content, executable, &why);
    if (!pack.provider) {
        err << "coursebook render: " << why << '\n';
        return kLintUnreadable;
    }
    // Taken from the pack and not from content, which is empty when the pack was looked up.
    o.contentDir = pack.path;
    o.pack = pack.provider;

    LintReport report;
    RenderResult result;
    {
        QuietLog quiet;
        Resources::setProvider(pack.provider);
        report = PackLint::run();
        // The shared provider is taken away before drawing; the renderer gets the pack through
        // o.pack.
        Resources::setProvider(nullptr);
        // Progress goes to err line by line, which leaves out with just the closing line.
        result = PackRenderer::run(o, report, [&](const std::string& line) { err << line << '\n' << std::flush; });
    }
    if (!result.error.empty()) {
        err << "coursebook render: " << result.error << '\n';
        return 1;
    }
    out << "wrote " << result.pictures << " pictures of " << result.steps << " steps and "
        << (std::filesystem::path(o.outDir) / "index.html").string() << '\n';
    return 0;
}

}  // namespace

// Must name the same words as the dispatch in runAuthorCommand, which answers other words with
// kUsageExitCode and prints nothing.
bool isAuthorCommand(const std::string& word) { return word == "lint" || word == "render"; }

int runAuthorCommand(const std::vector<std::string>& args, const std::string& executable, std::ostream& out,
                     std::ostream& err) {
    if (args.empty()) return kUsageExitCode;
    if (args[0] == "lint") return lint(args, executable, out, err);
    if (args[0] == "render") return render(args, executable, out, err);
    return kUsageExitCode;
}

}  // namespace cb
