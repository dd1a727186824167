#include "platform/text/StringUtil.h"

#include <gtest/gtest.h>

namespace cb {
namespace {

struct SplitCase {
    std::string text;
    std::string sep;
    std::vector<std::string> pieces;
};

TEST(StringUtilTest, SplitKeepsEmptyPieces) {
    const std::vector<SplitCase> cases = {
        {"a_SBR_b_SBR_c", "_SBR_", {"a", "b", "c"}},
        {"", "_SBR_", {""}},
        {"abc", "_SBR_", {"abc"}},
        {"_SBR_", "_SBR_", {"", ""}},
        {"a_SBR__SBR_b", "_SBR_", {"a", "", "b"}},
        {"_SBR_a_SBR_", "_SBR_", {"", "a", ""}},
        // Left to right without overlap: the separator starts at the second underscore.
        {"a__SBR__", "_SBR_", {"a_", "_"}},
        {"aaa", "aa", {"", "a"}},
        {"abc", "", {"abc"}},
        {"Ä;ö;", ";", {"Ä", "ö", ""}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(split(c.text, c.sep), c.pieces) << "split(\"" << c.text << "\", \"" << c.sep << "\")";
    }
}

struct ReplaceCase {
    std::string text;
    std::string from;
    std::string to;
    std::string expected;
};

TEST(StringUtilTest, ReplaceAllReplacesEveryOccurrenceOnce) {
    const std::vector<ReplaceCase> cases = {
        {"a b c", " ", "_", "a_b_c"},
        {"abc", "b", "", "ac"},
        {"abc", "x", "y", "abc"},
        {"abc", "", "y", "abc"},
        {"", "a", "b", ""},
        // The output is not scanned again.
        {"aaaa", "aa", "a", "aa"},
        {"xyx", "x", "xx", "xxyxx"},
        {"units/unit{U}/lesson{U}", "{U}", "12", "units/unit12/lesson12"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(replaceAll(c.text, c.from, c.to), c.expected)
            << "replaceAll(\"" << c.text << "\", \"" << c.from << "\", \"" << c.to << "\")";
    }
}

struct ParseCase {
    std::string text;
    std::optional<int32_t> expected;
};

TEST(StringUtilTest, ParseIntAcceptsOnlyOneDecimalInt32) {
    const std::vector<ParseCase> cases = {
        {"42", 42},
        {" 42 ", 42},
        {"\t\n42\r\n", 42},
        {"+7", 7},
        {"-7", -7},
        {"-0", 0},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"4a", std::nullopt},
        {"a4", std::nullopt},
        {"4 2", std::nullopt},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"+-1", std::nullopt},
        {"--1", std::nullopt},
        {"- 1", std::nullopt},
        {"1.0", std::nullopt},
        {"0x10", std::nullopt},
        {"1e3", std::nullopt},
        {"\xD9\xA3", std::nullopt}, // Arabic-Indic three is not a decimal digit here
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseInt(c.text), c.expected) << "parseInt(\"" << c.text << "\")";
    }
}

TEST(StringUtilTest, TrimRemovesSurroundingWhiteSpaceOnly) {
    EXPECT_EQ(trim("  a b \t\r\n"), "a b");
    EXPECT_EQ(trim("\v\fx\v\f"), "x");
    EXPECT_EQ(trim(" \t "), "");
    EXPECT_EQ(trim(""), "");
    // A no-break space is not one of the trimmed characters.
    EXPECT_EQ(trim("\xC2\xA0" "a"), "\xC2\xA0" "a");
}

struct LowerCase {
    std::string text;
    std::string expected;
};

// Results of glibc's C.UTF-8 (simple one-to-one case mappings of Unicode).
TEST(StringUtilTest, ToLowerInCUtf8LowersEveryScript) {
    const std::vector<LowerCase> cases = {
        {"CaT", "cat"},
        {"already lower 123 !?", "already lower 123 !?"},
        {"ÄÖÜ İ Σ", "äöü i σ"},
        // No final-sigma rule: every capital sigma becomes the medial form.
        {"ΣΑΣ", "σασ"},
        {"ẞ", "ß"},
        {"\xE2\x84\xAA", "k"}, // KELVIN SIGN
        {"ＡＢ", "ａｂ"},
        {"ДОМ", "дом"},
        {"\xF0\x90\x90\x80", "\xF0\x90\x90\xA8"}, // DESERET CAPITAL LONG I, four bytes
        {"ǅ", "ǆ"},
        {"ß ı", "ß ı"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toLower(c.text, "C.UTF-8"), c.expected) << "toLower(\"" << c.text << "\")";
    }
}

TEST(StringUtilTest, ToLowerCopiesInvalidBytesUnchanged) {
    const std::vector<LowerCase> cases = {
        {"A\xFF" "B", "a\xFF" "b"},
        {"A\xC3", "a\xC3"},                     // cut short at the end
        {"\xC3" "A", "\xC3" "a"},               // lead byte without continuation
        {"\xC0\x81" "Z", "\xC0\x81" "z"},       // overlong
        {"\xED\xA0\x80" "Q", "\xED\xA0\x80" "q"}, // encoded surrogate
        {"\x80\x80Ä", "\x80\x80ä"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toLower(c.text, "C.UTF-8"), c.expected);
    }
}

TEST(StringUtilTest, ToLowerWithoutUnicodeRulesFallsBackToCUtf8) {
    // The bare C locale knows no non-ASCII letters; an unknown name is no locale at all.
    EXPECT_EQ(toLower("ÄB İ", "C"), "äb i");
    EXPECT_EQ(toLower("ÄB İ", "xx_NOWHERE.UTF-8"), "äb i");
    // The process locale of a test run is C, C.UTF-8 or a real UTF-8 locale; all lower these.
    EXPECT_EQ(toLower("ÄÖÜ CAT"), "äöü cat");
}

TEST(StringUtilTest, Utf8RoundTripsEveryEncodedLength) {
    for (char32_t cp : {U'\0', U'\x7F', U'\x80', U'\x7FF', U'\x800', U'\xD7FF', U'\xE000', U'\xFFFF', U'\x10000',
                        U'\x10FFFF'}) {
        std::string s;
        appendUtf8(s, cp);
        const std::size_t expectedLength = cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
        ASSERT_EQ(s.size(), expectedLength) << std::hex << static_cast<uint32_t>(cp);
        const Utf8Char ch = decodeUtf8At(s, 0);
        EXPECT_TRUE(ch.valid);
        EXPECT_EQ(ch.codePoint, cp);
        EXPECT_EQ(ch.length, expectedLength);
    }
}

TEST(StringUtilTest, AppendUtf8ReplacesWhatUtf8CannotHold) {
    for (char32_t cp : {U'\xD800', U'\xDFFF', static_cast<char32_t>(0x110000)}) {
        std::string s;
        appendUtf8(s, cp);
        EXPECT_EQ(s, "\xEF\xBF\xBD") << std::hex << static_cast<uint32_t>(cp);
    }
}

TEST(StringUtilTest, DecodeUtf8ReportsBadSequencesAsOneByte) {
    for (std::string bad : {"\x80", "\xBF", "\xC0\x80", "\xC1\xBF", "\xE0\x80\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                            "\xF5\x80\x80\x80", "\xFF", "\xC3", "\xE2\x82", "\xC3" "A", "\xF0\x9F\x98"}) {
        const Utf8Char ch = decodeUtf8At(bad, 0);
        EXPECT_FALSE(ch.valid) << testing::PrintToString(bad);
        EXPECT_EQ(ch.length, 1u);
    }
    const std::string text = "a€b";
    EXPECT_EQ(decodeUtf8At(text, 1).codePoint, U'€');
    EXPECT_EQ(decodeUtf8At(text, 1).length, 3u);
    EXPECT_FALSE(decodeUtf8At(text, 2).valid); // inside the euro sign
}

} // namespace
} // namespace cb
