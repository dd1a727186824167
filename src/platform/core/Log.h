#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace cb {

// The debug log: every line goes to stderr (and stdout when echoing) and to a capture that
// tests and the automation runner read.
class Log {
public:
    static void debug(std::string_view line);
    // Lines written so far, in order.
    static std::vector<std::string> lines();
    static size_t count();
    static std::string line(size_t index);
    static void clear();
    static void setStderr(bool on);
    static void setStdout(bool on);
};

}  // namespace cb
