/*
 * Holds the out-of-line parts of the application state: the quit flag, the list of opened
 * addresses, and the reset, which leaves the URL opener installed.
 */
#include "platform/device/Application.h"

#include <algorithm>
#include <cctype>

#include "platform/core/Log.h"

namespace cb {

void Application::Quit() { quit_ = true; }

bool Application::OpenURL(const std::string& url) {
    auto lower = url.substr(0, 8);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    bool web = lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
    bool clean = std::none_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
    if (!web || !clean) {
        Log::debug("Refused to open a non-web address: " + url);
        return false;
    }
    opened_.push_back(url);
    if (opener_) opener_(url);
    return true;
}

void Application::reset() {
    quit_ = false;
    platform_ = RuntimePlatform::Desktop;
    opened_.clear();
}

}  // namespace cb
