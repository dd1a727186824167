/*
 * Checks how script text becomes a list of commands, without running any of them. parseScript
 * reads one command per line and gives either the whole list or the commands before the first bad
 * line together with an error. The tests go from layout and quoting, through numbers, keys and
 * switches, to scene names and the exact error texts. Scene names are checked while parsing, so a
 * scene has to be registered with SceneManager before a script that names it is parsed.
 */
#include <gtest/gtest.h>

#include "app/Script.h"
#include "platform/device/Input.h"
#include "platform/scene/SceneManager.h"

namespace cb {
namespace {

// Parses a script that should hold exactly one command and returns it. A failure is recorded with
// EXPECT, which does not stop the test, so an empty command stands in rather than an index into an
// empty list.
ScriptCommand only(const std::string& text) {
    auto p = parseScript(text);
    EXPECT_TRUE(p.ok()) << (p.error ? p.error->text() : "");
    EXPECT_EQ(p.script.commands.size(), 1u) << text;
    return p.script.commands.empty() ? ScriptCommand{} : p.script.commands[0];
}

TEST(Script, CommentsBlankLinesAndLineNumbers) {
    auto p = parseScript("# a comment\n\n   \nframes 3\n  # indented comment\r\n  seconds 0.5  # trailing\r\nclick Go\n");
    ASSERT_TRUE(p.ok()) << p.error->text();
    ASSERT_EQ(p.script.commands.size(), 3u);
    EXPECT_EQ(p.script.commands[0].line, 4);
    EXPECT_EQ(p.script.commands[0].op, ScriptOp::Frames);
    EXPECT_EQ(p.script.commands[0].count, 3);
    EXPECT_EQ(p.script.commands[1].line, 6);
    // The source keeps the trailing comment but loses the indentation and the carriage return.
    EXPECT_EQ(p.script.commands[1].source, "seconds 0.5  # trailing");
    ASSERT_EQ(p.script.commands[1].numbers.size(), 1u);
    EXPECT_DOUBLE_EQ(p.script.commands[1].numbers[0], 0.5);
    EXPECT_EQ(p.script.commands[2].line, 7);
    EXPECT_EQ(p.script.commands[2].target, "Go");
}

TEST(Script, AByteOrderMarkIsNotPartOfTheFirstCommand) {
    // The literal is split because a hex escape takes every hex digit after it: written in one
    // piece, the f of frames would become part of the last byte.
    auto p = parseScript("\xEF\xBB\xBF" "frames 2\n");
    ASSERT_TRUE(p.ok()) << p.error->text();
    EXPECT_EQ(p.script.commands.at(0).count, 2);
}

TEST(Script, TargetsAndText) {
    // The file of dump and screenshot is held in target; the log commands have no target and put
    // the rest of the line in text.
    struct Case {
        std::string line;
        ScriptOp op;
        std::string target, text;
    };
    // The C++ literals add a layer of escapes. In the script itself, backslash n in a text becomes
    // a line break, a doubled backslash becomes one backslash, and an unknown pair such as the \t
    // of C:\temp stays as written. Quotes around a target allow spaces in it, and \" puts a quote
    // inside.
    const std::vector<Case> cases{
        {"click NextButton", ScriptOp::Click, "NextButton", ""},
        {"click \"Start the lesson\"", ScriptOp::Click, "Start the lesson", ""},
        {"click ItemTrace3/Circle2", ScriptOp::Click, "ItemTrace3/Circle2", ""},
        {"click \"say \\\"hi\\\"\"", ScriptOp::Click, "say \"hi\"", ""},
        {"type Answer hello world", ScriptOp::Type, "Answer", "hello world"},
        {"type Answer", ScriptOp::Type, "Answer", ""},
        {"type Answer ", ScriptOp::Type, "Answer", ""},
        // Only the single separating space goes; the rest is the text, # included.
        {"type Answer   two  # not a comment ", ScriptOp::Type, "Answer", "  two  # not a comment "},
        {"type \"The answer\" a\\nb", ScriptOp::Type, "The answer", "a\nb"},
        {"expect-text Label line one\\nline two", ScriptOp::ExpectText, "Label", "line one\nline two"},
        {"expect-text Label back\\\\n slash", ScriptOp::ExpectText, "Label", "back\\n slash"},
        {"expect-text Label C:\\temp", ScriptOp::ExpectText, "Label", "C:\\temp"},
        {"expect-log Button pressed", ScriptOp::ExpectLog, "", "Button pressed"},
        {"expect-log", ScriptOp::ExpectLog, "", ""},
        {"expect-no-log  Leading space", ScriptOp::ExpectNoLog, "", " Leading space"},
        {"dump out/tree.json", ScriptOp::Dump, "out/tree.json", ""},
        {"screenshot \"my shot.png\"", ScriptOp::Screenshot, "my shot.png", ""},
    };
    // The line is added to each message, since all rows fail at the same place in the code.
    for (auto& c : cases) {
        auto cmd = only(c.line);
        EXPECT_EQ(cmd.op, c.op) << c.line;
        EXPECT_EQ(cmd.target, c.target) << c.line;
        EXPECT_EQ(cmd.text, c.text) << c.line;
    }
}

TEST(Script, NumbersCountsAndSwitches) {
    // The four coordinates go to numbers, fractions and signs included; the closing whole number
    // is the frame count and goes to count.
    auto drag = only("drag 10 20.5 -30 40 8");
    EXPECT_EQ(drag.op, ScriptOp::Drag);
    EXPECT_EQ(drag.numbers, (std::vector<double>{10, 20.5, -30, 40}));
    EXPECT_EQ(drag.count, 8);

    auto wheel = only("wheel 700 450 -3");
    EXPECT_EQ(wheel.numbers, (std::vector<double>{700, 450, -3}));

    auto key = only("key escape 2");
    EXPECT_EQ(key.op, ScriptOp::Key);
    EXPECT_EQ(key.count, 2);
    EXPECT_EQ(key.target, "escape");
    EXPECT_EQ(only("key ctrl+pagedown 1").target, "ctrl+pagedown");
    // Keys joined by a plus give the union of their bits.
    EXPECT_EQ(scriptKeyBits("ctrl+left"), keyBit(KeyCode::Control) | keyBit(KeyCode::LeftArrow));
    EXPECT_EQ(scriptKeyBits("f11"), keyBit(KeyCode::F11));
    // Zero and nullopt differ: escape is a known key name that has no bit here, while ctrl+f11 is
    // no key name. Test the optional itself, not its value, to tell a bad name.
    EXPECT_EQ(scriptKeyBits("escape"), 0u);
    EXPECT_EQ(scriptKeyBits("ctrl+f11"), std::nullopt);

    // A leading plus is accepted and does not change the number.
    auto down = only("pointer-down 720 +450");
    EXPECT_EQ(down.numbers, (std::vector<double>{720, 450}));
    EXPECT_EQ(only("pointer-up").op, ScriptOp::PointerUp);

    // set takes a number or a switch word, and switchValue tells which: 0.25 lands in numbers, off
    // lands in on as false.
    auto slider = only("set Volume 0.25");
    EXPECT_FALSE(slider.switchValue);
    EXPECT_EQ(slider.numbers, (std::vector<double>{0.25}));
    auto toggle = only("set Sound off");
    EXPECT_TRUE(toggle.switchValue);
    EXPECT_FALSE(toggle.on);

    EXPECT_TRUE(only("expect-active Panel on").on);
    EXPECT_FALSE(only("expect-interactable \"Next page\" off").on);
    // Zero frames is allowed here, unlike the count of key and drag, which must be at least 1.
    EXPECT_EQ(only("frames 0").count, 0);
}

TEST(Script, SceneMustBeRegistered) {
    // Registered first because the parser looks the name up; the empty builder is enough, as no
    // scene is loaded.
    SceneManager::registerScene("ScriptTestScene", [](Scene&) {});
    EXPECT_EQ(only("scene ScriptTestScene").target, "ScriptTestScene");
    auto p = parseScript("frames 1\nscene NoSuchScene\n");
    ASSERT_FALSE(p.ok());
    EXPECT_EQ(p.error->line, 2);
    // rfind from position 0 tests for a prefix. The list of scenes after it depends on what else
    // has been registered in this process, so it is not compared in full.
    EXPECT_EQ(p.error->text().rfind("script line 2: unknown scene 'NoSuchScene' (scenes: ", 0), 0u) << p.error->text();
    EXPECT_NE(p.error->message.find("ScriptTestScene"), std::string::npos);
}

TEST(Script, BadLinesFailWithTheirNumber) {
    struct Case {
        std::string script;
        std::string error;
    };
    // Once the command is known, errors in its words end with its usage in brackets; an unknown
    // command and a broken quote come without one. Leftover words are reported together, as in '10
    // 10' after pointer-up. Commands and key names are case-sensitive, and nan is refused although
    // C's number parsing would take it.
    const std::vector<Case> cases{
        {"frames 1\nclik Go", "script line 2: unknown command 'clik'"},
        {"Frames 1", "script line 1: unknown command 'Frames'"},
        {"frames", "script line 1: frames is missing words (frames N)"},
        {"frames x", "script line 1: 'x' is not a whole number of frames (frames N)"},
        {"frames -1", "script line 1: '-1' is not a whole number of frames (frames N)"},
        {"frames 2.5", "script line 1: '2.5' is not a whole number of frames (frames N)"},
        {"frames 1 2", "script line 1: unexpected words '2' (frames N)"},
        {"# c\n\nseconds -1", "script line 3: seconds cannot be negative (seconds S)"},
        {"seconds nan", "script line 1: 'nan' is not a number (seconds S)"},
        {"seconds soon", "script line 1: 'soon' is not a number (seconds S)"},
        {"click", "script line 1: click is missing words (click TARGET)"},
        {"click # nothing", "script line 1: click is missing words (click TARGET)"},
        {"click \"Open", "script line 1: a quote is not closed"},
        {"click \"a\"b", "script line 1: a closing quote must be followed by a space"},
        {"click \"\"", "script line 1: TARGET is empty (click TARGET)"},
        {"click A B", "script line 1: unexpected words 'B' (click TARGET)"},
        {"key enter 2", "script line 1: unknown key 'enter' (key NAME N)"},
        {"key escape 0", "script line 1: the number of frames must be at least 1 (key NAME N)"},
        {"key escape", "script line 1: key is missing words (key NAME N)"},
        // Ctrl goes with the four moving keys only.
        {"key ctrl+space 1", "script line 1: unknown key 'ctrl+space' (key NAME N)"},
        {"key Right 1", "script line 1: unknown key 'Right' (key NAME N)"},
        {"pointer-down 10", "script line 1: pointer-down is missing words (pointer-down X Y)"},
        {"pointer-move 10 y", "script line 1: 'y' is not a number (pointer-move X Y)"},
        {"pointer-up 10 10", "script line 1: unexpected words '10 10' (pointer-up)"},
        {"drag 0 0 10 10 0", "script line 1: the number of frames must be at least 1 (drag X1 Y1 X2 Y2 N)"},
        {"drag 0 0 10 10", "script line 1: drag is missing words (drag X1 Y1 X2 Y2 N)"},
        {"wheel 1 2", "script line 1: wheel is missing words (wheel X Y DY)"},
        {"set Volume loud", "script line 1: 'loud' is neither a number nor on or off (set TARGET VALUE)"},
        {"set Volume", "script line 1: set is missing words (set TARGET VALUE)"},
        {"type", "script line 1: type is missing words (type TARGET TEXT)"},
        {"expect-active Panel yes", "script line 1: 'yes' is neither on nor off (expect-active TARGET on|off)"},
        {"expect-interactable Next",
         "script line 1: expect-interactable is missing words (expect-interactable TARGET on|off)"},
        {"expect-text", "script line 1: expect-text is missing words (expect-text TARGET TEXT)"},
        {"dump", "script line 1: dump is missing words (dump FILE)"},
        {"scene", "script line 1: scene is missing words (scene NAME)"},
    };
    for (auto& c : cases) {
        auto p = parseScript(c.script);
        // ASSERT because the next line reads the error. It ends the whole test, so the rows after
        // a script that wrongly parses are not tried.
        ASSERT_FALSE(p.ok()) << c.script;
        EXPECT_EQ(p.error->text(), c.error) << c.script;
    }
}

TEST(Script, CheckingStopsAtTheFirstBadLine) {
    // A failed parse still hands back the commands before the bad line, so a caller must ask ok()
    // before using the list.
    auto p = parseScript("frames 1\nbogus\nalso bogus\n");
    ASSERT_FALSE(p.ok());
    EXPECT_EQ(p.error->line, 2);
    EXPECT_EQ(p.error->text(), "script line 2: unknown command 'bogus'");
    // Only the line before it was read; nothing after the bad line was.
    ASSERT_EQ(p.script.commands.size(), 1u);
    EXPECT_EQ(p.script.commands[0].line, 1);
    EXPECT_EQ(p.script.commands[0].source, "frames 1");
}

}  // namespace
}  // namespace cb
