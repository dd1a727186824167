#include "platform/text/BidiText.h"

#include <gtest/gtest.h>

namespace cb {
namespace {

// Hebrew letters alef, bet, gimel, dalet, he.
const std::string A = "\xd7\x90", B = "\xd7\x91", G = "\xd7\x92", D = "\xd7\x93", H = "\xd7\x94";
// Arabic letters alef, beh, teh.
const std::string ALEF = "\xd8\xa7", BEH = "\xd8\xa8", TEH = "\xd8\xaa";

TEST(BidiTextTest, TheFirstStrongCharacterDecidesTheParagraphDirection) {
    struct Case {
        std::string text;
        bool rtl;
    };
    const Case cases[] = {
        {A + B + G, true},
        {ALEF + BEH + TEH, true},
        {"123 " + A + B, true},       // digits are not strong
        {"(" + A + ") abc", true},
        {"abc " + A + B, false},
        {"", false},
        {"123 - 45", false},          // no strong character at all
        {"\xd9\xa1\xd9\xa2", false},  // Arabic-Indic digits alone are not strong either
        {"\xe2\x80\x8f" "12 abc", true},  // a RIGHT-TO-LEFT MARK before a number and a Latin word
    };
    for (const Case& c : cases) EXPECT_EQ(BidiText::isRightToLeft(c.text), c.rtl) << c.text;
}

TEST(BidiTextTest, VisualOrderOfMixedLines) {
    // The line as seen from the left; a right-to-left run's characters are reversed, numbers
    // and Latin words keep their own order.
    struct Case {
        std::string line;
        bool rtl;
        std::string visual;
    };
    const Case cases[] = {
        {A + B + G, true, G + B + A},
        {A + B + G + " 123", true, "123 " + G + B + A},
        {A + B + " 1.5 " + D + H, true, H + D + " 1.5 " + B + A},
        {A + B + " abc def " + G, true, G + " abc def " + B + A},
        {"abc " + A + B + G + " def", false, "abc " + G + B + A + " def"},
        {"abc, " + A + B + "!", false, "abc, " + B + A + "!"},
        {A + B + "!", true, "!" + B + A},
        {"12 " + A + B + " 34", true, "34 " + B + A + " 12"},
        {A + " 10-20 " + B, true, B + " 10-20 " + A},
        {ALEF + BEH + " OK " + TEH, true, TEH + " OK " + BEH + ALEF},
        {"Plain text", false, "Plain text"},
        {"", true, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(BidiText::visualOrder(c.line, c.rtl), c.visual) << c.line;
}

TEST(BidiTextTest, RunsCarryTheirScriptAndDirection) {
    auto runs = BidiText::visualRuns(ALEF + BEH + " abc " + A + B, true);
    // Drawn from the left: Hebrew, Latin, Arabic.
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].script, "Hebr");
    EXPECT_TRUE(runs[0].rtl());
    EXPECT_EQ(runs[1].script, "Latn");
    EXPECT_FALSE(runs[1].rtl());
    EXPECT_EQ(runs[2].script, "Arab");
    EXPECT_TRUE(runs[2].rtl());
    EXPECT_EQ(BidiText::visualRuns("Plain text", false).size(), 1u);
}

TEST(BidiTextTest, ShapingIsNeededForRightToLeftAndComplexScripts) {
    EXPECT_FALSE(BidiText::needsShaping("The cow, caf\xc3\xa9, \xd0\x9a\xd0\xbe\xd1\x82, \xce\xb1"));
    EXPECT_TRUE(BidiText::needsShaping(A));
    EXPECT_TRUE(BidiText::needsShaping("\xe0\xa4\xa8\xe0\xa4\xae"));  // Devanagari
}

TEST(BidiTextTest, LinesMayBreakWhereTheScriptAllows) {
    using Pieces = std::vector<std::string>;
    EXPECT_EQ(BidiText::lineSegments("the cat  sat"), (Pieces{"the ", "cat  ", "sat"}));
    EXPECT_EQ(BidiText::lineSegments(A + B + " " + G + D), (Pieces{A + B + " ", G + D}));
    EXPECT_EQ(BidiText::lineSegments(""), Pieces{});
    // Thai is written without spaces between words: it breaks between them all the same.
    const std::string thai = "\xe0\xb8\xa0\xe0\xb8\xb2\xe0\xb8\xa9\xe0\xb8\xb2\xe0\xb9\x84\xe0\xb8\x97\xe0\xb8\xa2";  // ภาษาไทย
    Pieces words = BidiText::lineSegments(thai);
    EXPECT_GE(words.size(), 2u);
    std::string joined;
    for (const auto& w : words) joined += w;
    EXPECT_EQ(joined, thai);
    // A letter keeps its marks when a word must be cut.
    const std::string pointed = "\xd7\x91\xd6\xb8\xd6\xbc" + A;  // bet with qamats and dagesh, alef
    EXPECT_EQ(BidiText::graphemes(pointed), (Pieces{"\xd7\x91\xd6\xb8\xd6\xbc", A}));
}

TEST(BidiTextTest, NfcComposes) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"e\xcc\x81", "\xc3\xa9"},                             // e + combining acute -> é
        {"\xc3\xa9", "\xc3\xa9"},                              // already composed
        {ALEF + "\xd9\x94", "\xd8\xa3"},                        // alef + hamza above -> alef with hamza
        {"\xd7\xa9\xd7\x81", "\xd7\xa9\xd7\x81"},               // shin + shin dot has no composed form in NFC
        {"\xd7\x91\xd6\xb8\xd6\xbc", "\xd7\x91\xd6\xb8\xd6\xbc"},  // marks in canonical order stay
        {"\xd7\x91\xd6\xbc\xd6\xb8", "\xd7\x91\xd6\xb8\xd6\xbc"},  // dagesh before qamats is put after it
        {"plain", "plain"},
        {"", ""},
        {"\xff\xfe broken", "\xff\xfe broken"},                  // not UTF-8: as it is
    };
    for (const Case& c : cases) EXPECT_EQ(BidiText::toNfc(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace cb
