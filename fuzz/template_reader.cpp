// The object template reader on any text: no tree, with the fault named after the file, or a
// tree within the reader's caps that can be placed in a running scene and taken out again.

#include <string>
#include <string_view>
#include <vector>

#include "SceneHarness.h"
#include "platform/resources/TemplateReader.h"
#include "platform/scene/Element.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& h = cb::fuzz::SceneHarness::get();
    static bool started = false;
    if (!started) {
        // One scene for every input; only the template's copy changes.
        auto& pack = h.pack();
        pack.addText("xml/UnitsData.xml", "<UnitsData/>");
        pack.addTexture("pics/guide.png", 8, 4);
        pack.addTexture("tracing/guides/A.png", 8, 8);
        h.start();
        started = true;
    }
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error = "stale";
    std::unique_ptr<cb::Element> tree = cb::TemplateReader::parse(text, "fuzz.template.xml", &error);
    if (!tree) {
        if (std::getenv("FUZZ_VERBOSE")) cb::Log::debug("fuzz: " + error);
        FUZZ_CHECK(error.starts_with("fuzz.template.xml"));
        return 0;
    }
    FUZZ_CHECK(error.empty());
    if (std::getenv("FUZZ_VERBOSE")) cb::Log::debug("fuzz: a tree of " + tree->name);
    // Within the caps, counted without recursion.
    std::vector<std::pair<const cb::Element*, int>> todo{{tree.get(), 1}};
    size_t elements = 0;
    while (!todo.empty()) {
        auto [e, depth] = todo.back();
        todo.pop_back();
        FUZZ_CHECK(depth <= cb::TemplateReader::kMaxDepth);
        FUZZ_CHECK(++elements <= cb::TemplateReader::kMaxNodes);
        for (size_t i = 0; i < e->childCount(); ++i) todo.emplace_back(e->child(i), depth + 1);
    }
    if (h.app) {
        cb::Element* copy = tree->clone(nullptr);  // a root of the running scene
        h.frames(1);
        if (h.app) copy->destroy();
        h.frames(1);
    }
    return 0;
}
