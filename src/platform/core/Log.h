#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace cb {

// The debug log: every line goes to stderr (and stdout when echoing) and to a capture that
// tests and the automation runner read. The capture keeps a window of the most recent lines
// (at most windowLines() lines and windowBytes() bytes of text, and always the newest line),
// so a long run does not hold every line for ever. Lines are numbered from 0 in the order
// they were written, from the start or the last clear(); a number stays with its line when
// older lines leave the window.
class Log {
public:
    static constexpr size_t kWindowLines = 50000;
    static constexpr size_t kWindowBytes = 8u << 20;

    static void debug(std::string_view line);
    // The lines in the window, oldest first.
    static std::vector<std::string> lines();
    // The kept lines numbered `from` and later.
    static std::vector<std::string> since(size_t from);
    // Lines written so far: the number the next line gets.
    static size_t count();
    // The number of the oldest line still in the window (count() when it is empty).
    static size_t first();
    // The line with that number; empty when it is not (or no longer) in the window.
    static std::string line(size_t index);
    // Empties the capture and numbers from 0 again.
    static void clear();
    // The window's limits (tests make it small; at least one line); lines past them leave at once.
    static void setWindow(size_t lines, size_t bytes = kWindowBytes);
    static size_t windowLines();
    static size_t windowBytes();
    static void setStderr(bool on);
    static void setStdout(bool on);
};

}  // namespace cb
