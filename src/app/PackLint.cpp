/*
 * Checks a content pack by walking it the way the app would read it and records each problem as a
 * finding in a LintReport. PackLint::run goes from the unit catalogues down through lessons,
 * paragraphs and steps, then looks at e-books and templates; PackLint::runLesson checks a single
 * lesson. Both hand their report by reference to a Linter, which adds to it as it goes, so what
 * was found before an exception is kept. Media are loaded through the app's own resource loader,
 * and lessons are also given to the player's own reader. The LintReport methods turn the result
 * into text, totals and JSON.
 */
#include "app/PackLint.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <optional>
#include <set>

#include "catalogue/StartApp.h"
#include "lesson/LessonHanderl.h"
#include "lesson/LessonText.h"
#include "platform/core/Json.h"
#include "platform/backends/desktop/TextLayout.h"
#include "platform/core/Log.h"
#include "platform/resources/DirectoryProvider.h"
#include "platform/resources/Resources.h"
#include "platform/resources/TemplateReader.h"
#include "platform/scene/Element.h"
#include "platform/text/StringUtil.h"
#include "platform/text/Unescape.h"
#include "platform/text/Xml.h"
#include "scenes/InterActiveScene.h"
#include "scenes/SceneRegistry.h"
#include "scenes/Theme.h"

namespace cb {

// Gives "FILE:LINE: error: message". A line of 0 stands for the file as a whole and is left out,
// so the result is then "FILE: error: message".
std::string LintFinding::text() const {
    std::string out = file;
    if (line > 0) out += ":" + std::to_string(line);
    out += level == Level::Error ? ": error: " : ": warning: ";
    return out + message;
}

// Counts afresh on each call. lintLesson relies on that: it compares the number before and after
// its rules to see whether they added an error.
int LintReport::errors() const {
    return int(std::count_if(findings.begin(), findings.end(),
                             [](const LintFinding& f) { return f.level == LintFinding::Level::Error; }));
}

// Whatever is not an error counts as a warning, so the two numbers add up to the number of
// findings.
int LintReport::warnings() const { return int(findings.size()) - errors(); }

namespace {

// Appends a plain "s" unless n is 1: "1 lesson", "0 lessons", "3 lessons". It suits only words
// with a regular plural.
std::string plural(int n, const std::string& word) { return std::to_string(n) + " " + word + (n == 1 ? "" : "s"); }

}  // namespace

std::string LintReport::summary() const {
    return plural(errors(), "error") + ", " + plural(warnings(), "warning") + " in " + plural(counts.lessons, "lesson");
}

std::string LintReport::countsLine() const {
    std::string types;
    // The separator goes before every type but the first, and the whole bracketed list is dropped
    // when no step was counted, so an empty pack gives no "()".
    for (const auto& [type, n] : counts.stepsByType) types += (types.empty() ? "" : ", ") + type + " " + std::to_string(n);
    return "pack: " + plural(counts.lessons, "lesson") + ", " + plural(counts.steps, "step") +
           (types.empty() ? "" : " (" + types + ")") + ", " + plural(counts.pictures, "picture") + ", " +
           plural(counts.sounds, "sound") + ", " + plural(counts.videos, "video");
}

// One object per finding, in the order they were found; a report without findings gives an empty
// array. A line of 0 is written as it is, unlike in text().
std::string LintReport::json() const {
    Json out = Json::array();
    for (const auto& f : findings) {
        Json o = Json::object();
        o["file"] = f.file;
        o["line"] = f.line;
        o["level"] = f.level == LintFinding::Level::Error ? "error" : "warning";
        o["message"] = f.message;
        out.push(std::move(o));
    }
    return out.dump(2);
}

namespace {

using Level = LintFinding::Level;
using Kind = Resources::Kind;

// The paragraph types that raise no error. lintStep has answer rules for TF, MCQ, MCH, TRC and
// VID; NRL and COM steps get just the checks common to all types. A type added here may need a
// branch there as well.
const std::set<std::string> kTypes = {"NRL", "TF", "MCQ", "COM", "MCH", "TRC", "VID"};
constexpr int kReferenceWidth = 1440;  // the lesson player's main_Refrence_width
// Joins the pieces of one answer: "a_SBR_b_SBR_c" is three pieces.
const char* kSeparator = "_SBR_";

std::string q(const std::string& s) { return "'" + s + "'"; }

std::string lower(std::string s) {
    // The cast matters for bytes above 127, as in UTF-8 text: where char is signed they are
    // negative, and tolower is undefined for such values.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// "P_01_2" -> "p_1_2": the name as a case-blind disk with unpadded numbers would read it.
std::string looseName(const std::string& name) {
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        // A digit with no digit before it starts a number. Zeros are dropped only there, so "10"
        // keeps its zero.
        const bool numberStart = std::isdigit(static_cast<unsigned char>(name[i])) &&
                                 (i == 0 || !std::isdigit(static_cast<unsigned char>(name[i - 1])));
        if (numberStart) {
            // Moves to the last zero that still has a digit after it, then past it, so at least
            // one digit is left: "007" gives "7" and "00" gives "0". For "P_01_2" the zero at
            // index 2 is skipped and the "1" at index 3 is written.
            size_t j = i;
            while (j + 1 < name.size() && name[j] == '0' && std::isdigit(static_cast<unsigned char>(name[j + 1]))) ++j;
            i = j;
        }
        out += char(std::tolower(static_cast<unsigned char>(name[i])));
    }
    return out;
}

// The file name without the extension its kind tries; "" when it is none of them.
std::string withoutKnownExtension(const std::string& file, Kind* kind = nullptr) {
    // The first extension that matches decides the kind, in this order. A name that is nothing but
    // the extension does not match, so the result is empty only when no extension fits.
    for (Kind k : {Kind::Template, Kind::Text, Kind::Texture, Kind::AudioClip, Kind::VideoClip})
        for (const auto& ext : Resources::extensions(k))
            if (file.size() > ext.size() && file.compare(file.size() - ext.size(), ext.size(), ext) == 0) {
                // Written only on a match; otherwise the caller's variable keeps what it held,
                // which is why callers start it at Kind::Text.
                if (kind) *kind = k;
                return file.substr(0, file.size() - ext.size());
            }
    return {};
}

std::string baseName(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The XML parser's "XML not well-formed at line 3, column 7: what" as "line 3, column 7: what".
std::string parseFault(const std::string& error) {
    const std::string prefix = "XML not well-formed at ";
    // rfind with position 0 can match only at the very start, which makes it a prefix test; the
    // same idiom is used throughout the checks below. A message without the prefix comes back
    // unchanged.
    return error.rfind(prefix, 0) == 0 ? error.substr(prefix.size()) : error;
}

// Whether a text fits its box at the smallest size its label shrinks to, measured at the
// reference resolution the screens are laid out in, as the renderer's best fit measures it.
bool fitsAtSmallest(const std::string& text, bool bold, int minSize, float boxW, float boxH) {
    FontLibrary& fonts = FontLibrary::instance();
    // Rich text tags take no room on the screen, so they are removed before measuring.
    const std::string shown = stripRichText(text);
    const TextStyle style = bold ? TextStyle::Bold : TextStyle::Normal;
    std::string word;
    // The added space ends the last word too, so it is measured by the same branch as the others.
    for (char c : shown + ' ') {
        if (c == ' ' || c == '\n' || c == '\t') {
            // A single word wider than the box has no place to break, so it is measured by itself
            // before the layout is tried. Up to half a pixel over still counts as fitting, here
            // and in the tests below.
            if (!word.empty() && fonts.measure(word, "", minSize, style) > boxW + 0.5f) return false;
            word.clear();
        } else {
            word += c;
        }
    }
    // Lays the whole text out in the box at the smallest size. It fits when the block is no higher
    // than the box and no line is wider.
    const TextBlock b = fonts.layout(shown, "", minSize, style, boxW, boxW, boxH, 0, 0);
    if (b.height > boxH + 0.5f) return false;
    for (const auto& l : b.lines)
        if (l.width > boxW + 0.5f) return false;
    return true;
}

// The boxes of the lesson screen's shrinking labels: a label sits 8 pixels in from the sides
// of its control and 4 from its top and bottom.
struct LabelBox {
    // Names the control in the message checkFits writes: "is longer than its header holds even at
    // ...".
    const char* what;
    float width, height;
    int minSize;
    bool bold;
};
constexpr LabelBox kHeaderBox{"header", 960, theme::headerHeight, theme::headerMinFont, true};
constexpr LabelBox kChoiceBox{"choice button", theme::choiceButtonWidth - 16, theme::choiceButtonHeight - 8,
                              theme::choiceMinFont, false};
constexpr LabelBox kSlotBox{"matching slot", theme::slotWidth - 16, theme::slotHeight - 8, theme::slotMinFont, false};

// A text of up to 40 characters stays whole; a longer one keeps its first 37 and gets three dots,
// which makes 40 again.
std::string shorten(const std::string& s) { return s.size() > 40 ? s.substr(0, 37) + "..." : s; }

// The place a finding belongs to, from the file down to the step. A number of 0 means that level
// does not apply: a finding about a whole unit has lesson, paragraph and step 0.
struct Where {
    // Lets callers give just {file} or the full list in the order file, line, unit, lesson,
    // paragraph, step, folder. Five ints stand in a row, so two of them swapped would still
    // compile.
    Where(std::string f = {}, int l = 0, int u = 0, int le = 0, int p = 0, int s = 0, std::string folder = {})
        : file(std::move(f)), line(l), unit(u), lesson(le), paragraph(p), step(s), xmlFolder(std::move(folder)) {}
    std::string file;
    int line = 0;
    int unit = 0, lesson = 0, paragraph = 0, step = 0;
    std::string xmlFolder;
};

// What a media file gave: not there, there and decoded (with its size), or rejected.
struct Probe {
    // Present but not decoded is the case checkMedia reports, with the reason in why. The width
    // and height are filled in only for pictures that decoded.
    bool present = false;
    bool decoded = false;
    int width = 0, height = 0;
    std::string file;
    std::string why;
};

// Holds the state of one check: which findings were already added, which media files were already
// counted and the trace board's letters. It keeps a reference to the report, which must outlive
// it.
class Linter {
public:
    explicit Linter(LintReport& report) : r_(report), provider_(Resources::provider()) {}

    void run() {
        // Without a provider nothing can be looked up, so the report is marked unreadable and the
        // rest is skipped.
        if (!provider_) {
            r_.unreadable = true;
            add({"."}, Level::Error, "the content pack cannot be read");
            return;
        }
        int catalogues = 0;
        // Catalogue folders are numbered from 0 without gaps: the first number that has no
        // UnitsData ends the search, and any folder after it is not looked at.
        for (int n = 0;; ++n) {
            const std::string folder = interActiveXmlFolder(n);
            if (Resources::resolve(Kind::Text, folder + "/UnitsData").empty()) break;
            ++catalogues;
            lintCatalogue(folder);
        }
        // A pack without a first catalogue is marked unreadable as well, yet its e-books and
        // templates are still checked below.
        if (catalogues == 0) {
            r_.unreadable = true;
            add({interActiveXmlFolder(0) + "/UnitsData"}, Level::Error,
                "the units catalogue " + interActiveXmlFolder(0) + "/UnitsData is missing: the pack has no lessons");
        }
        lintEbooks();
        lintTemplates();
    }

    void runLesson(const std::string& xmlFolder, int u, int l) {
        if (!provider_) {
            r_.unreadable = true;
            return;
        }
        lintLesson(xmlFolder, u, l, {Resources::resolve(Kind::Text, xmlFolder + "/UnitsData"), 0, u, l, 0, 0, xmlFolder});
    }

private:
    // Records a finding once per file, line and message. The unit, lesson and step are not part of
    // the key, so a problem met again through another step keeps the place where it was first met.
    void add(const Where& w, Level level, const std::string& message) {
        const std::string key = w.file + "\n" + std::to_string(w.line) + "\n" + message;
        if (!seen_.insert(key).second) return;
        LintFinding f;
        f.file = w.file;
        f.line = w.line;
        f.level = level;
        f.message = message;
        f.unit = w.unit;
        f.lesson = w.lesson;
        f.paragraph = w.paragraph;
        f.step = w.step;
        f.xmlFolder = w.xmlFolder;
        r_.findings.push_back(std::move(f));
    }

    // Loads a referenced file through the resource loader, with the app's decoders and caps.
    Probe probe(Kind kind, const std::string& path) {
        Probe p;
        std::string unsafe;
        if (!Resources::isSafePath(path, &unsafe)) {
            // A refused path counts as present but not decoded, so checkMedia turns it into an
            // error; as absent it would pass without a word.
            p.present = true;
            p.why = "the resource path is refused (" + unsafe + ")";
            return p;
        }
        auto* directory = dynamic_cast<DirectoryProvider*>(provider_.get());
        // Recording has to be on before resolve, so that the files it turns down are in the record
        // read below. Both ways out turn it off again. With another kind of provider a file that
        // does not resolve is simply absent.
        if (directory) directory->setRecording(true);
        p.file = Resources::resolve(kind, path);
        if (p.file.empty()) {
            // A file that is there but that the pack refuses (a link out of it, a FIFO, a
            // folder) is a file the app cannot use.
            if (directory)
                for (const auto& rec : directory->record())
                    if (!rec.refusal.empty() && rec.file.rfind(path + ".", 0) == 0) {
                        // The dot after the path keeps longer names apart: for "p_1" a record of
                        // "p_1.png" counts, but "p_10.png" and "p_1_2.png" do not.
                        p.present = true;
                        p.file = rec.file;
                        p.why = "it is not read: " + rec.refusal;
                        break;
                    }
            if (directory) directory->setRecording(false);
            return p;
        }
        if (directory) directory->setRecording(false);
        p.present = true;
        // True the first time this file is met, so a file that several steps share adds one to the
        // totals. It is counted even when it turns out not to decode.
        const bool counted = probed_.insert(p.file).second;
        // Remembers how long the log is now, so that only lines written by the load below are
        // searched for the reason of a failure.
        const size_t before = Log::count();
        // These three kinds are the ones that can come out as decoded. Another kind would fall
        // through and be reported as rejected, so it needs a branch of its own here.
        if (kind == Kind::Texture) {
            if (auto t = Resources::LoadTexture(path)) {
                p.decoded = true;
                p.width = t->width;
                p.height = t->height;
                // Looked at once: a book of big pages is not held whole.
                Resources::Release(t);
            }
            if (counted) ++r_.counts.pictures;
        } else if (kind == Kind::AudioClip) {
            if (auto c = Resources::LoadAudioClip(path)) {
                p.decoded = true;
                Resources::Release(c);
            }
            if (counted) ++r_.counts.sounds;
        } else if (kind == Kind::VideoClip) {
            if (auto c = Resources::LoadVideoClip(path)) {
                p.decoded = true;
                Resources::Release(c);
            }
            if (counted) ++r_.counts.videos;
        }
        if (!p.decoded) {
            // The loader says why in its one line: "Resources: cannot decode FILE: why".
            for (const auto& line : Log::since(before)) {
                auto at = line.find(p.file + ": ");
                // Skips past the file name, the colon and the space: "Resources: cannot decode
                // a.png: bad header" leaves "bad header". If several lines fit, the last one is
                // kept.
                if (line.rfind("Resources: ", 0) == 0 && at != std::string::npos) p.why = line.substr(at + p.file.size() + 2);
            }
            // Keeps the message from ending in nothing when the log gave no matching line.
            if (p.why.empty()) p.why = "the decoder rejects it";
        }
        return p;
    }

    // A referenced file that is there must decode; picture sizes come back for the size rules.
    Probe checkMedia(const Where& w, Kind kind, const std::string& path) {
        // A file that is not there gives no finding here; the caller gets the Probe and can tell
        // from present.
        Probe p = probe(kind, path);
        if (p.present && !p.decoded) {
            const char* what = kind == Kind::Texture ? "picture" : kind == Kind::AudioClip ? "sound" : "video";
            // The file name is empty when the path itself was refused, so the path is shown in its
            // place.
            add(w, Level::Error, std::string(what) + " " + (p.file.empty() ? path : p.file) + " cannot be used: " + p.why);
        }
        return p;
    }

    // Returns null both for a document that is not there, without a finding, and for one that is
    // not well-formed, with one. The resolved name is stored in file first, so the caller has it
    // for its later findings.
    std::shared_ptr<XmlDocument> parse(const std::string& path, std::string* file, const Where& at) {
        *file = Resources::resolve(Kind::Text, path);
        auto asset = file->empty() ? nullptr : Resources::LoadText(path);
        if (!asset) return nullptr;
        std::string error;
        int line = 0;
        auto doc = XmlDocument::parse(asset->text, &error, &line);
        if (!doc) {
            // Keeps the unit and lesson of the caller's place and replaces only the file and line,
            // which the parser knows better.
            Where w = at;
            w.file = *file;
            w.line = line;
            add(w, Level::Error, "the XML is not well-formed (" + parseFault(error) + "): the app cannot read it");
        }
        return doc;
    }

    // ------------------------------------------------------------------ catalogue

    void lintCatalogue(const std::string& folder) {
        // Reads the units of one catalogue, warns about elements the app passes over, and has each
        // lesson checked. Until the first unit is reached, findings carry only the folder.
        std::string file;
        Where top;
        top.xmlFolder = folder;
        auto doc = parse(folder + "/UnitsData", &file, top);
        if (!doc) return;
        const XmlNode root = doc->root();
        // A misspelt <unit> is left out of the numbering below, as only elements named exactly
        // Unit are taken there.
        for (const XmlNode& c : root.children())
            if (c.name() != "Unit" && lower(c.name()) == "unit")
                add({file, c.line()}, Level::Warning,
                    "<" + c.name() + "> is not read: element names are case-sensitive (Unit)");

        const auto units = root.children("Unit");
        for (size_t i = 0; i < units.size(); ++i) {
            // Units have no number in the catalogue: the position among the Unit elements gives
            // it, counted from 1.
            const int u = int(i) + 1;
            const XmlNode& unit = units[i];
            Where w{file, unit.line(), u, 0, 0, 0, folder};
            if (!unit.child("U_Name"))
                add(w, Level::Error,
                    "unit " + std::to_string(u) + " has no U_Name: the app stops reading the catalogue and shows no unit");
            const XmlChildIndex byName(unit);
            std::vector<int> lessonLines;
            // Set when the lesson limit ended the run. The loop over the children then leaves out
            // its "never read" warning, which would blame a missing number although none is
            // missing.
            bool capped = false;
            // Lessons are looked up as Lesson1, Lesson2 and so on until one is not found, wherever
            // they stand inside the unit. Their lines are kept in that order, so Lesson1's line is
            // at index 0.
            for (int n = 1;; ++n) {
                XmlNode lesson = byName.child("Lesson" + std::to_string(n));
                if (!lesson) break;
                if (n > StartApp::maxLessonsInUnit) {
                    capped = true;
                    add({file, lesson.line(), u, 0, 0, 0, folder}, Level::Warning,
                        "unit " + std::to_string(u) + " has more than " + std::to_string(StartApp::maxLessonsInUnit) +
                            " lessons; the app reads the first " + std::to_string(StartApp::maxLessonsInUnit));
                    break;
                }
                lessonLines.push_back(lesson.line());
            }
            const int count = int(lessonLines.size());
            for (const XmlNode& c : unit.children()) {
                const std::string name = c.name();
                const std::string l = lower(name);
                // Passes over elements that do not begin with "lesson" in any case, and a bare
                // "Lesson" of six letters, which has no number to judge.
                if (l.rfind("lesson", 0) != 0 || l.size() == 6) continue;
                const std::string digits = name.substr(6);
                // Names such as LessonName or Lesson1a are not numbered lessons and raise no
                // warning.
                if (!std::all_of(digits.begin(), digits.end(), [](char ch) { return std::isdigit((unsigned char)ch); }))
                    continue;
                auto number = parseInt(digits);
                // The spelling the lookup above uses: "LESSON01" has the digits "01", read as 1,
                // which gives "Lesson1". When the number cannot be read the digits are kept as
                // they stand.
                const std::string canonical = "Lesson" + (number ? std::to_string(*number) : digits);
                if (name != canonical) {
                    add({file, c.line(), u, 0, 0, 0, folder}, Level::Warning,
                        "<" + name + "> is not read: element names are case-sensitive and numbers have no leading zeros (" +
                            canonical + ")");
                } else if (number && *number > count + 1 && !capped) {
                    // With Lesson1, Lesson2 and Lesson4 the count is 2, so 4 is greater than 3 and
                    // the warning names Lesson3 as the gap. Lesson3 itself cannot get here: had it
                    // been there, the count would be higher.
                    add({file, c.line(), u, 0, 0, 0, folder}, Level::Warning,
                        "<" + name + "> is never read: there is no Lesson" + std::to_string(count + 1) +
                            ", and the lessons of a unit end at the first missing number");
                }
            }
            // A unit without any numbered lesson still has its lesson 1 checked; what is missing
            // is then reported at the line of the unit.
            const int lessons = std::max(count, 1);
            for (int l = 1; l <= lessons; ++l)
                lintLesson(folder, u, l, {file, count ? lessonLines[size_t(l - 1)] : unit.line(), u, l, 0, 0, folder});
        }
        lintFolderNames(folder);
    }

    // Unit and lesson folders that differ from the names the app builds only by case or padding.
    void lintFolderNames(const std::string& folder) {
        // A set, because the listing names files: a folder turns up once for each file in it but
        // is to be judged once.
        std::set<std::string> dirs;
        const std::string units = folder + "/units/";
        for (const std::string& f : provider_->list(folder + "/units")) {
            if (f.rfind(units, 0) != 0) continue;
            // For "units/unit01/lesson2/a.png" the rest is "unit01/lesson2/a.png". The first slash
            // gives the unit folder "unit01", the second the lesson folder "unit01/lesson2"; a
            // file directly under units has no slash and is skipped.
            std::string rest = f.substr(units.size());
            auto slash = rest.find('/');
            if (slash == std::string::npos) continue;
            dirs.insert(units + rest.substr(0, slash));
            auto second = rest.find('/', slash + 1);
            if (second != std::string::npos) dirs.insert(units + rest.substr(0, second));
        }
        for (const std::string& d : dirs) {
            const std::string name = baseName(d);
            for (const char* prefix : {"unit", "lesson"}) {
                const std::string p = prefix;
                if (lower(name).rfind(p, 0) != 0 || name.size() == p.size()) continue;
                const std::string digits = name.substr(p.size());
                if (!std::all_of(digits.begin(), digits.end(), [](char ch) { return std::isdigit((unsigned char)ch); }))
                    continue;
                auto number = parseInt(digits);
                if (!number) continue;
                // The prefix is in lower case and the number has no padding, so "Unit02" becomes
                // "unit2". Any difference between that and the real name is worth a warning.
                const std::string canonical = p + std::to_string(*number);
                if (name != canonical)
                    add({d}, Level::Warning,
                        "folder " + name + " names nothing: the app looks for " + canonical +
                            " (names are case-sensitive, numbers have no leading zeros)");
            }
        }
    }

    // ------------------------------------------------------------------ lesson

    struct StepFacts {
        // The text and answer with extra spaces removed; the nodes are kept beside them for their
        // line numbers.
        std::string text, answer;
        XmlNode textNode, answerNode;
    };

    // Checks one lesson from its folder to its last step. Problems met before the document is open
    // are reported at named, the place that refers to the lesson; later ones carry the document's
    // own name and lines. The checks build on each other, so a missing folder or document, or XML
    // that does not parse, ends the work early.
    void lintLesson(const std::string& xmlFolder, int u, int l, const Where& named) {
        LessonPaths paths{"units", u, l};
        const std::string folder = paths.lessonFolder(xmlFolder);
        const std::vector<std::string> files = provider_->list(folder);
        if (files.empty()) {
            add(named, Level::Error,
                "lesson " + std::to_string(l) + " of unit " + std::to_string(u) + " has no folder " + folder);
            return;
        }
        std::string file;
        if (Resources::resolve(Kind::Text, paths.document(xmlFolder)).empty()) {
            add(named, Level::Error,
                "lesson " + std::to_string(l) + " of unit " + std::to_string(u) + " has no lesson document " +
                    paths.document(xmlFolder));
            return;
        }
        // Counted as soon as the document is there, so a lesson whose XML is broken is part of the
        // total, with 0 steps.
        ++r_.counts.lessons;
        const size_t lessonIndex = r_.lessons.size();
        r_.lessons.push_back({xmlFolder, u, l, 0});
        // The step counter runs over the whole pack; the difference at the end is this lesson's
        // share.
        const int stepsBefore = r_.counts.steps;
        Where at{"", 0, u, l, 0, 0, xmlFolder};
        auto doc = parse(paths.document(xmlFolder), &file, at);
        at.file = file;
        // Collects the paths, without extension, that the app looks for in this lesson, whether or
        // not a file is there. lintUnusedFiles needs the missing ones too, to match them with
        // files whose names are nearly right.
        std::set<std::string> used{paths.document(xmlFolder)};
        if (!doc) return;
        // Taken after the parse and before the rules, to tell later whether a rule has already
        // accounted for a failure of the reader.
        const size_t errorsBefore = size_t(r_.errors());

        // The player's own reader, on a bare player: what it refuses, the app refuses.
        std::string readerFault;
        {
            Element holder("LintReader");
            auto* reader = holder.add<LessonHanderl>();
            // Picture, video and sound paths all start from the same folder as the XML, as they do
            // in the paths checked below.
            reader->ImageFolderName = reader->VideoFolderName = reader->SoundFolderName = xmlFolder;
            reader->UnitID = u;
            reader->lessonID = l;
            reader->LessonXml = doc;
            try {
                reader->readLessonXmlFile();
            } catch (const std::exception& e) {
                // Kept for later rather than reported at once: the rules below usually name the
                // cause with its line, and this text is used only if they find no error.
                readerFault = e.what();
            }
        }

        const XmlNode root = doc->root();
        at.line = root.line();
        std::vector<XmlNode> paragraphs = root.children("Paragraph");
        if (paragraphs.size() > size_t(maxLessonParagraphs)) {
            add(at, Level::Warning,
                "the lesson has " + std::to_string(paragraphs.size()) + " paragraphs; the player reads the first " +
                    std::to_string(maxLessonParagraphs));
            // Paragraphs the player does not read are cut off here, so their faults are not
            // reported and their steps are not counted.
            paragraphs.resize(size_t(maxLessonParagraphs));
        }
        if (paragraphs.empty()) add(at, Level::Warning, "the lesson has no Paragraph: the player has nothing to show");

        used.insert(paths.titleNarration(xmlFolder));
        checkMedia(at, Kind::AudioClip, paths.titleNarration(xmlFolder));

        for (size_t d = 0; d < paragraphs.size(); ++d) {
            const int p = int(d) + 1;
            const XmlNode& paragraph = paragraphs[d];
            const XmlChildIndex byName(paragraph);
            Where pw = at;
            pw.paragraph = p;
            pw.line = paragraph.line();
            const std::string pname = "paragraph " + std::to_string(p);
            // Presence is all that is tested here; the values of Type and Header are looked at
            // below.
            for (const char* required : {"Type", "Header", "HeaderAnimation", "CulculateAns"})
                if (!byName.child(required))
                    add(pw, Level::Error,
                        pname + " has no " + required + ": the app cannot open this lesson");

            // Stays empty when there is no Type element. The steps are still checked then, but
            // without any rule for their answers.
            std::string type;
            if (XmlNode t = byName.child("Type")) {
                type = removeExtraSpaces(t.value());
                if (!kTypes.count(type))
                    add({file, t.line(), u, l, p, 0, xmlFolder}, Level::Error,
                        "Type " + q(type) + " of " + pname + " is none of NRL, TF, MCQ, COM, MCH, TRC, VID");
            }
            if (XmlNode h = byName.child("Header")) {
                const Where hw{file, h.line(), u, l, p, 0, xmlFolder};
                checkEscapes(hw, "Header", h.value());
                const std::string header = removeExtraSpaces(h.value());
                // The marker NULLTEXT is not measured. Spaces are taken out before comparing, so
                // "NULL TEXT" is the marker too. The escapes are resolved first, because the
                // length on the screen is what counts.
                if (withoutSpaces(header) != "NULLTEXT") checkFits(hw, "the Header", shownText(header), kHeaderBox);
            }

            // The run of steps, as the reader takes it.
            std::vector<StepFacts> steps;
            std::string endReason;
            bool endMissing = false;
            int end = 1;
            // Step n needs Text, TextAnimation and Ans with its number. The run ends at the first
            // number that lacks one of them or has an empty Text, or once maxLessonSteps steps are
            // held. Afterwards end is the number at which it stopped.
            for (;; ++end) {
                const std::string n = std::to_string(end);
                XmlNode text = byName.child("Text" + n), animation = byName.child("TextAnimation" + n),
                        answer = byName.child("Ans" + n);
                if (!text || !animation || !answer) {
                    std::vector<std::string> missing;
                    if (!text) missing.push_back("Text" + n);
                    if (!animation) missing.push_back("TextAnimation" + n);
                    if (!answer) missing.push_back("Ans" + n);
                    // Joins the names as a sentence: "Text3", "Text3 and Ans3", or "Text3,
                    // TextAnimation3 and Ans3".
                    for (size_t i = 0; i < missing.size(); ++i)
                        endReason += (i == 0 ? "" : i + 1 == missing.size() ? " and " : ", ") + missing[i];
                    endReason += missing.size() == 1 ? " is missing" : " are missing";
                    endMissing = true;
                    break;
                }
                std::string cleaned = removeExtraSpaces(text.value());
                // An empty Text ends the run without setting endMissing, so the elements of this
                // number are not called lost below, only those of higher numbers.
                if (cleaned.empty()) {
                    endReason = "Text" + n + " is empty";
                    break;
                }
                if (int(steps.size()) >= maxLessonSteps) break;
                steps.push_back({cleaned, removeExtraSpaces(answer.value()), text, answer});
            }
            // Step elements past the end of the run are never shown.
            XmlNode firstLost;
            int firstLostNumber = 0;
            for (const XmlNode& c : paragraph.children()) {
                const std::string name = c.name();
                // TextAnimation has to come before Text, which is a prefix of it. The other way
                // round "TextAnimation2" would be taken for a Text with the rest "Animation2",
                // which is no number, and would be passed over.
                for (const char* word : {"TextAnimation", "Text", "Ans"}) {
                    const std::string w = word;
                    if (name.rfind(w, 0) != 0 || name.size() == w.size()) continue;
                    auto number = parseInt(name.substr(w.size()));
                    // Writing the number back rules out padded ones: "Text03" is read as 3, but
                    // "3" is not "03", so it is not taken as a step element.
                    if (!number || std::to_string(*number) != name.substr(w.size())) break;
                    // With a step element missing, the others of its number are lost too.
                    const bool lost = *number > end || (*number == end && endMissing);
                    // Keeps the lowest lost number, so one warning per paragraph points at where
                    // the trouble starts. With Text3 missing and Text4 standing before Ans3, Text4
                    // is taken first and then replaced by Ans3.
                    if (lost && (!firstLost || *number < firstLostNumber)) {
                        firstLost = c;
                        firstLostNumber = *number;
                    }
                    break;
                }
            }
            if (firstLost)
                add({file, firstLost.line(), u, l, p, 0, xmlFolder}, Level::Warning,
                    firstLost.name() + " is never shown: the steps of " + pname + " end at step " +
                        std::to_string(end) + ", where " + endReason);
            if (steps.empty())
                add(pw, Level::Warning, pname + " has no step (" + endReason + "): the player cannot show it");

            // The paragraph's narration is looked at only when there is a step to show; for a
            // paragraph without steps its file is reported as unused.
            if (!steps.empty()) {
                used.insert(paths.paragraphNarration(xmlFolder, p));
                checkMedia(pw, Kind::AudioClip, paths.paragraphNarration(xmlFolder, p));
            }
            for (size_t i = 0; i < steps.size(); ++i)
                lintStep(paths, xmlFolder, file, type, p, int(i) + 1, steps[i], used);
        }

        // The entry was added before the parse and is completed here, reached by its index in the
        // list.
        r_.lessons[lessonIndex].steps = r_.counts.steps - stepsBefore;
        r_.lessons[lessonIndex].readable = readerFault.empty();
        // A fault of the reader that no rule above explains still keeps the lesson from opening.
        if (!readerFault.empty() && size_t(r_.errors()) == errorsBefore)
            add(at, Level::Error, "the player cannot read the lesson: " + readerFault);
        // Has to come after all steps, since only then is the set of used names complete.
        lintUnusedFiles(folder, files, used, at);
        // A big pack's pictures are not all held at once.
        Resources::clearCache();
    }

    void checkFits(const Where& w, const std::string& what, const std::string& text, const LabelBox& box) {
        // An empty text always fits.
        if (text.empty() || fitsAtSmallest(text, box.bold, box.minSize, box.width, box.height)) return;
        add(w, Level::Warning,
            what + " " + q(shorten(text)) + " is longer than its " + box.what + " holds even at " +
                std::to_string(box.minSize) + " pixels: it is cut short");
    }

    // The text with its escapes resolved, for measuring. One with a bad escape is measured as
    // written; checkEscapes is what reports the escape.
    static std::string shownText(const std::string& raw) {
        try {
            return unescape(raw);
        } catch (const UnescapeError&) {
            return raw;
        }
    }

    void checkEscapes(const Where& w, const std::string& what, const std::string& raw) {
        // The Header arrives as it stands in the XML while step texts are already cleaned, so the
        // cleaning is done here for both before the marker is compared.
        const std::string value = removeExtraSpaces(raw);
        if (withoutSpaces(value) == "NULLTEXT") return;
        try {
            (void)unescape(value);
        } catch (const UnescapeError& e) {
            add(w, Level::Error,
                "the escape " + e.sequence() + " in " + what + " is rejected: use \\n, \\r, \\t, \\\\, \\uXXXX or \\xXX");
        }
    }

    // Runs the checks every step shares, on its text, picture and narration, then the rules for
    // the answer of its type. Each path it looks for is added to used, which lintUnusedFiles reads
    // afterwards.
    void lintStep(const LessonPaths& paths, const std::string& xmlFolder, const std::string& file,
                  const std::string& type, int p, int s, const StepFacts& step, std::set<std::string>& used) {
        const int u = paths.unitId, l = paths.lessonId;
        // Two places with different lines: findings about the text, picture, sound and video point
        // at the Text element, those about the answer at the Ans element.
        Where tw{file, step.textNode.line(), u, l, p, s, xmlFolder};
        Where aw{file, step.answerNode.line(), u, l, p, s, xmlFolder};
        ++r_.counts.steps;
        // Counted under the type as written, so an unknown type gets an entry of its own in the
        // totals.
        ++r_.counts.stepsByType[type];
        checkEscapes(tw, "Text" + std::to_string(s), step.text);

        const std::string picture = paths.stepPicture(xmlFolder, p, s);
        used.insert(picture);
        Probe pic = checkMedia(tw, Kind::Texture, picture);
        if (pic.decoded && pic.width > kReferenceWidth)
            add(tw, Level::Warning,
                "picture " + pic.file + " is " + std::to_string(pic.width) + " pixels wide, wider than the " +
                    std::to_string(kReferenceWidth) + " of the reference screen: it is shown scaled down");
        // Asks for present, not decoded: a picture that cannot be used still gets this warning
        // beside its error.
        if (pic.present && (type == "VID" || type == "TRC"))
            add(tw, Level::Warning,
                "picture " + (pic.file.empty() ? picture : pic.file) + " is not seen: the " +
                    (type == "VID" ? "video" : "trace board") + " takes the picture's place");

        if (s == 1) used.insert(paths.paragraphNarration(xmlFolder, p));
        used.insert(paths.stepNarration(xmlFolder, p, s));
        checkMedia(tw, Kind::AudioClip, paths.stepNarration(xmlFolder, p, s));

        // The branches below read the first piece without looking at the count, so they depend on
        // split giving at least one piece, even for an empty answer.
        const std::vector<std::string> pieces = split(step.answer, kSeparator);
        const int n = int(pieces.size());
        const std::string ans = "Ans" + std::to_string(s);
        if (type == "TF") {
            // The comparison is exact, so "Yes" is an error. Pieces after the first are not looked
            // at.
            if (pieces[0] != "YES" && pieces[0] != "NO")
                add(aw, Level::Error, "the TF answer " + q(pieces[0]) + " is neither YES nor NO: no button is ever right");
        } else if (type == "MCQ") {
            // IS_IMAGE in the first piece turns all the choices into pictures and still counts as
            // a choice: "IS_IMAGE_SBR_b_SBR_c" has three pieces and asks for the pictures 1 to 3.
            const bool pictures = removeExtraSpaces(pieces[0]) == "IS_IMAGE";
            if (n < 2)
                add(aw, Level::Error,
                    "the MCQ answer has " + plural(n, "choice") + ": a question needs two or more, joined with _SBR_");
            if (n > kChoiceButtonCount)
                add(aw, Level::Warning,
                    "the MCQ answer has " + std::to_string(n) + " choices; the screen shows " +
                        std::to_string(kChoiceButtonCount));
            // Only the choices that have a button are measured; those past the limit were reported
            // above.
            if (!pictures)
                for (int k = 0; k < std::min(n, kChoiceButtonCount); ++k)
                    checkFits(aw, "the choice", pieces[size_t(k)], kChoiceBox);
            if (pictures)
                for (int k = 1; k <= std::min(n, kChoiceButtonCount); ++k) {
                    // The choice pictures take the step picture's path with "_1", "_2" and so on
                    // added, counted from 1.
                    const std::string path = picture + "_" + std::to_string(k);
                    used.insert(path);
                    checkMedia(aw, Kind::Texture, path);
                }
        } else if (type == "MCH") {
            if (n < 2)
                add(aw, Level::Error,
                    "the MCH answer has " + plural(n, "piece") + ": matching needs pairs, the first row then the second, joined with _SBR_");
            else if (n % 2 != 0)
                add(aw, Level::Error,
                    "the MCH answer has " + std::to_string(n) +
                        " pieces, an odd number: each piece of the first row needs its partner in the second");
            // Rounds down, so five pieces make two pairs and the last piece is left out of the
            // checks below.
            const int pairs = n / 2;
            // Each pair takes two slots and one line, so whichever runs out first sets the limit.
            const int shown = std::min(kMatchingSlotCount / 2, kMatchingLineCount);
            if (pairs > shown)
                add(aw, Level::Warning,
                    "the MCH answer has " + std::to_string(pairs) + " pairs; the screen shows " + std::to_string(shown));
            if (n >= 2) {
                // The second row starts at index pairs: six pieces make three pairs, with 0 to 2
                // in the first row and 3 to 5 in the second. Each row says for itself in its first
                // piece whether it is pictures. At least two pieces are needed for that index to
                // exist.
                const bool rows[2] = {removeExtraSpaces(pieces[0]) == "IS_IMAGE",
                                      removeExtraSpaces(pieces[size_t(pairs)]) == "IS_IMAGE"};
                for (int row = 0; row < 2; ++row) {
                    if (!rows[row]) {
                        // Piece k of a row is at row * pairs + k, so with three pairs the last
                        // piece of the second row is at 3 + 2 = 5.
                        for (int k = 0; k < std::min(pairs, kMatchingSlotCount / 2); ++k)
                            checkFits(aw, "the matching piece", pieces[size_t(row * pairs + k)], kSlotBox);
                        continue;
                    }
                    for (int k = 1; k <= std::min(pairs, kMatchingSlotCount / 2); ++k) {
                        // First row pictures end in "_U1", "_U2" and so on, second row ones in
                        // "_D1", "_D2".
                        const std::string path = picture + (row == 0 ? "_U" : "_D") + std::to_string(k);
                        used.insert(path);
                        Probe m = checkMedia(aw, Kind::Texture, path);
                        if (m.decoded && m.width != m.height)
                            add(aw, Level::Warning,
                                "matching picture " + m.file + " is " + std::to_string(m.width) + "x" +
                                    std::to_string(m.height) + ", not square: its slot is square");
                    }
                }
            }
        } else if (type == "TRC") {
            auto letter = parseInt(pieces[0]);
            if (!letter) {
                add(aw, Level::Error,
                    "the TRC answer " + q(pieces[0]) + " is not a number: it names a letter of the trace board by its number");
            } else if (const std::set<int>* letters = boardLetters(); letters && !letters->count(*letter)) {
                // The set is ordered, so its first and last members give the range in the message.
                // An empty set leaves the range out, as there is nothing to read from it.
                add(aw, Level::Error,
                    "the TRC answer " + std::to_string(*letter) + " names no letter on the trace board " + boardPath_ +
                        (letters->empty() ? "" : " (letters " + std::to_string(*letters->begin()) + " to " +
                                                    std::to_string(*letters->rbegin()) + ")"));
            }
        } else if (type == "VID") {
            const std::string video = paths.stepVideo(xmlFolder, p, s);
            used.insert(video);
            checkMedia(tw, Kind::VideoClip, video);
        }
        (void)ans;
    }

    // The letter numbers of the lesson scenes' trace board; null when it cannot be read (the
    // template check reports that).
    const std::set<int>* boardLetters() {
        // The board is loaded at the first TRC answer that is a number and kept for the rest. The
        // flag is set before the load, so a board that fails is not tried again at every step.
        if (!boardRead_) {
            boardRead_ = true;
            if (auto board = Resources::LoadTemplate(boardPath_)) {
                // Makes an empty set, which is not the same as no set: a board that loads but has
                // no letters makes every TRC number an error, while one that does not load makes
                // the caller skip the check.
                boardLetters_.emplace();
                for (Element* letter : board->root().children()) {
                    const std::string prefix = "ItemTrace";
                    if (letter->name.rfind(prefix, 0) != 0) continue;
                    // A child called ItemTrace with no number after it is passed over.
                    if (auto n = parseInt(letter->name.substr(prefix.size()))) boardLetters_->insert(*n);
                }
            }
        }
        return boardLetters_ ? &*boardLetters_ : nullptr;
    }

    // Reports media files in the lesson folder that no step asks for, and tells a nearly right
    // name from one that has no use at all.
    void lintUnusedFiles(const std::string& folder, const std::vector<std::string>& files,
                         const std::set<std::string>& used, const Where& at) {
        std::map<std::string, std::string> usedLoose;
        // Maps the loose form of each wanted name to the name itself. If two wanted names have the
        // same loose form, the first one is kept.
        for (const auto& path : used) usedLoose.emplace(looseName(baseName(path)), baseName(path));
        for (const std::string& f : files) {
            // Takes only files directly in the folder; those in a folder below it are left alone.
            if (f.rfind(folder + "/", 0) != 0 || f.find('/', folder.size() + 1) != std::string::npos) continue;
            Kind kind = Kind::Text;
            const std::string path = withoutKnownExtension(f, &kind);
            if (path.empty() || used.count(path)) continue;
            // Of the files with a known extension only pictures, sounds and videos are judged; a
            // spare text or template gives no warning.
            if (kind != Kind::Texture && kind != Kind::AudioClip && kind != Kind::VideoClip) continue;
            Where w = at;
            w.file = f;
            w.line = 0;
            // A file "P_01_2.png" has the loose name "p_1_2". If the app looks for "p_1_2", the
            // warning can name it instead of calling the file unused.
            auto near = usedLoose.find(looseName(baseName(path)));
            if (near != usedLoose.end())
                add(w, Level::Warning,
                    baseName(f) + " names nothing: the app looks for " + near->second +
                        " (names are case-sensitive, numbers have no leading zeros)");
            else
                add(w, Level::Warning, baseName(f) + " is not used by any step");
        }
    }

    // ------------------------------------------------------------------ e-books

    void lintEbooks() {
        // Books are numbered from ebook0, and the first number without files ends the search.
        for (int n = 0;; ++n) {
            const std::string book = "ebook" + std::to_string(n);
            if (provider_->list(book).empty()) break;
            const std::string pages = book + "/pages";
            std::set<int> numbers;
            for (const std::string& path : Resources::SpritePathsUnder(pages)) {
                const std::string name = baseName(path);
                auto number = name.rfind("p_", 0) == 0 ? parseInt(name.substr(2)) : std::nullopt;
                // Comes before the test of the name, so a picture with a wrong name must decode as
                // well.
                Probe page = checkMedia({Resources::resolve(Kind::Texture, path)}, Kind::Texture, path);
                (void)page;
                // Writing the number back catches padding: "p_07" is read as 7, and "p_7" is not
                // "p_07". The last comparison catches pictures in a folder below pages, whose own
                // name may be right.
                if (!number || "p_" + std::to_string(*number) != name || path != pages + "/" + name) {
                    add({Resources::resolve(Kind::Texture, path)}, Level::Warning,
                        "e-book picture " + path + " is not a page p_N: the reader counts every picture under " + pages +
                            ", so its pages are numbered wrong");
                    continue;
                }
                numbers.insert(*number);
            }
            // Without a gap the pages are exactly 1 to count. With the pages 1, 2 and 4 the count
            // is 3, page 3 is not found, and p_4 lies beyond the last page the reader opens.
            const int count = int(numbers.size());
            for (int page = 1; page <= count; ++page) {
                if (numbers.count(page)) continue;
                add({pages}, Level::Warning,
                    "e-book page numbers have a gap: " + pages + "/p_" + std::to_string(page) +
                        " is missing; the reader opens pages 1 to " + std::to_string(count) +
                        " by count, so that page is empty and p_" + std::to_string(*numbers.rbegin()) +
                        " is never shown");
                // The first gap is enough; further ones in the same book are not listed.
                break;
            }
            for (const std::string& f : provider_->list(book + "/sounds")) {
                Kind kind = Kind::Text;
                const std::string path = withoutKnownExtension(f, &kind);
                // Every sound in the folder is decoded, by its path without the extension; files
                // of other kinds are passed over.
                if (!path.empty() && kind == Kind::AudioClip) checkMedia({f}, Kind::AudioClip, path);
            }
        }
    }

    // ------------------------------------------------------------------ templates

    void lintTemplates() {
        // Templates are found by this ending anywhere in the pack, whether or not something refers
        // to them. A file named by the ending alone is skipped.
        const std::string ext = ".template.xml";
        for (const std::string& f : provider_->list("")) {
            if (f.size() <= ext.size() || f.compare(f.size() - ext.size(), ext.size(), ext) != 0) continue;
            auto bytes = provider_->read(f);
            if (!bytes) {
                add({f}, Level::Error, "the template cannot be read");
                continue;
            }
            std::string error;
            // A template that parses needs nothing more; the result is dropped at once, as only
            // the fault text matters here.
            if (TemplateReader::parse(std::string(bytes->begin(), bytes->end()), f, &error)) continue;
            // "FILE:LINE: what" or "FILE: what".
            Where w{f};
            std::string what = error;
            if (error.rfind(f + ":", 0) == 0) {
                what = error.substr(f.size() + 1);
                size_t digits = 0;
                while (digits < what.size() && std::isdigit(static_cast<unsigned char>(what[digits]))) ++digits;
                // Digits count as a line number only with a colon right after them; otherwise the
                // text stays whole and the line stays 0.
                if (digits > 0 && digits < what.size() && what[digits] == ':') {
                    // atoi stops at the colon, so the rest of the message does no harm.
                    w.line = std::atoi(what.c_str());
                    what = what.substr(digits + 1);
                }
                if (!what.empty() && what[0] == ' ') what.erase(0, 1);
            }
            add(w, Level::Error, "the template cannot be used: " + what);
        }
    }

    LintReport& r_;
    std::shared_ptr<ResourceProvider> provider_;
    // The keys of the findings already in the report, written by add.
    std::set<std::string> seen_;
    // Resolved names of the media files already counted, so the totals are of files and not of
    // references.
    std::set<std::string> probed_;
    const std::string boardPath_ = "tracing/board1";
    bool boardRead_ = false;
    // Empty until the board has been read, and still empty afterwards if it could not be loaded.
    std::optional<std::set<int>> boardLetters_;
};

// A check that could not go on is a finding of the pack, not a crash of the command.
void reportStopped(LintReport& report, const std::exception& e) {
    LintFinding f;
    // The dot stands for the pack as a whole, as in Linter::run, since an exception does not say
    // which file it came from.
    f.file = ".";
    f.message = std::string("the check stopped: ") + e.what();
    report.findings.push_back(std::move(f));
}

}  // namespace

LintReport PackLint::runLesson(const std::string& xmlFolder, int unit, int lesson) {
    LintReport report;
    try {
        // The Linter lives for this statement only and writes straight into report, so when it
        // throws, the findings made up to then are still there and the reason is added after them.
        Linter(report).runLesson(xmlFolder, unit, lesson);
    } catch (const std::exception& e) {
        reportStopped(report, e);
    }
    return report;
}

LintReport PackLint::run() {
    LintReport report;
    try {
        // Templates name the app's components.
        registerAppComponents();
        // Stands inside the try together with the registration, so a failure of either one ends as
        // a finding.
        Linter(report).run();
    } catch (const std::exception& e) {
        reportStopped(report, e);
    }
    return report;
}

}  // namespace cb
