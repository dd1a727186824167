#include "platform/core/Log.h"

#include <cstdio>
#include <mutex>

namespace cb {
namespace {
struct LogState {
    std::mutex mutex;
    std::vector<std::string> lines;
    bool toStderr = true;
    bool toStdout = false;
};
LogState& state() {
    static LogState s;
    return s;
}
}  // namespace

void Log::debug(std::string_view line) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.lines.emplace_back(line);
    if (s.toStderr) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    if (s.toStdout) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
}

std::vector<std::string> Log::lines() {
    std::lock_guard lock(state().mutex);
    return state().lines;
}

size_t Log::count() {
    std::lock_guard lock(state().mutex);
    return state().lines.size();
}

std::string Log::line(size_t index) {
    std::lock_guard lock(state().mutex);
    return index < state().lines.size() ? state().lines[index] : std::string();
}

void Log::clear() {
    std::lock_guard lock(state().mutex);
    state().lines.clear();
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
