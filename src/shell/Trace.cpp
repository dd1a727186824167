#include "shell/Trace.h"

#include <charconv>
#include <string>

#include "platform/core/Log.h"
#include "platform/ui/Text.h"

namespace cb {

void Trace(const Ref<Text>& label, std::string_view line) {
    Log::debug(line);
    if (Text* t = label.get()) {
        if (t->text.empty())
            t->text = std::string(line);
        else
            t->text += "\n" + std::string(line);
    }
}

std::string traceNumber(float value) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

}  // namespace cb
