/*
 * Sends trace lines to the log and to a label of bounded length, and formats numbers for them.
 */
#include "shell/Trace.h"

#include <algorithm>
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
        size_t lines = size_t(std::count(t->text.begin(), t->text.end(), '\n')) + 1;
        if (lines > traceLabelMaxLines) {
            // Drop the oldest lines, keeping the newest traceLabelMaxLines.
            size_t drop = lines - traceLabelMaxLines, pos = 0;
            // With 202 lines drop is 2, and two passes leave pos at the start of the third line.
            // The search cannot fail, as drop is at most the number of line breaks.
            for (size_t i = 0; i < drop; ++i) pos = t->text.find('\n', pos) + 1;
            t->text.erase(0, pos);
        }
    }
}

std::string traceNumber(float value) {
    char buf[32];
    // 32 characters hold any float in this form. The buffer gets no terminating zero, hence the
    // end pointer below.
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

}  // namespace cb
