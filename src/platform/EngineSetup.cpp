#include "platform/EngineSetup.h"

#include <filesystem>

#include "platform/backends/desktop/DesktopBackend.h"
#include "platform/backends/desktop/Renderer.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/device/Application.h"
#include "platform/media/MediaSystem.h"
#include "platform/resources/DirectoryProvider.h"
#include "platform/resources/Resources.h"
#include "platform/resources/ZipProvider.h"
#include "platform/scene/Engine.h"
#include "platform/ui/UiSystem.h"

namespace cb {
namespace {

// The one place a backend is chosen.
std::unique_ptr<Backend> makeBackend(const EngineOptions& o) {
    if (o.headless) {
        // Screenshots are rendered in software, with no display.
        installScreenshotRenderer();
        return std::make_unique<HeadlessBackend>(o.fps, o.width, o.height);
    }
    // Throws EngineSetupError when no window can be opened.
    return std::make_unique<DesktopBackend>(DesktopOptions{.width = o.width, .height = o.height, .fps = o.fps});
}

}  // namespace

std::shared_ptr<ResourceProvider> openContentPack(const std::string& path, std::string* error) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::make_shared<DirectoryProvider>(path);
    std::string why;
    if (auto zip = ZipProvider::openPack(path, &why)) return zip;
    if (error) *error = "the content pack " + path + " cannot be read: " + why;
    return nullptr;
}

std::unique_ptr<Engine> createEngine(const EngineOptions& options) {
    // The pack first: a pack that cannot be read fails before a window opens.
    std::string why;
    auto pack = options.pack ? options.pack : openContentPack(options.contentDir, &why);
    if (!pack) throw EngineSetupError(why);
    auto backend = makeBackend(options);
    const bool headless = backend->headless();

    Application::reset();
    Application::setPlatform(options.platform);
    if (options.seed) Random::seed(*options.seed);
    // The log always goes to standard error; headless shows it on standard output as well.
    Log::setStderr(true);
    Log::setStdout(headless && options.echoLog);
    if (headless) {
        // Recorded by Application; written so that a script can expect it.
        Application::setUrlOpener([](const std::string& url) { Log::debug("Opening URL: " + url); });
    }

    auto engine = std::make_unique<Engine>(std::move(backend));
    installUiSystems(*engine);
    installMediaSystems(*engine);
    Resources::setProvider(std::move(pack));
    return engine;
}

}  // namespace cb
