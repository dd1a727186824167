// The automation script reader on any text: it reports the first bad line or gives commands
// in line order, never more commands than lines.

#include <algorithm>
#include <string>
#include <string_view>

#include "FuzzTarget.h"
#include "app/Script.h"
#include "scenes/SceneRegistry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = (cb::registerAppScenes(), true);
    (void)registered;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    const int lines = int(std::count(text.begin(), text.end(), '\n')) + 1;
    cb::ScriptParse parse = cb::parseScript(text);
    if (!parse.ok()) {
        FUZZ_CHECK(parse.error->line >= 1 && parse.error->line <= lines);
        FUZZ_CHECK(parse.error->text().starts_with("script line " + std::to_string(parse.error->line) + ": "));
        return 0;
    }
    int last = 0;
    for (auto& c : parse.script.commands) {
        FUZZ_CHECK(c.line > last && c.line <= lines);
        last = c.line;
        FUZZ_CHECK(!c.source.empty());
        if (c.op == cb::ScriptOp::Frames || c.op == cb::ScriptOp::Key) FUZZ_CHECK(c.count >= 0);
    }
    return 0;
}
