// The XML reader on any bytes: parse, then walk every element the way the readers do.

#include <string>
#include <string_view>
#include <vector>

#include "FuzzTarget.h"
#include "platform/text/Xml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error = "stale";
    auto doc = cb::XmlDocument::parse(text, &error);
    if (!doc) {
        FUZZ_CHECK(!error.empty() && error != "stale");
        return 0;
    }
    FUZZ_CHECK(error.empty());
    cb::XmlNode root = doc->root();
    FUZZ_CHECK(root.valid());
    doc.reset();  // nodes keep their document alive

    // Without recursion: a deep document must not need a deep stack here.
    std::vector<cb::XmlNode> todo{root};
    size_t visited = 0;
    while (!todo.empty() && visited < 100000) {
        cb::XmlNode n = todo.back();
        todo.pop_back();
        ++visited;
        const std::string name = n.name();
        FUZZ_CHECK(!name.empty());
        (void)n.value();
        for (auto& [key, value] : n.attributes()) {
            FUZZ_CHECK(n.hasAttribute(key));
            FUZZ_CHECK(n.attribute(key) == value);  // a repeated attribute is refused
        }
        auto kids = n.children();
        for (auto& k : kids) {
            FUZZ_CHECK(k.parent() == n);
            FUZZ_CHECK(n.child(k.name()).valid());
            todo.push_back(k);
        }
        FUZZ_CHECK(n.children(name).size() <= kids.size());
        if (!kids.empty()) FUZZ_CHECK(kids.front().nextSibling() == (kids.size() > 1 ? kids[1] : cb::XmlNode()));
    }
    return 0;
}
