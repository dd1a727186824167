#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace cb {

// A text holds an escape sequence that unescape does not know or that is cut short.
class UnescapeError : public std::runtime_error {
public:
    UnescapeError(const std::string& message, std::string sequence, std::size_t position);

    // The offending sequence as written, starting with its backslash.
    const std::string& sequence() const { return sequence_; }
    // Byte offset of that backslash in the input.
    std::size_t position() const { return position_; }

private:
    std::string sequence_;
    std::size_t position_;
};

// Turns the escape sequences of authored texts into the characters they stand for:
//   \n line feed, \r carriage return, \t tab, \\ backslash,
//   \uXXXX the UTF-16 code unit XXXX (a \u high surrogate followed by a \u low surrogate
//          make one character; a surrogate left alone becomes U+FFFD),
//   \xXX   the character U+00XX,
//   a backslash before any other character that is not an ASCII letter or digit gives that
//   character (also a multibyte one).
// Throws UnescapeError for a backslash before any other letter or a digit, for \u or \x
// without enough hexadecimal digits, and for a backslash that ends the text.
// Input and output are UTF-8; text without backslashes comes back unchanged.
std::string unescape(std::string_view s);

} // namespace cb
