/*
 * Turns the text of an automation script into a list of checked commands, or into the first
 * problem found. parseScript cuts the text into lines, and parseLine takes a line's words from a
 * LineReader as directed by a pattern looked up under the command's name. Scene names are checked
 * against SceneManager, so scenes must be registered before a script is parsed. Nothing is carried
 * out here: targets and key names are stored as words for whoever runs the commands.
 */
#include "app/Script.h"

#include "platform/device/Input.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <map>

#include "platform/scene/SceneManager.h"

namespace cb {

std::string ScriptProblem::text() const { return "script line " + std::to_string(line) + ": " + message; }

// Test the result for having a value, not for being non-zero: escape is a known key with 0 bits.
// ctrl+right gives the Control and RightArrow bits together, while ctrl+escape is refused because
// escape is compared before the prefix is removed.
std::optional<unsigned> scriptKeyBits(std::string_view name) {
    if (name == "escape") return 0u;
    unsigned ctrl = 0;
    if (name.rfind("ctrl+", 0) == 0) {
        ctrl = keyBit(KeyCode::Control);
        name.remove_prefix(5);
    }
    if (name == "right") return ctrl | keyBit(KeyCode::RightArrow);
    if (name == "left") return ctrl | keyBit(KeyCode::LeftArrow);
    if (name == "pagedown") return ctrl | keyBit(KeyCode::PageDown);
    if (name == "pageup") return ctrl | keyBit(KeyCode::PageUp);
    // The prefix is already gone, so without this line ctrl+space would pass as plain space and
    // lose its Ctrl.
    if (ctrl) return std::nullopt;
    if (name == "space") return keyBit(KeyCode::Space);
    if (name == "f11") return keyBit(KeyCode::F11);
    return std::nullopt;
}

std::string unescapeScriptText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Escapes are consumed in pairs from the left, so two backslashes followed by n give one
        // backslash and the letter n, not a line break. A backslash at the very end has no partner
        // and is copied.
        if (text[i] == '\\' && i + 1 < text.size()) {
            if (text[i + 1] == 'n') {
                out += '\n';
                ++i;
                continue;
            }
            if (text[i + 1] == '\\') {
                out += '\\';
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The arguments of one line, read left to right.
class LineReader {
public:
    // Holds a view, not a copy, so the line's text must outlive the reader.
    explicit LineReader(std::string_view line) : s_(line) {}

    // The next word, or a "..."-quoted one (\" and \\ inside quotes). Empty optional at the
    // end of the line or at a comment; a bad quote sets error.
    std::optional<std::string> word() {
        skipBlanks();
        // A # opens a comment where a word would begin, but not inside one: a#b is a single word.
        if (p_ >= s_.size() || s_[p_] == '#') return std::nullopt;
        if (s_[p_] != '"') {
            size_t start = p_;
            while (p_ < s_.size() && !isBlank(s_[p_])) ++p_;
            return std::string(s_.substr(start, p_ - start));
        }
        // An empty pair of quotes yields an empty string, which counts as a word; the end of the
        // line yields no value.
        std::string out;
        ++p_;
        while (p_ < s_.size() && s_[p_] != '"') {
            // Steps over the backslash so that the next statement copies the escaped character,
            // and an escaped quote does not end the word. Before other characters the backslash is
            // kept.
            if (s_[p_] == '\\' && p_ + 1 < s_.size() && (s_[p_ + 1] == '"' || s_[p_ + 1] == '\\')) ++p_;
            out += s_[p_++];
        }
        if (p_ >= s_.size()) {
            error = "a quote is not closed";
            return std::nullopt;
        }
        ++p_;
        if (p_ < s_.size() && !isBlank(s_[p_])) {
            error = "a closing quote must be followed by a space";
            return std::nullopt;
        }
        return out;
    }

    // TEXT: the rest of the line after the single space that follows the previous word.
    std::string rest() {
        // Drops one blank and no more: if three blanks follow the target of a type command, TEXT
        // begins with two. A # is ordinary text here, and the result may be empty.
        if (p_ < s_.size() && isBlank(s_[p_])) ++p_;
        std::string out(s_.substr(p_));
        p_ = s_.size();
        return out;
    }

    // What is left that is not a comment.
    std::string leftover() {
        skipBlanks();
        if (p_ >= s_.size() || s_[p_] == '#') return {};
        return std::string(s_.substr(p_));
    }

    // Tells a bad quote from the plain end of the line, since word() returns an empty optional for
    // both. Look here after each empty result.
    std::string error;

private:
    void skipBlanks() {
        while (p_ < s_.size() && isBlank(s_[p_])) ++p_;
    }
    std::string_view s_;
    size_t p_ = 0;
};

std::optional<double> parseNumber(const std::string& w) {
    double v = 0;
    const char* b = w.data();
    const char* e = b + w.size();
    // from_chars does not accept a leading plus, so it is skipped by hand.
    if (b != e && *b == '+') ++b;
    auto [end, ec] = std::from_chars(b, e, v);
    // Requires the whole word to be used, so 3px fails. from_chars also reads inf and nan, which
    // the last test keeps out of the range checks made later.
    if (ec != std::errc() || end != e || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<int> parseCount(const std::string& w) {
    int v = 0;
    auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    // Rejects fractions as well: 2.5 stops at the point, leaving characters over. A value too
    // large for int fails through ec.
    if (ec != std::errc() || end != w.data() + w.size() || v < 0) return std::nullopt;
    return v;
}

std::optional<bool> parseSwitch(const std::string& w) {
    if (w == "on") return true;
    if (w == "off") return false;
    return std::nullopt;
}

// The words each command takes, as a pattern: T target, X number, N count (>= 0),
// P count (>= 1), B on/off, V set value, K key name, S scene name, F file, R rest-of-line TEXT.
struct Grammar {
    ScriptOp op;
    // The letters also choose the field filled: T, S, F and K go to target, X is appended to
    // numbers, N and P go to count, B to on, and R to text. R must come last, because it takes the
    // rest of the line.
    const char* pattern;
    const char* usage;
};

const std::map<std::string, Grammar, std::less<>>& grammar() {
    static const std::map<std::string, Grammar, std::less<>> g{
        {"frames", {ScriptOp::Frames, "N", "frames N"}},
        {"seconds", {ScriptOp::Seconds, "X", "seconds S"}},
        {"click", {ScriptOp::Click, "T", "click TARGET"}},
        {"key", {ScriptOp::Key, "KP", "key NAME N"}},
        {"pointer-down", {ScriptOp::PointerDown, "XX", "pointer-down X Y"}},
        {"pointer-move", {ScriptOp::PointerMove, "XX", "pointer-move X Y"}},
        {"pointer-up", {ScriptOp::PointerUp, "", "pointer-up"}},
        {"drag", {ScriptOp::Drag, "XXXXP", "drag X1 Y1 X2 Y2 N"}},
        {"wheel", {ScriptOp::Wheel, "XXX", "wheel X Y DY"}},
        {"type", {ScriptOp::Type, "TR", "type TARGET TEXT"}},
        {"set", {ScriptOp::Set, "TV", "set TARGET VALUE"}},
        {"scene", {ScriptOp::Scene, "S", "scene NAME"}},
        {"expect-log", {ScriptOp::ExpectLog, "R", "expect-log TEXT"}},
        {"expect-no-log", {ScriptOp::ExpectNoLog, "R", "expect-no-log TEXT"}},
        {"expect-text", {ScriptOp::ExpectText, "TR", "expect-text TARGET TEXT"}},
        {"expect-active", {ScriptOp::ExpectActive, "TB", "expect-active TARGET on|off"}},
        {"expect-interactable", {ScriptOp::ExpectInteractable, "TB", "expect-interactable TARGET on|off"}},
        {"expect-value", {ScriptOp::ExpectValue, "TXX", "expect-value TARGET MIN MAX"}},
        {"dump", {ScriptOp::Dump, "F", "dump FILE"}},
        {"screenshot", {ScriptOp::Screenshot, "F", "screenshot FILE"}},
    };
    return g;
}

std::string knownScenes() {
    std::string out;
    for (auto& n : SceneManager::sceneNames()) out += (out.empty() ? "" : ", ") + n;
    return out.empty() ? "none are registered" : out;
}

std::string trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b])) ++b;
    while (e > b && isBlank(s[e - 1])) --e;
    return std::string(s.substr(b, e - b));
}

// Checks one non-comment line; returns the problem, or fills cmd.
std::optional<std::string> parseLine(std::string_view line, ScriptCommand& cmd) {
    LineReader r(line);
    auto name = r.word();
    // No word can also mean a bad quote, whose message is more useful than a missing command.
    if (!name) return r.error.empty() ? "a command is missing" : r.error;
    auto it = grammar().find(*name);
    if (it == grammar().end()) return "unknown command '" + *name + "'";
    const Grammar& g = it->second;
    cmd.op = g.op;
    auto usage = [&](std::string what) { return what + " (" + g.usage + ")"; };

    // Consumes one word per letter. For "drag 10 20 300 40 5" the pattern XXXXP gives numbers {10,
    // 20, 300, 40} and count 5, so the order of numbers is the order written.
    for (const char* p = g.pattern; *p; ++p) {
        if (*p == 'R') {
            cmd.text = unescapeScriptText(r.rest());
            continue;
        }
        auto w = r.word();
        if (!w) {
            if (!r.error.empty()) return r.error;
            return usage(std::string(*name) + " is missing words");
        }
        switch (*p) {
            case 'T':
                if (w->empty()) return usage("TARGET is empty");
                cmd.target = *w;
                break;
            case 'F':
                if (w->empty()) return usage("FILE is empty");
                cmd.target = *w;
                break;
            case 'S':
                if (!SceneManager::exists(*w)) return "unknown scene '" + *w + "' (scenes: " + knownScenes() + ")";
                cmd.target = *w;
                break;
            case 'X': {
                auto v = parseNumber(*w);
                if (!v) return usage("'" + *w + "' is not a number");
                // X also stands for coordinates and wheel amounts, which may be negative, so this
                // limit depends on the command.
                if (cmd.op == ScriptOp::Seconds && *v < 0) return usage("seconds cannot be negative");
                cmd.numbers.push_back(*v);
                break;
            }
            case 'N':
            case 'P': {
                auto v = parseCount(*w);
                if (!v) return usage("'" + *w + "' is not a whole number of frames");
                // "frames 0" is valid under N, but key and drag use P and need at least one frame.
                if (*p == 'P' && *v < 1) return usage("the number of frames must be at least 1");
                cmd.count = *v;
                break;
            }
            case 'B': {
                auto v = parseSwitch(*w);
                if (!v) return usage("'" + *w + "' is neither on nor off");
                cmd.on = *v;
                break;
            }
            case 'V': {
                // The switch words are tried before numbers. "on" sets switchValue and leaves
                // numbers empty; "0.5" leaves switchValue false and puts 0.5 in numbers. Check
                // switchValue before reading numbers.
                if (auto s = parseSwitch(*w)) {
                    cmd.switchValue = true;
                    cmd.on = *s;
                } else if (auto v = parseNumber(*w)) {
                    cmd.numbers.push_back(*v);
                } else {
                    return usage("'" + *w + "' is neither a number nor on or off");
                }
                break;
            }
            case 'K':
                // Tests for a value, so escape with its 0 bits passes. The name is stored rather
                // than the bits, which cannot tell escape from no key.
                if (!scriptKeyBits(*w)) return usage("unknown key '" + std::string(*w) + "'");
                cmd.target = std::string(*w);
                break;
        }
    }
    // After a pattern ending in R nothing is left, so this catches surplus words of the other
    // commands while allowing a trailing comment.
    if (auto extra = r.leftover(); !extra.empty()) return usage("unexpected words '" + extra + "'");
    return std::nullopt;
}

}  // namespace

ScriptParse parseScript(std::string_view text) {
    ScriptParse result;
    // Editors on some systems start a UTF-8 file with a byte-order mark.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    int lineNo = 0;
    size_t pos = 0;
    // The final line may lack a newline. Without one, pos moves to size + 1 and ends the loop;
    // with one, a last empty line is read and skipped.
    while (pos <= text.size()) {
        size_t nl = text.find('\n', pos);
        std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        // Counted before blank and comment lines are skipped, so messages give the line number an
        // editor shows.
        ++lineNo;
        // Removes the carriage return of Windows line ends, which would otherwise become part of
        // the last word or of TEXT.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::string trimmed = trim(line);
        if (trimmed.empty() || trimmed[0] == '#') continue;
        // Leading blanks are indentation; TEXT keeps everything after its separating space.
        size_t lead = 0;
        while (lead < line.size() && isBlank(line[lead])) ++lead;
        ScriptCommand cmd;
        cmd.line = lineNo;
        cmd.source = trimmed;
        // Passes the line without its indentation but not the trimmed copy, as blanks at the end
        // may belong to TEXT.
        if (auto problem = parseLine(line.substr(lead), cmd)) {
            // The commands read before the bad line stay in the result, so callers must check ok()
            // before using the script.
            result.error = ScriptProblem{lineNo, *problem};
            return result;
        }
        result.script.commands.push_back(std::move(cmd));
    }
    return result;
}

}  // namespace cb
