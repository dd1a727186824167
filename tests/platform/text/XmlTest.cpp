/*
 * Parses small documents from strings and checks what the node tree answers: joined text, child
 * and sibling lookup, attributes, lifetime and error messages. Documents expected to be good go
 * through parseOk(), which records a failure but can still return null, so its callers test the
 * pointer before using root(). From there nodes are reached by name, and a lookup that finds
 * nothing gives an invalid node rather than an error. Malformed input goes straight to
 * XmlDocument::parse, and the line, column and reason are compared exactly.
 */
#include "platform/text/Xml.h"

#include <gtest/gtest.h>

namespace cb {
namespace {

std::shared_ptr<XmlDocument> parseOk(const std::string& text) {
    // Starts non-empty so that the check below proves a successful parse clears the caller's
    // string instead of leaving old text in it.
    std::string error = "stale";
    auto doc = XmlDocument::parse(text, &error);
    EXPECT_TRUE(doc) << text << "\n" << error;
    EXPECT_EQ(error, "");
    return doc;
}

std::vector<std::string> namesOf(const std::vector<XmlNode>& nodes) {
    std::vector<std::string> names;
    for (const auto& n : nodes) names.push_back(n.name());
    return names;
}

struct ValueCase {
    std::string document;
    std::string expected; // value of the root's first child "n"
};

TEST(XmlTest, ValueJoinsTheTextInsideAnElement) {
    // Literal white space standing alone between tags is dropped piece by piece: the blank between
    // the b and i elements vanishes, giving Unitone. White space from CDATA or from a character
    // reference counts as content and is kept. A literal \r\n and a lone \r both arrive as \n.
    const std::vector<ValueCase> cases = {
        {"<r><n>Unit 1</n></r>", "Unit 1"},
        {"<r><n>\n  Unit 1\n</n></r>", "\n  Unit 1\n"},
        {"<r><n>  two  spaces  </n></r>", "  two  spaces  "},
        {"<r><n/></r>", ""},
        {"<r><n></n></r>", ""},
        // Whitespace-only text is dropped wherever it stands, also as the only content.
        {"<r><n> \n\t </n></r>", ""},
        {"<r><n>\n  <b>A</b>\n  <b>B</b>\n</n></r>", "AB"},
        {"<r><n><b>Unit</b> <i>one</i></n></r>", "Unitone"},
        // Text with any other character keeps its white space.
        {"<r><n>Unit <b>one</b> and <i>two<j>!</j></i> end</n></r>", "Unit one and two! end"},
        {"<r><n>a<![CDATA[ <b>&amp; ]]>z</n></r>", "a <b>&amp; z"},
        {"<r><n><![CDATA[  ]]></n></r>", "  "},
        {"<r><n>&lt;&gt;&amp;&apos;&quot;</n></r>", "<>&'\""},
        {"<r><n>&#65;&#x42;&#xe9;&#8364;&#x1F600;</n></r>", "ABé€😀"},
        {"<r><n>&#10;</n></r>", "\n"},
        {"<r><n>&#32;</n></r>", " "},
        {"<r><n>a\r\nb\rc</n></r>", "a\nb\nc"},
        {"<r><n>a<!-- not text -->b<?pi not text?>c</n></r>", "abc"},
        {"<r><n>Ünit ٣ \\n</n></r>", "Ünit ٣ \\n"},
        {"<r><m>other</m><n>mine</n><n>second</n></r>", "mine"},
    };
    for (const auto& c : cases) {
        auto doc = parseOk(c.document);
        if (!doc) continue;
        const XmlNode n = doc->root().child("n");
        // Fatal, unlike the check after it: if the child is not found, the test ends and later
        // rows are not tried.
        ASSERT_TRUE(n.valid()) << c.document;
        EXPECT_EQ(n.value(), c.expected) << c.document;
    }
}

TEST(XmlTest, RootValueIncludesAllDescendants) {
    auto doc = parseOk("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Units>x<a>y<b>z</b></a>w</Units>\n");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->root().name(), "Units");
    // Depth-first in document order: x, then y and z from the nested elements, then w after they
    // close.
    EXPECT_EQ(doc->root().value(), "xyzw");
}

TEST(XmlTest, ProloguesAreSkipped) {
    const std::vector<std::string> documents = {
        "\xEF\xBB\xBF<r>ok</r>",
        "<?xml version='1.0'?><!-- about --><!DOCTYPE r><r>ok</r><!-- after -->",
        "\n\n  <r>ok</r>\n\n",
    };
    for (const auto& text : documents) {
        auto doc = parseOk(text);
        if (!doc) continue;
        EXPECT_EQ(doc->root().name(), "r");
        EXPECT_EQ(doc->root().value(), "ok");
    }
}

TEST(XmlTest, ChildLookupIsExactAndTakesTheFirst) {
    auto doc = parseOk(
        "<Root>text<unit id='0'/><!-- c --><Unit id='1'><U_Name>A</U_Name></Unit>"
        "<Lesson1/><Unit id='2'/><Units id='3'/></Root>");
    ASSERT_TRUE(doc);
    const XmlNode root = doc->root();

    EXPECT_EQ(root.child("Unit").attribute("id"), "1");
    EXPECT_EQ(root.child("unit").attribute("id"), "0");
    EXPECT_FALSE(root.child("UNIT"));
    EXPECT_FALSE(root.child("Uni"));
    EXPECT_FALSE(root.child("Lesson"));
    EXPECT_TRUE(root.child("Lesson1"));
    EXPECT_FALSE(root.child("U_Name")) << "only direct children are looked up";

    // Text and comments are not elements, so they are left out of the list.
    EXPECT_EQ(namesOf(root.children()), (std::vector<std::string>{"unit", "Unit", "Lesson1", "Unit", "Units"}));
    const auto units = root.children("Unit");
    ASSERT_EQ(units.size(), 2u);
    EXPECT_EQ(units[0].attribute("id"), "1");
    EXPECT_EQ(units[1].attribute("id"), "2");
    EXPECT_TRUE(root.children("Nothing").empty());

    EXPECT_EQ(units[0].nextSibling().name(), "Lesson1");
    // Passes over Lesson1 to the next Unit. Handles to the same element compare equal even when
    // obtained by different routes.
    EXPECT_EQ(units[0].nextSibling("Unit"), units[1]);
    EXPECT_FALSE(units[1].nextSibling("Unit"));
    EXPECT_EQ(units[0].child("U_Name").parent(), units[0]);
    EXPECT_FALSE(root.parent());
    EXPECT_FALSE(units[0] == units[1]);
}

TEST(XmlTest, ChildIndexFindsWhatChildLookupFinds) {
    auto doc = parseOk(
        "<Root>text<unit id='0'/><!-- c --><Unit id='1'><U_Name>A</U_Name></Unit>"
        "<Lesson1/><Unit id='2'/><Units id='3'/></Root>");
    ASSERT_TRUE(doc);
    const XmlNode root = doc->root();
    const XmlChildIndex index(root);
    // The index must agree with the plain lookup on hits and misses alike, so the names include
    // other letter case, mere prefixes, a grandchild and the empty string.
    for (const char* name : {"Unit", "unit", "UNIT", "Uni", "Lesson", "Lesson1", "Units", "U_Name", ""}) {
        EXPECT_EQ(index.child(name), root.child(name)) << name;
        EXPECT_EQ(bool(index.child(name)), bool(root.child(name))) << name;
    }
    // Two children are named Unit; the index has to answer with the first, as child() does.
    EXPECT_EQ(index.child("Unit").attribute("id"), "1");
    // An invalid node may be indexed; the resulting index finds nothing.
    EXPECT_FALSE(XmlChildIndex(XmlNode()).child("Unit"));
}

TEST(XmlTest, AttributesAreResolvedAndOrdered) {
    auto doc = parseOk("<r a=\"1\" b='x &amp; &#x41;' c=\"line&#10;break\" empty=\"\"/>");
    ASSERT_TRUE(doc);
    const XmlNode r = doc->root();
    EXPECT_EQ(r.attribute("b"), "x & A");
    EXPECT_EQ(r.attribute("c"), "line\nbreak");
    // attribute() returns an empty string for an empty and for a missing attribute alike, so
    // hasAttribute() is needed to tell them apart.
    EXPECT_TRUE(r.hasAttribute("empty"));
    EXPECT_EQ(r.attribute("empty"), "");
    EXPECT_FALSE(r.hasAttribute("A"));
    EXPECT_EQ(r.attribute("missing"), "");
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"a", "1"}, {"b", "x & A"}, {"c", "line\nbreak"}, {"empty", ""}};
    EXPECT_EQ(r.attributes(), expected);
}

TEST(XmlTest, InvalidNodeAnswersEmpty) {
    auto doc = parseOk("<r><a>x</a></r>");
    ASSERT_TRUE(doc);
    const XmlNode missing = doc->root().child("b");
    // Three ways to get an invalid node: a failed lookup, a lookup on that result, and default
    // construction. Since lookups on an invalid node are harmless, a chain of child() calls needs
    // checking only at its end.
    for (const XmlNode& n : {missing, missing.child("a"), XmlNode()}) {
        EXPECT_FALSE(n.valid());
        EXPECT_FALSE(static_cast<bool>(n));
        EXPECT_EQ(n.name(), "");
        EXPECT_EQ(n.value(), "");
        EXPECT_TRUE(n.children().empty());
        EXPECT_TRUE(n.children("a").empty());
        EXPECT_FALSE(n.nextSibling());
        EXPECT_FALSE(n.parent());
        EXPECT_FALSE(n.hasAttribute("a"));
        EXPECT_EQ(n.attribute("a"), "");
        EXPECT_TRUE(n.attributes().empty());
    }
}

TEST(XmlTest, NodeKeepsItsDocumentAlive) {
    XmlNode name;
    // Observes the document without owning it, so it expires as soon as the last owner is gone.
    std::weak_ptr<XmlDocument> watch;
    {
        // doc is confined to this block; after it, name is the only handle left to keep the tree
        // alive.
        auto doc = parseOk("<r><U_Name>Unit <b>1</b></U_Name></r>");
        ASSERT_TRUE(doc);
        watch = doc;
        name = doc->root().child("U_Name");
    }
    EXPECT_FALSE(watch.expired());
    EXPECT_EQ(name.value(), "Unit 1");
    // Overwriting the last node releases the document, so value() has to be read before this.
    name = XmlNode();
    EXPECT_TRUE(watch.expired());
}

struct MalformedCase {
    std::string document;
    std::string error;
};

TEST(XmlTest, MalformedDocumentsAreRejectedWithWhere) {
    const std::vector<MalformedCase> cases = {
        {"", "XML not well-formed at line 1, column 1: no root element"},
        {"  \n ", "XML not well-formed at line 2, column 2: no root element"},
        {"<!-- only a comment -->", "XML not well-formed at line 1, column 24: no root element"},
        {"<r><a></r>", "XML not well-formed at line 1, column 9: Start-end tags mismatch"},
        {"<r>\n  <a>\n</r>", "XML not well-formed at line 3, column 3: Start-end tags mismatch"},
        {"<r>", "XML not well-formed at line 1, column 3: Start-end tags mismatch"},
        {"<r><!-- open </r>", "XML not well-formed at line 1, column 17: Error parsing comment"},
        {"<r a=1/>", "XML not well-formed at line 1, column 6: Error parsing element attribute"},
        {"<r/><s/>", "XML not well-formed at line 1, column 6: more than one root element"},
        {"before<r/>", "XML not well-formed at line 1, column 1: text outside the root element"},
        {"<r/>\nafter", "XML not well-formed at line 1, column 5: text outside the root element"},
        {"<r>&bogus;</r>", "XML not well-formed at line 1, column 4: undeclared entity &bogus;"},
        {"<r>a & b</r>",
         "XML not well-formed at line 1, column 6: '&' that does not start an entity or character reference"},
        {"<r>&#0;</r>", "XML not well-formed at line 1, column 4: character reference &#0; is not an XML character"},
        {"<r>&#x110000;</r>",
         "XML not well-formed at line 1, column 4: character reference &#x110000; is not an XML character"},
        {"<r>&#xZ;</r>", "XML not well-formed at line 1, column 4: malformed character reference &#xZ;"},
        {"<r>&#X41;</r>", "XML not well-formed at line 1, column 4: malformed character reference &#X41;"},
        {"<r>\n<Ü>&amp;&nope;</Ü></r>", "XML not well-formed at line 2, column 9: undeclared entity &nope;"},
        {"<r a='1' a='2'/>", "XML not well-formed at line 1, column 2: attribute \"a\" repeated in <r>"},
        {"<r a='&x;'/>", "XML not well-formed at line 1, column 2: in attribute \"a\": undeclared entity &x;"},
        {"<r a='<'/>", "XML not well-formed at line 1, column 2: '<' in attribute \"a\""},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(XmlDocument::parse(c.document, &error), nullptr) << c.document;
        EXPECT_EQ(error, c.error) << c.document;
    }
    // The error text is optional.
    EXPECT_EQ(XmlDocument::parse("<r>"), nullptr);
}

} // namespace
} // namespace cb
