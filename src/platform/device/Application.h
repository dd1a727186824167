#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/device/Screen.h"

namespace cb {

// Quitting, opening web addresses, and which platform this is.
class Application {
public:
    static void Quit();
    static bool quitRequested() { return quit_; }
    // Only http and https addresses are handed to the opener; anything else is refused
    // and logged. Returns whether it was handed over.
    static bool OpenURL(const std::string& url);
    static std::vector<std::string> openedUrls() { return opened_; }
    static RuntimePlatform platform() { return platform_; }
    static void setPlatform(RuntimePlatform p) { platform_ = p; }
    static bool isMobilePlatform() { return platform_ != RuntimePlatform::Desktop; }

    // Backend: how addresses are opened (headless records them only).
    static void setUrlOpener(std::function<void(const std::string&)> opener) { opener_ = std::move(opener); }
    static void reset();

private:
    static inline bool quit_ = false;
    static inline RuntimePlatform platform_ = RuntimePlatform::Desktop;
    static inline std::vector<std::string> opened_;
    static inline std::function<void(const std::string&)> opener_;
};

}  // namespace cb
