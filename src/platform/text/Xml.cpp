/*
 * Parses XML with pugixml, applies stricter checks than the parser does, and offers the result
 * through light element handles. XmlDocument::parse loads the text, then finishDocument walks the
 * tree, rejects what is not well-formed and replaces references by their characters, so the
 * accessors can return stored values directly. Each valid XmlNode shares ownership of its
 * document, which keeps the raw node pointer usable. The line breaks recorded at the end of parse
 * let XmlNode::line turn a node's offset into a line number.
 */
#include "platform/text/Xml.h"

#include "platform/text/StringUtil.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstddef>
#include <optional>
#include <set>

namespace cb {

// Holds the parser's own types, so that the header need not include pugixml.
struct XmlDocument::Impl {
    pugi::xml_document doc;
    // Offsets of the line breaks of the parsed text, for line numbers of elements.
    std::vector<std::size_t> breaks;
};

XmlDocument::XmlDocument() : impl_(std::make_unique<Impl>()) {}
// Defined here because destroying the unique_ptr needs the complete Impl, which the header only
// declares.
XmlDocument::~XmlDocument() = default;

namespace {

// "line 3, column 7" for a byte offset; columns count characters, both from 1.
std::string where(std::string_view text, std::ptrdiff_t offset) {
    // A negative offset counts as the start of the text and one past the end as the end, so a
    // position the parser cannot supply still gives a valid message.
    const std::size_t end = std::min<std::size_t>(offset < 0 ? 0 : static_cast<std::size_t>(offset), text.size());
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i < end;) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
            ++i;
        } else {
            ++column;
            i += decodeUtf8At(text, i).length;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Zero is not among the accepted values. finishDocument relies on this, because it hands resolved
// text back to the parser as a C string, which a zero would cut short.
bool isXmlChar(char32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

struct RefError {
    std::size_t position; // of the '&' in the raw text
    std::string message;
};

// Resolves the references of raw character data (the parser is run without its own
// unescaping, because it silently keeps references it does not know).
std::optional<RefError> resolveReferences(std::string_view raw, std::string& out) {
    out.clear();
    out.reserve(raw.size());
    std::size_t i = 0;
    while (i < raw.size()) {
        const std::size_t amp = raw.find('&', i);
        if (amp == std::string_view::npos) {
            out.append(raw.substr(i));
            break;
        }
        out.append(raw.substr(i, amp - i));
        const std::size_t semi = raw.find(';', amp + 1);
        // The reference must close before the next '&', '<' or white space. In "&a b;" the
        // semicolon is at 4 but the space is at 2, so the '&' is reported as starting nothing.
        // With no such character, npos is lowered to the size of the text.
        const std::size_t stop = std::min(raw.find_first_of("&< \t\r\n", amp + 1), raw.size());
        if (semi == std::string_view::npos || semi > stop) {
            return RefError{amp, "'&' that does not start an entity or character reference"};
        }
        const std::string_view ref = raw.substr(amp + 1, semi - amp - 1);
        const std::string spelled = "&" + std::string(ref) + ";";
        if (!ref.empty() && ref[0] == '#') {
            // Only a lower-case x marks a hexadecimal reference; in "&#X41;" the X is taken for a
            // digit and the reference is malformed.
            const bool hex = ref.size() > 1 && ref[1] == 'x';
            const std::string_view digits = ref.substr(hex ? 2 : 1);
            char32_t cp = 0;
            // "&#;" and "&#x;" have no digits and fail here, before the loop.
            bool ok = !digits.empty();
            for (char d : digits) {
                int v = -1;
                if (d >= '0' && d <= '9') v = d - '0';
                else if (hex && d >= 'a' && d <= 'f') v = d - 'a' + 10;
                else if (hex && d >= 'A' && d <= 'F') v = d - 'A' + 10;
                if (v < 0) {
                    ok = false;
                    break;
                }
                // Saturate; anything past U+10FFFF is rejected below.
                cp = std::min<char32_t>(cp * (hex ? 16 : 10) + static_cast<char32_t>(v), 0x110000);
            }
            if (!ok) return RefError{amp, "malformed character reference " + spelled};
            if (!isXmlChar(cp)) return RefError{amp, "character reference " + spelled + " is not an XML character"};
            appendUtf8(out, cp);
        } else if (ref == "lt") {
            out.push_back('<');
        } else if (ref == "gt") {
            out.push_back('>');
        } else if (ref == "amp") {
            out.push_back('&');
        } else if (ref == "apos") {
            out.push_back('\'');
        } else if (ref == "quot") {
            out.push_back('"');
        } else {
            return RefError{amp, "undeclared entity " + spelled};
        }
        // Continues behind the semicolon in the raw text, so a produced '&' does not start another
        // reference: "&amp;lt;" becomes "&lt;" and stays so.
        i = semi + 1;
    }
    return std::nullopt;
}

// Checks what the parser lets through and resolves references in place.
// Returns an error message, or nothing when the document is well-formed.
std::optional<std::string> finishDocument(pugi::xml_document& doc, std::string_view text) {
    // The top level is checked first, because the walk below starts at the root element and does
    // not visit its siblings.
    int roots = 0;
    for (pugi::xml_node top : doc.children()) {
        switch (top.type()) {
        case pugi::node_element:
            if (++roots > 1) return where(text, top.offset_debug()) + ": more than one root element";
            break;
        case pugi::node_pcdata:
        case pugi::node_cdata:
            return where(text, top.offset_debug()) + ": text outside the root element";
        default:
            break;
        }
    }
    // There is no node to point at, so the end of the text is given as the position.
    if (roots == 0) return where(text, static_cast<std::ptrdiff_t>(text.size())) + ": no root element";

    // One buffer serves the whole walk; resolveReferences clears it on each call, and set_value
    // copies from it.
    std::string resolved;
    // Pre-order walk over the whole tree without recursion.
    pugi::xml_node node = doc.document_element();
    const pugi::xml_node top = node;
    while (node) {
        // CDATA nodes are passed over, since an '&' in them is literal text and not a reference.
        if (node.type() == pugi::node_pcdata) {
            if (auto err = resolveReferences(node.value(), resolved)) {
                // The node's offset is where its text begins, and the error position counts from
                // there to the '&'.
                return where(text, node.offset_debug() + static_cast<std::ptrdiff_t>(err->position)) + ": " +
                       err->message;
            }
            node.set_value(resolved.c_str());
        } else if (node.type() == pugi::node_element) {
            // The views point at names held by the document; the loop changes only values, so they
            // stay valid.
            std::set<std::string_view> seen;
            for (pugi::xml_attribute a : node.attributes()) {
                if (!seen.insert(a.name()).second) {
                    return where(text, node.offset_debug()) + ": attribute \"" + a.name() + "\" repeated in <" +
                           node.name() + ">";
                }
                // Must be tested on the raw value: a '<' written as "&lt;" is allowed and appears
                // only after the references are resolved.
                if (std::string_view(a.value()).find('<') != std::string_view::npos) {
                    return where(text, node.offset_debug()) + ": '<' in attribute \"" + a.name() + "\"";
                }
                if (auto err = resolveReferences(a.value(), resolved)) {
                    // The position given for an attribute fault is that of its element; the
                    // attribute is identified by name.
                    return where(text, node.offset_debug()) + ": in attribute \"" + a.name() + "\": " + err->message;
                }
                a.set_value(resolved.c_str());
            }
        }
        // Children come first, then the next sibling, and otherwise the climb goes up to the
        // nearest ancestor that has one. Stopping at top keeps the walk inside the root element,
        // and a root without children ends it at once.
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node && node != top && !node.next_sibling()) node = node.parent();
        if (!node || node == top) break;
        node = node.next_sibling();
    }
    return std::nullopt;
}

bool isElement(pugi::xml_node n) { return n.type() == pugi::node_element; }

bool named(pugi::xml_node n, std::string_view name) { return isElement(n) && std::string_view(n.name()) == name; }

// Line from 1 of a byte offset.
int lineOf(std::string_view text, std::ptrdiff_t offset) {
    const std::size_t end = std::min<std::size_t>(offset < 0 ? 0 : static_cast<std::size_t>(offset), text.size());
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
}

} // namespace

// A document is handed out only after both the parser and finishDocument have accepted it; on a
// fault the half-built one is dropped with the local pointer. Both output pointers may be null.
std::shared_ptr<XmlDocument> XmlDocument::parse(std::string_view text, std::string* error, int* errorLine) {
    // The constructor is private, which rules out make_shared. The shared_ptr owner is needed all
    // the same, because root() calls shared_from_this.
    std::shared_ptr<XmlDocument> result(new XmlDocument());
    pugi::xml_document& doc = result->impl_->doc;
    // As a fragment, so that text outside the root shows up and can be rejected; without the
    // parser's unescaping, so that unknown references can be rejected.
    const unsigned options = (pugi::parse_default | pugi::parse_fragment) & ~pugi::parse_escapes;
    // load_buffer works on its own copy, so the caller's text need not outlive this call.
    const pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size(), options, pugi::encoding_auto);

    std::optional<std::string> fault;
    if (!parsed) {
        fault = where(text, parsed.offset) + ": " + parsed.description();
    } else {
        fault = finishDocument(doc, text);
    }
    if (fault) {
        if (error) *error = "XML not well-formed at " + *fault;
        if (errorLine) {
            // The message starts with "line N, column M".
            *errorLine = std::atoi(fault->c_str() + 5);
            if (!parsed) *errorLine = lineOf(text, parsed.offset);
        }
        return nullptr;
    }
    if (error) error->clear();
    if (errorLine) *errorLine = 0;
    // The offsets are collected in ascending order, which the binary search in lineAt depends on.
    for (std::size_t i = text.find('\n'); i != std::string_view::npos; i = text.find('\n', i + 1))
        result->impl_->breaks.push_back(i);
    return result;
}

int XmlDocument::lineAt(std::ptrdiff_t offset) const {
    if (offset < 0) return 0;
    const auto& b = impl_->breaks;
    return 1 + static_cast<int>(std::lower_bound(b.begin(), b.end(), static_cast<std::size_t>(offset)) - b.begin());
}

int XmlNode::line() const {
    if (!node_ || !doc_) return 0;
    return doc_->lineAt(pugi::xml_node(node_).offset_debug());
}

// Each handle made from this one copies its shared pointer, so the document lives as long as any
// of them.
XmlNode XmlDocument::root() const {
    return XmlNode(shared_from_this(), impl_->doc.document_element().internal_object());
}

// A null node drops the document as well, so an invalid handle does not keep one in memory.
XmlNode::XmlNode(std::shared_ptr<const XmlDocument> doc, pugi::xml_node_struct* node)
    : doc_(node ? std::move(doc) : nullptr), node_(node) {}

// An invalid handle needs no check here or in the accessors below: pugixml treats a null node as
// one with an empty name, no children and no attributes.
std::string XmlNode::name() const { return pugi::xml_node(node_).name(); }

XmlNode XmlNode::child(std::string_view name) const {
    for (pugi::xml_node c : pugi::xml_node(node_).children()) {
        if (named(c, name)) return XmlNode(doc_, c.internal_object());
    }
    return {};
}

std::vector<XmlNode> XmlNode::children() const {
    std::vector<XmlNode> out;
    for (pugi::xml_node c : pugi::xml_node(node_).children()) {
        if (isElement(c)) out.push_back(XmlNode(doc_, c.internal_object()));
    }
    return out;
}

std::vector<XmlNode> XmlNode::children(std::string_view name) const {
    std::vector<XmlNode> out;
    for (pugi::xml_node c : pugi::xml_node(node_).children()) {
        if (named(c, name)) out.push_back(XmlNode(doc_, c.internal_object()));
    }
    return out;
}

// try_emplace leaves an existing entry alone, so of several children with one name the first
// stays, as with XmlNode::child.
XmlChildIndex::XmlChildIndex(const XmlNode& parent) {
    for (XmlNode& c : parent.children()) first_.try_emplace(c.name(), std::move(c));
}

// The stored handles share ownership of the document, so the index remains usable after the parent
// handle is gone.
XmlNode XmlChildIndex::child(const std::string& name) const {
    auto it = first_.find(name);
    return it == first_.end() ? XmlNode() : it->second;
}

XmlNode XmlNode::nextSibling() const {
    for (pugi::xml_node s = pugi::xml_node(node_).next_sibling(); s; s = s.next_sibling()) {
        if (isElement(s)) return XmlNode(doc_, s.internal_object());
    }
    return {};
}

XmlNode XmlNode::nextSibling(std::string_view name) const {
    for (pugi::xml_node s = pugi::xml_node(node_).next_sibling(); s; s = s.next_sibling()) {
        if (named(s, name)) return XmlNode(doc_, s.internal_object());
    }
    return {};
}

// Above the root element is the parser's document node, which is not an element, so the root's
// parent is an invalid node.
XmlNode XmlNode::parent() const {
    const pugi::xml_node p = pugi::xml_node(node_).parent();
    return isElement(p) ? XmlNode(doc_, p.internal_object()) : XmlNode();
}

// Walks the subtree without recursion, so deep nesting does not use up the stack. For
// <a>x<b>y</b>z</a> it collects "x", goes down for "y", climbs back and adds "z", giving "xyz".
std::string XmlNode::value() const {
    std::string out;
    const pugi::xml_node top(node_);
    pugi::xml_node n = top.first_child();
    while (n) {
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) out += n.value();
        if (n.first_child()) {
            n = n.first_child();
            continue;
        }
        while (n != top && !n.next_sibling()) n = n.parent();
        // Back at the starting element the subtree is done; going on to its sibling would add text
        // from outside it.
        if (n == top) break;
        n = n.next_sibling();
    }
    return out;
}

bool XmlNode::hasAttribute(std::string_view name) const {
    for (pugi::xml_attribute a : pugi::xml_node(node_).attributes()) {
        if (std::string_view(a.name()) == name) return true;
    }
    return false;
}

// A missing attribute and an empty one both give ""; hasAttribute tells them apart.
std::string XmlNode::attribute(std::string_view name) const {
    for (pugi::xml_attribute a : pugi::xml_node(node_).attributes()) {
        if (std::string_view(a.name()) == name) return a.value();
    }
    return {};
}

std::vector<std::pair<std::string, std::string>> XmlNode::attributes() const {
    std::vector<std::pair<std::string, std::string>> out;
    for (pugi::xml_attribute a : pugi::xml_node(node_).attributes()) out.emplace_back(a.name(), a.value());
    return out;
}

} // namespace cb
