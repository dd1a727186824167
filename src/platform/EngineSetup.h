#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/device/Screen.h"

namespace cb {

class Engine;
class ResourceProvider;

struct EngineOptions {
    // Content pack: a folder or a .zip file; resources load from it.
    std::string contentDir;
    // The pack already opened from contentDir (by the app's pack lookup); null: opened here.
    std::shared_ptr<ResourceProvider> pack = nullptr;
    bool headless = true;
    int fps = 60;
    int width = 1440, height = 900;
    RuntimePlatform platform = RuntimePlatform::Desktop;
    // Headless: print every debug line on standard output as it is written, as well as on
    // standard error. Tests turn it off and read the capture.
    bool echoLog = true;
    // Seeds the random numbers when given; otherwise they go on from where they are (a fresh
    // seed when the process started).
    std::optional<uint32_t> seed = std::nullopt;
};

// The engine cannot be made as asked (no backend for it).
struct EngineSetupError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The content pack at `path`: a regular file is read as a zip, anything else as a folder (one
// that is not there holds nothing). Null with one sentence in *error for a zip that cannot
// be read.
std::shared_ptr<ResourceProvider> openContentPack(const std::string& path, std::string* error = nullptr);

// The app's engine: the backend, the UI and media systems, the content pack as the resource
// provider, the platform, and how web addresses are opened. In headless, opening an address
// writes the debug line "Opening URL: <address>" (so on standard output too).
// Throws EngineSetupError when the pack cannot be opened or no backend can run with these options.
std::unique_ptr<Engine> createEngine(const EngineOptions& options);

}  // namespace cb
