// The resource path check on any text: a path it lets through stays inside the pack's root,
// whichever way the file system reads it, and loading through it never throws.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "FuzzTarget.h"
#include "platform/core/Log.h"
#include "platform/resources/MemoryProvider.h"
#include "platform/resources/Resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (cb::Log::setStderr(false), cb::Log::setStdout(false), true);
    (void)quiet;
    std::string_view path(reinterpret_cast<const char*>(data), size);
    std::string why;
    const bool safe = cb::Resources::isSafePath(path, &why);
    if (!safe) {
        FUZZ_CHECK(!why.empty());
    } else {
        FUZZ_CHECK(!path.empty());
        FUZZ_CHECK(path.find('\0') == std::string_view::npos);
        FUZZ_CHECK(path.find('\\') == std::string_view::npos);
        FUZZ_CHECK(path.front() != '/');
        const std::filesystem::path root = "/pack/root";
        const std::filesystem::path joined = (root / std::string(path)).lexically_normal();
        const auto rel = joined.lexically_relative(root);
        FUZZ_CHECK(!rel.empty() && *rel.begin() != "..");
        FUZZ_CHECK(joined.string().starts_with("/pack/root/"));
    }

    // Through the loader: a provider that holds exactly that name.
    auto memory = std::make_shared<cb::MemoryProvider>();
    memory->addText(std::string(path) + ".txt", "x");
    cb::Resources::setProvider(memory);
    auto text = cb::Resources::LoadText(path);
    FUZZ_CHECK(!text || safe);
    FUZZ_CHECK(cb::Resources::resolve(cb::Resources::Kind::Text, path).empty() == !text);
    cb::Resources::setProvider(nullptr);
    cb::Log::clear();
    return 0;
}
