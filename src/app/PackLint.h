#pragma once
#include <map>
#include <string>
#include <vector>

namespace cb {

// One problem of a content pack, in the words of the rule the app applies.
struct LintFinding {
    enum class Level { Error, Warning };
    std::string file;  // relative to the pack, with its extension; or the resource path of a missing file
    int line = 0;      // from 1; 0 when no line applies
    Level level = Level::Error;
    std::string message;
    // The step it belongs to (numbers from 1, 0 when it belongs to none): for the contact sheet.
    int unit = 0, lesson = 0, paragraph = 0, step = 0;
    std::string xmlFolder;  // the catalogue's folder of that lesson

    // "PATH:LINE: error: message" (no ":LINE" without a line).
    std::string text() const;
};

// What the pack holds.
struct LintCounts {
    int lessons = 0;
    int steps = 0;
    std::map<std::string, int> stepsByType;  // by the paragraph's Type as written
    int pictures = 0, sounds = 0, videos = 0;
};

// A lesson document that was read, and its steps as the player takes them.
struct LintLesson {
    std::string xmlFolder;
    int unit = 0, lesson = 0;
    int steps = 0;
    // Well-formed, and the player's reader takes it: the lesson opens.
    bool readable = false;
};

struct LintReport {
    std::vector<LintFinding> findings;
    LintCounts counts;
    std::vector<LintLesson> lessons;
    // The pack has no catalogue, or its folder is missing: nothing could be read.
    bool unreadable = false;

    int errors() const;
    int warnings() const;
    // "N errors, M warnings in K lessons"
    std::string summary() const;
    // "pack: K lessons, S steps (NRL n, ...), P pictures, S sounds, V videos"
    std::string countsLine() const;
    // One JSON array, one object a finding: file, line, level, message.
    std::string json() const;
};

// Checks a whole content pack with the app's own readers: every catalogue (xml, xml1, ...),
// every lesson document they name with the files its steps use, every e-book folder and
// every object template. Needs the pack as the resource provider (Resources::setProvider).
// Never throws for any content; each problem is reported once.
class PackLint {
public:
    static LintReport run();
    // One lesson of the catalogue in xmlFolder ("xml"), with the files it uses.
    static LintReport runLesson(const std::string& xmlFolder, int unit, int lesson);
};

}  // namespace cb
