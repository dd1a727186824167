/*
 * Keeps recent log lines in memory and echoes new ones to the standard streams. One state object,
 * guarded by one mutex, serves all the functions. A line's number is the count of dropped lines
 * plus its position in the deque, so trimming the front leaves the numbers of the remaining lines
 * unchanged.
 */
#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <mutex>

namespace cb {
namespace {
struct LogState {
    std::mutex mutex;
    std::deque<std::string> lines;  // the window; lines[0] is number `dropped`
    size_t dropped = 0;             // lines that have left the window
    size_t bytes = 0;               // text held in the window
    size_t maxLines = Log::kWindowLines;
    size_t maxBytes = Log::kWindowBytes;
    bool toStderr = true;
    bool toStdout = false;

    // Drops the oldest lines past the limits, keeping the newest one.
    void trim() {
        // Stopping at one line keeps the newest even when it alone exceeds the byte limit.
        while (lines.size() > 1 && (lines.size() > maxLines || bytes > maxBytes)) {
            // Must be subtracted before the pop, while the line still exists; bytes has to equal
            // the total size of the held lines.
            bytes -= lines.front().size();
            lines.pop_front();
            ++dropped;
        }
    }
};
LogState& state() {
    // Created on first use, so logging works even from another file's static initializers.
    static LogState s;
    return s;
}
}  // namespace

void Log::debug(std::string_view line) {
    auto& s = state();
    // Held through the echo as well, so lines from different threads do not mix. The mutex is not
    // recursive: code that holds it must not call another Log function.
    std::lock_guard lock(s.mutex);
    s.lines.emplace_back(line);
    s.bytes += line.size();
    s.trim();
    if (s.toStderr) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    if (s.toStdout) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        // Flushed per line so that a reader on a pipe sees it at once, since stdout is usually
        // buffered there.
        std::fflush(stdout);
    }
}

std::vector<std::string> Log::lines() {
    std::lock_guard lock(state().mutex);
    return {state().lines.begin(), state().lines.end()};
}

std::vector<std::string> Log::since(size_t from) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // With 100 lines dropped and 50 held, from 120 skips 20, from 30 skips none and from 500 skips
    // all 50, giving an empty list.
    size_t skip = from > s.dropped ? std::min(from - s.dropped, s.lines.size()) : 0;
    return {s.lines.begin() + std::ptrdiff_t(skip), s.lines.end()};
}

size_t Log::count() {
    std::lock_guard lock(state().mutex);
    return state().dropped + state().lines.size();
}

size_t Log::first() {
    std::lock_guard lock(state().mutex);
    return state().dropped;
}

std::string Log::line(size_t index) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // The first test must come first: the subtraction is unsigned and would wrap for a smaller
    // index.
    if (index < s.dropped || index - s.dropped >= s.lines.size()) return std::string();
    return s.lines[index - s.dropped];
}

void Log::clear() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.lines.clear();
    // Numbers taken before a clear no longer refer to the same lines. The limits and echo switches
    // stay as they are.
    s.dropped = 0;
    s.bytes = 0;
}

void Log::setWindow(size_t lines, size_t bytes) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.maxLines = std::max<size_t>(lines, 1);
    s.maxBytes = bytes;
    s.trim();
}

size_t Log::windowLines() {
    std::lock_guard lock(state().mutex);
    return state().maxLines;
}

size_t Log::windowBytes() {
    std::lock_guard lock(state().mutex);
    return state().maxBytes;
}

void Log::setStderr(bool on) {
    std::lock_guard lock(state().mutex);
    state().toStderr = on;
}

void Log::setStdout(bool on) {
    std::lock_guard lock(state().mutex);
    state().toStdout = on;
}

}  // namespace cb
