#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// The parser's node type stays opaque here; only Xml.cpp sees the parser.
namespace pugi {
struct xml_node_struct;
}

namespace cb {

class XmlDocument;

// A handle to one element of a parsed document. Cheap to copy; it keeps its document alive,
// so a node may outlive every other reference to the document. A default-constructed or
// "not found" node is invalid: it has no name, no value, no attributes and no children.
class XmlNode {
public:
    XmlNode() = default;

    bool valid() const { return node_ != nullptr; }
    explicit operator bool() const { return valid(); }

    std::string name() const;

    // The first child element whose name is exactly `name` (case-sensitive), or an invalid node.
    XmlNode child(std::string_view name) const;
    // Child elements in document order; text, comments and the like are not listed.
    std::vector<XmlNode> children() const;
    std::vector<XmlNode> children(std::string_view name) const;
    // The next sibling element, or the next one with exactly that name.
    XmlNode nextSibling() const;
    XmlNode nextSibling(std::string_view name) const;
    XmlNode parent() const;

    // The text of every text and CDATA section inside the element, at any depth, joined in
    // document order and not trimmed. Whitespace-only text between tags is not kept by the
    // parser and so belongs to no value; text with any other character keeps all its spaces
    // and line breaks. Entity and character references are already resolved.
    std::string value() const;

    bool hasAttribute(std::string_view name) const;
    // The attribute's value, or "" when the element has no such attribute.
    std::string attribute(std::string_view name) const;
    // All attributes as (name, value) in document order.
    std::vector<std::pair<std::string, std::string>> attributes() const;

    // The line (from 1) of the element's start tag in the parsed text; 0 for an invalid node.
    int line() const;

    // Same element of the same document.
    bool operator==(const XmlNode& other) const { return node_ == other.node_; }

private:
    friend class XmlDocument;
    XmlNode(std::shared_ptr<const XmlDocument> doc, pugi::xml_node_struct* node);

    std::shared_ptr<const XmlDocument> doc_;
    pugi::xml_node_struct* node_ = nullptr;
};

// The first child element of each name, found in one pass over the children: for readers
// that look up many names in one element (Lesson1, Lesson2, ...), where a scan per name would
// cost the square of the children.
class XmlChildIndex {
public:
    explicit XmlChildIndex(const XmlNode& parent);
    // The same node as parent.child(name).
    XmlNode child(const std::string& name) const;

private:
    std::unordered_map<std::string, XmlNode> first_;
};

// A parsed, well-formed XML document. Immutable after parsing.
class XmlDocument : public std::enable_shared_from_this<XmlDocument> {
public:
    // Parses UTF-8 text (or another encoding that a byte-order mark or the XML declaration
    // names). Returns nullptr when the text is not well-formed and, if error is given, stores
    // a message with the line and column of the fault (the line alone in *errorLine); on
    // success error is cleared.
    // Rejected beyond what the parser itself reports: no root element, several root elements,
    // text outside the root, a repeated attribute, an '&' that does not start one of the five
    // predefined entities or a character reference to a valid XML character. A DOCTYPE is
    // skipped; entities declared in it are not supported.
    static std::shared_ptr<XmlDocument> parse(std::string_view text, std::string* error = nullptr,
                                              int* errorLine = nullptr);

    ~XmlDocument();
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    // The document (root) element.
    XmlNode root() const;

private:
    friend class XmlNode;
    // Line from 1 of a byte offset into the parsed buffer.
    int lineAt(std::ptrdiff_t offset) const;
    XmlDocument();

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace cb
