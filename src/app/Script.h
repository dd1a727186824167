#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cb {

// The automation language: one command a line. A line whose first non-blank character is
// "#" is a comment; so is the rest of a line after the arguments of a command without TEXT.
enum class ScriptOp {
    Frames,              // frames N
    Seconds,             // seconds S
    Click,               // click TARGET
    Key,                 // key NAME N
    PointerDown,         // pointer-down X Y
    PointerMove,         // pointer-move X Y
    PointerUp,           // pointer-up
    Drag,                // drag X1 Y1 X2 Y2 N
    Wheel,               // wheel X Y DY
    Type,                // type TARGET TEXT
    Set,                 // set TARGET VALUE (a number, on or off)
    Scene,               // scene NAME
    ExpectLog,           // expect-log TEXT
    ExpectNoLog,         // expect-no-log TEXT
    ExpectText,          // expect-text TARGET TEXT
    ExpectActive,        // expect-active TARGET on|off
    ExpectInteractable,  // expect-interactable TARGET on|off
    ExpectValue,         // expect-value TARGET MIN MAX
    Dump,                // dump FILE
    Screenshot,          // screenshot FILE
};

struct ScriptCommand {
    int line = 0;
    ScriptOp op = ScriptOp::Frames;
    std::string source;  // the line as written, trimmed, for messages
    // TARGET, scene NAME or FILE.
    std::string target;
    // TEXT with its line breaks.
    std::string text;
    // frames/key/drag count.
    int count = 0;
    // seconds S; X Y [X2 Y2]; wheel DY; a numeric set VALUE.
    std::vector<double> numbers;
    // on/off of expect-active, expect-interactable and of a set VALUE.
    bool on = false;
    // set VALUE was on/off rather than a number.
    bool switchValue = false;
};

struct ScriptProblem {
    int line = 0;
    std::string message;
    // "script line N: message"
    std::string text() const;
};

struct Script {
    std::vector<ScriptCommand> commands;
};

struct ScriptParse {
    Script script;
    std::optional<ScriptProblem> error;  // the first bad line
    bool ok() const { return !error; }
};

// Reads and checks a whole script. Every line is checked for its command, its words and its
// numbers; `scene NAME` must name a registered scene. Stops at the first bad line.
ScriptParse parseScript(std::string_view text);

// The keys a `key NAME N` holds, as Input key bits: escape (the back key, 0 here: it has its
// own flag), right, left, pagedown, pageup (each also as ctrl+NAME, Ctrl held with it), space
// and f11. Nothing for any other name.
std::optional<unsigned> scriptKeyBits(std::string_view name);

// TEXT as written to the string it stands for: "\n" is a line break, "\\" a backslash;
// any other backslash stays as it is.
std::string unescapeScriptText(std::string_view text);

}  // namespace cb
