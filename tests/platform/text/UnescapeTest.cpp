/*
 * Checks unescape() from two sides: what backslash sequences turn into, and which ones make it
 * throw UnescapeError. Tables of cases feed loops that compare the result, or the sequence and
 * byte position carried by the error. The last test compares whole messages, which quote that same
 * sequence and position.
 */
#include "platform/text/Unescape.h"

#include <gtest/gtest.h>

namespace cb {
namespace {

struct UnescapeCase {
    std::string text;
    std::string expected;
};

TEST(UnescapeTest, TurnsEscapesIntoCharacters) {
    const std::vector<UnescapeCase> cases = {
        {"", ""},
        {"plain text, no escapes", "plain text, no escapes"},
        {"Line 1\\nLine 2", "Line 1\nLine 2"},
        {"a\\rb\\tc", "a\rb\tc"},
        {"\\n\\n", "\n\n"},
        {"back\\\\slash", "back\\slash"},
        {"\\\\n", "\\n"}, // an escaped backslash, then a plain n
        {"\\\\\\n", "\\\n"},
        {"\\u0041", "A"},
        {"\\u00e9\\u00C9", "éÉ"},
        {"\\u20AC", "€"},
        {"\\u0041BC", "ABC"}, // exactly four digits are taken
        {"\\uD83D\\uDE00", "😀"},
        {"\\uD83D", "\xEF\xBF\xBD"},            // high surrogate alone
        {"\\uD83Dx", "\xEF\xBF\xBD" "x"},
        {"\\uDE00\\uD83D", "\xEF\xBF\xBD\xEF\xBF\xBD"}, // wrong order: two lone halves
        {"\\uD83D\\u0041", "\xEF\xBF\xBD" "A"},
        {"\\x41", "A"},
        {"\\xe9", "é"},
        {"\\x414", "A4"}, // exactly two digits are taken
        {"\\x0a", "\n"},
        {"\\.", "."},
        {"\\ ", " "},
        {"\\\"", "\""},
        {"\\_", "_"},
        {"\\(a\\)", "(a)"},
        {"\\é", "é"},
        {"\\€", "€"},
        {"\\😀", "😀"},
        {"\\\n", "\n"},
        {"Ünïcødé \\n stays", "Ünïcødé \n stays"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(unescape(c.text), c.expected) << "unescape(\"" << c.text << "\")";
    }
}

struct RejectCase {
    std::string text;
    std::string sequence;
    // Byte offset of the backslash, not of the wrong digit: in ok\n\z the valid escape takes bytes
    // 2 and 3, so \z is at 4.
    std::size_t position;
};

TEST(UnescapeTest, RejectsUnknownAndIncompleteEscapes) {
    const std::vector<RejectCase> cases = {
        {"\\q", "\\q", 0},
        {"ab\\d", "\\d", 2},
        {"\\a", "\\a", 0},
        {"\\f", "\\f", 0},
        {"\\N", "\\N", 0}, // escape letters are lower case only
        {"\\U0041", "\\U", 0},
        {"\\X41", "\\X", 0},
        {"\\0", "\\0", 0},
        {"\\9", "\\9", 0},
        {"ok\\n\\z", "\\z", 4},
        {"\\u12", "\\u12", 0},
        {"\\u12G4", "\\u12G4", 0},
        {"\\u", "\\u", 0},
        {"\\x4", "\\x4", 0},
        {"\\xG1", "\\xG1", 0},
        {"x\\", "\\", 1},
        {"\\\\\\", "\\", 2},
    };
    for (const auto& c : cases) {
        try {
            unescape(c.text);
            // Reached only when nothing was thrown; it records a failure without leaving the test,
            // so the remaining rows still run.
            ADD_FAILURE() << "no error for \"" << c.text << "\"";
        } catch (const UnescapeError& e) {
            EXPECT_EQ(e.sequence(), c.sequence) << c.text;
            EXPECT_EQ(e.position(), c.position) << c.text;
        }
    }
}

TEST(UnescapeTest, ErrorMessagesNameTheSequence) {
    // Catches by base class, so UnescapeError has to remain a std::runtime_error for these checks
    // to see its message.
    const auto messageOf = [](const std::string& text) {
        try {
            unescape(text);
        } catch (const std::runtime_error& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(messageOf("see \\q"), "bad escape sequence \"\\q\" at byte 4: unknown escape");
    EXPECT_EQ(messageOf("\\u00g"), "bad escape sequence \"\\u00g\" at byte 0: \\u needs four hexadecimal digits");
    EXPECT_EQ(messageOf("\\x"), "bad escape sequence \"\\x\" at byte 0: \\x needs two hexadecimal digits");
    EXPECT_EQ(messageOf("end\\"), "bad escape sequence \"\\\" at byte 3: a backslash ends the text");
}

} // namespace
} // namespace cb
