#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/resources/ObjectTemplate.h"
#include "platform/scene/ComponentRegistry.h"

namespace cb {

// Reads the XML of an object template into a detached element tree:
//
//   <Element name="Board" size="1200 330" anchorMin="0.5 0.5" anchorMax="0.5 0.5">
//     <Image color="1 1 1 0.5" sprite="tracing/guides/A"/>
//     <Element name="Child" active="false" position="10 -20" size="40 40">
//       <Button/>
//     </Element>
//   </Element>
//
// The root is one <Element>. An <Element> takes name, active, anchorMin, anchorMax, pivot,
// position (anchored position), size (size delta), scale and rotation; its other children
// are components, named by their registered type, with their settings as attributes.
// Anything the reader cannot use (not well-formed, an unknown component or setting, a bad
// value, a sprite path the resource rules refuse, past a cap) gives no tree at all.
class TemplateReader {
public:
    static constexpr size_t kMaxTextBytes = 2 << 20;
    static constexpr int kMaxDepth = 32;
    static constexpr size_t kMaxNodes = 20000;  // elements and components together

    // The tree, or null with the fault in *error as "FILE:LINE: what" (FILE: what, when no
    // line applies). Logs nothing and never throws for any input text.
    static std::unique_ptr<Element> parse(std::string_view text, std::string_view fileName, std::string* error,
                                          const ComponentRegistry& registry = ComponentRegistry::instance());

    // The same as a template asset; a fault is written to the debug log as one line,
    // "Template " + the fault, and gives null.
    static std::shared_ptr<ObjectTemplate> read(std::string_view text, std::string_view fileName,
                                                std::string_view resourcePath);
};

}  // namespace cb
