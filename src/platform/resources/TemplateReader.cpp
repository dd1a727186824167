/*
 * Turns the XML text of a template into a tree of Elements and their components, or into no tree
 * and one message. parse checks the size, has pugixml build a document, insists on a single root
 * and hands it to a Builder, which walks it depth first and fills the tree as it goes. The first
 * fault ends the walk: it is kept as a byte offset, the levels above return false in turn, and
 * parse converts the offset to a line number. read adds the logging and wraps the tree as an
 * asset.
 */
#include "platform/resources/TemplateReader.h"

#include <pugixml.hpp>

#include <algorithm>
#include <exception>
#include <set>

#include "platform/core/Log.h"

namespace cb {

namespace {

// A name or value as it may appear in a message: short, without control characters.
std::string shown(std::string_view s) {
    // Cuts at 60 bytes, so a 70-byte name comes out as 60 bytes plus "...". The cast to unsigned
    // keeps UTF-8 bytes from 0x80 up from comparing as negative and turning into "?".
    std::string out;
    for (char c : s.substr(0, 60)) out += (static_cast<unsigned char>(c) < 0x20) ? '?' : c;
    if (s.size() > 60) out += "...";
    return out;
}

// Holds a byte offset rather than a line, so that lines are counted only once a fault is reported.
struct Fault {
    ptrdiff_t offset;  // into the text, or -1
    std::string what;
};

// Serves one parse only: nodes_ runs on over the whole tree and fault_ keeps what ended the walk.
// A caller that gets false must return false at once, or a later fault would replace the first.
class Builder {
public:
    Builder(std::string_view text, const ComponentRegistry& registry) : text_(text), registry_(registry) {}

    // Fills e from node; false with fault_ set.
    bool element(const pugi::xml_node& node, Element& e, int depth) {
        // The root comes in at depth 1, so 32 nested levels pass and the 33rd is refused. This
        // also bounds the recursion.
        if (depth > TemplateReader::kMaxDepth)
            return fail(node, "elements nested deeper than " + std::to_string(TemplateReader::kMaxDepth) + " levels");
        if (!count(node)) return false;
        // pugixml accepts a repeated attribute without complaint, so duplicates have to be caught
        // here.
        std::set<std::string, std::less<>> seen;
        for (pugi::xml_attribute a : node.attributes()) {
            std::string_view key = a.name(), value = a.value();
            if (!seen.insert(std::string(key)).second) return fail(node, "setting \"" + shown(key) + "\" given twice");
            // Skipped only after the insert above, so a second name is still refused as a
            // duplicate.
            if (key == "name") continue;  // taken when the element was made
            std::string why;
            if (!elementSetting(e, key, value, why)) {
                if (why.empty()) return fail(node, "unknown setting \"" + shown(key) + "\" of an Element");
                return fail(node, "bad " + shown(key) + " of an Element: " + why);
            }
        }
        // Comments and the whitespace used for indentation are not in the document under
        // parse_default, so they don't count as children here. Other text is refused and reported
        // at the enclosing element.
        for (pugi::xml_node child : node.children()) {
            if (child.type() != pugi::node_element)
                return fail(child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata ? node : child,
                            "text inside <" + shown(node.name()) + "> (settings are attributes)");
            std::string_view tag = child.name();
            if (tag == "Element") {
                // The child joins its parent before it is filled. A fault further down therefore
                // leaves a half-built tree, which parse destroys with the root. A missing name
                // becomes "Element", while name="" stays empty.
                Element* sub = e.addChild(child.attribute("name") ? child.attribute("name").value() : "Element");
                if (!element(child, *sub, depth + 1)) return false;
            } else if (!component(child, e)) {
                return false;
            }
        }
        return true;
    }

    bool fail(const pugi::xml_node& node, std::string what) {
        // The offset is that of the node, not of an attribute: a bad setting on a later line of a
        // long tag is reported at the line where the tag begins.
        fault_ = {node ? node.offset_debug() : -1, std::move(what)};
        return false;
    }
    bool failAt(ptrdiff_t offset, std::string what) {
        fault_ = {offset, std::move(what)};
        return false;
    }
    const Fault& fault() const { return fault_; }

private:
    bool count(const pugi::xml_node& node) {
        // Counts before comparing, so exactly kMaxNodes pass and the next one fails.
        if (++nodes_ > TemplateReader::kMaxNodes)
            return fail(node, "more than " + std::to_string(TemplateReader::kMaxNodes) + " elements and components");
        return true;
    }

    // False with an empty why: no such setting.
    static bool elementSetting(Element& e, std::string_view key, std::string_view value, std::string& why) {
        using R = ComponentRegistry;
        if (key == "active") {
            bool on = true;
            if (!R::parseValue(value, on, why)) return false;
            e.SetActive(on);
            return true;
        }
        if (key == "anchorMin") return R::parseValue(value, e.anchorMin, why);
        if (key == "anchorMax") return R::parseValue(value, e.anchorMax, why);
        if (key == "pivot") return R::parseValue(value, e.pivot, why);
        if (key == "position") return R::parseValue(value, e.anchoredPosition, why);
        if (key == "size") return R::parseValue(value, e.sizeDelta, why);
        if (key == "scale") return R::parseValue(value, e.localScale, why);
        if (key == "rotation") return R::parseValue(value, e.rotationDegrees, why);
        // An empty why is how the caller tells an unknown setting from a bad value.
        why.clear();
        return false;
    }

    // Builds the component completely before e receives it. On a fault, made is destroyed and e
    // never sees it. Setters therefore run while the component is not yet attached to an element.
    bool component(const pugi::xml_node& node, Element& e) {
        const ComponentRegistry::Type* type = registry_.find(node.name());
        if (!type) return fail(node, "unknown component \"" + shown(node.name()) + "\"");
        // Components draw on the same total as elements; an unknown tag is refused before it is
        // counted.
        if (!count(node)) return false;
        if (node.first_child()) return fail(node, "<" + shown(node.name()) + "> holds something; a component holds nothing");
        std::unique_ptr<Component> made = type->make();
        std::set<std::string, std::less<>> seen;
        for (pugi::xml_attribute a : node.attributes()) {
            std::string_view key = a.name(), value = a.value();
            if (!seen.insert(std::string(key)).second) return fail(node, "setting \"" + shown(key) + "\" given twice");
            auto it = type->settings.find(key);
            if (it == type->settings.end())
                return fail(node, "unknown setting \"" + shown(key) + "\" of " + shown(node.name()));
            std::string why;
            if (!it->second(*made, value, why)) return fail(node, "bad " + shown(key) + " of " + shown(node.name()) + ": " + why);
        }
        e.addComponent(std::move(made));
        return true;
    }

    std::string_view text_;
    const ComponentRegistry& registry_;
    size_t nodes_ = 0;
    Fault fault_{-1, ""};
};

// The line is one plus the newlines before the offset. In "<Element>\n<Foo/>" the name Foo starts
// at offset 11 with one newline before it, giving "FILE:2: ...". An offset of -1 leaves the line
// out; one equal to the text size is valid and means the end of the input.
std::string located(std::string_view text, std::string_view fileName, const Fault& f) {
    std::string out(fileName);
    if (f.offset >= 0 && size_t(f.offset) <= text.size())
        out += ":" + std::to_string(1 + std::count(text.begin(), text.begin() + f.offset, '\n'));
    return out + ": " + f.what;
}

}  // namespace

std::unique_ptr<Element> TemplateReader::parse(std::string_view text, std::string_view fileName, std::string* error,
                                               const ComponentRegistry& registry) {
    auto refuse = [&](const Fault& f) -> std::unique_ptr<Element> {
        if (error) *error = located(text, fileName, f);
        return nullptr;
    };
    // Exceptions thrown while parsing, by a component's factory or by a setter end up as an
    // ordinary refusal, without a line.
    try {
        if (text.size() > kMaxTextBytes)
            return refuse({-1, "larger than " + std::to_string(kMaxTextBytes) + " bytes"});
        // load_buffer works on its own copy, so text stays unchanged for counting lines. The names
        // and values the Builder views belong to doc, which must outlive the walk.
        pugi::xml_document doc;
        pugi::xml_parse_result result =
            doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
        if (!result) return refuse({result.offset, std::string("not well-formed XML: ") + result.description()});

        pugi::xml_node root;
        // A second top-level element is refused here, at its own position, before anything is
        // built.
        for (pugi::xml_node n : doc.children()) {
            if (n.type() != pugi::node_element || root)
                return refuse({n.offset_debug(), "a template is one <Element> and nothing beside it"});
            root = n;
        }
        if (!root || std::string_view(root.name()) != "Element")
            return refuse({root ? root.offset_debug() : -1, "the root is not an <Element>"});

        Builder builder(text, registry);
        auto tree = std::make_unique<Element>(root.attribute("name") ? root.attribute("name").value() : "Element");
        if (!builder.element(root, *tree, 1)) return refuse(builder.fault());
        // Clears a message left from an earlier call, so an empty error goes with success.
        if (error) error->clear();
        return tree;
    } catch (const std::exception& ex) {
        return refuse({-1, std::string("cannot be read: ") + ex.what()});
    }
}

// Uses the default registry. The asset takes over the tree, and resourcePath is only passed along
// to it; messages name the file by fileName.
std::shared_ptr<ObjectTemplate> TemplateReader::read(std::string_view text, std::string_view fileName,
                                                     std::string_view resourcePath) {
    std::string error;
    std::unique_ptr<Element> tree = parse(text, fileName, &error);
    if (!tree) {
        Log::debug("Template " + error);
        return nullptr;
    }
    return std::make_shared<ObjectTemplate>(std::move(tree), std::string(resourcePath));
}

}  // namespace cb
