// Unescaping of authored texts and of script TEXT on any bytes.

#include <string>
#include <string_view>

#include "FuzzTarget.h"
#include "app/Script.h"
#include "platform/text/Unescape.h"

// Text without a backslash must come back unchanged from both functions, so a throw from unescape
// proves that the input holds one.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    const bool plain = text.find('\\') == std::string_view::npos;
    try {
        std::string out = cb::unescape(text);
        if (plain) FUZZ_CHECK(out == text);
    } catch (const cb::UnescapeError& e) {
        FUZZ_CHECK(!plain);
        // The position must index the input itself, since the next check reads text at it.
        FUZZ_CHECK(e.position() < size);
        FUZZ_CHECK(text[e.position()] == '\\');
        FUZZ_CHECK(!e.sequence().empty() && e.sequence()[0] == '\\');
        FUZZ_CHECK(text.substr(e.position()).starts_with(e.sequence()));
    }
    std::string script = cb::unescapeScriptText(text);
    FUZZ_CHECK(script.size() <= size);
    if (plain) FUZZ_CHECK(script == text);
    return 0;
}
