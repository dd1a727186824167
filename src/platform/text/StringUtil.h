#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cb {

// Splits at every occurrence of sep, scanning left to right without overlap.
// Empty pieces are kept: "a__" split at "_" gives {"a", "", ""}; "" gives {""}.
// An empty separator gives the whole text as the one piece.
std::vector<std::string> split(std::string_view s, std::string_view sep);

// Replaces every non-overlapping occurrence of from, left to right. An empty from changes nothing.
std::string replaceAll(std::string s, std::string_view from, std::string_view to);

// Decimal 32-bit integer with optional surrounding white space (tab, line feed, vertical tab,
// form feed, carriage return, space) and one optional sign. Anything else, or a value outside
// the int32 range, gives nothing.
std::optional<int32_t> parseInt(std::string_view s);

// Removes the white space that parseInt accepts from both ends.
std::string trim(std::string_view s);

// Lower-cases UTF-8 text code point by code point with the case rules of the process's
// locale (LC_ALL / LC_CTYPE / LANG). A locale that does not use UTF-8, such as the bare "C"
// of many containers, would leave every non-ASCII letter alone, so C.UTF-8 is used instead.
// Bytes that are not valid UTF-8 are copied unchanged.
std::string toLower(std::string_view utf8);

// The same with the rules of the named locale; a name the system does not know gives C.UTF-8.
std::string toLower(std::string_view utf8, const char* localeName);

// One decoded UTF-8 sequence: its code point and its length in bytes. An invalid sequence
// (stray continuation byte, overlong form, surrogate, beyond U+10FFFF, cut short) is reported
// as valid = false with length 1, so that callers can step over the single bad byte.
struct Utf8Char {
    char32_t codePoint = 0;
    std::size_t length = 0;
    bool valid = false;
};

// Decodes the sequence starting at byte pos; pos must be inside s.
Utf8Char decodeUtf8At(std::string_view s, std::size_t pos);

// Appends the UTF-8 form of a code point; surrogates and values beyond U+10FFFF become U+FFFD.
void appendUtf8(std::string& out, char32_t codePoint);

} // namespace cb
