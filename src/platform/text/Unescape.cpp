/*
 * Turns backslash escapes into UTF-8 text in a single pass. The loop in unescape copies the
 * stretch before each backslash unchanged, decodes one escape and moves i past it; decoded output
 * is not scanned again. Numeric escapes are read by readHex and written through appendUtf8, and
 * anything malformed leaves through fail, which throws with the sequence and its byte offset.
 */
#include "platform/text/Unescape.h"

#include "platform/text/StringUtil.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace cb {

UnescapeError::UnescapeError(const std::string& message, std::string sequence, std::size_t position)
    : std::runtime_error(message), sequence_(std::move(sequence)), position_(position) {}

namespace {

// Gives -1 for a character that is not a hexadecimal digit, which readHex takes as failure.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads exactly `digits` hexadecimal digits at pos, or nothing when any is missing.
std::optional<char32_t> readHex(std::string_view s, std::size_t pos, std::size_t digits) {
    // Checked first, so that an escape cut short by the end of the text is refused before any byte
    // is read.
    if (pos + digits > s.size()) return std::nullopt;
    char32_t value = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        const int v = hexValue(s[pos + i]);
        if (v < 0) return std::nullopt;
        value = value * 16 + static_cast<char32_t>(v);
    }
    return value;
}

bool isAsciiLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isHighSurrogate(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLowSurrogate(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Since this does not return, callers may use the optional they have just tested without another
// check.
[[noreturn]] void fail(std::string_view s, std::size_t backslash, std::size_t length, const std::string& why) {
    const std::string sequence(s.substr(backslash, length));
    throw UnescapeError("bad escape sequence \"" + sequence + "\" at byte " + std::to_string(backslash) + ": " + why,
                        sequence, backslash);
}

} // namespace

std::string unescape(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const std::size_t slash = s.find('\\', i);
        if (slash == std::string_view::npos) {
            out.append(s.substr(i));
            break;
        }
        out.append(s.substr(i, slash - i));
        // Has to precede the read of s[slash + 1], which would otherwise lie past the end of the
        // view.
        if (slash + 1 == s.size()) fail(s, slash, 1, "a backslash ends the text");

        const char c = s[slash + 1];
        switch (c) {
        case 'n': out.push_back('\n'); i = slash + 2; break;
        case 'r': out.push_back('\r'); i = slash + 2; break;
        case 't': out.push_back('\t'); i = slash + 2; break;
        case 'x': {
            // The two digits name a code point, not a raw byte: \xE9 becomes U+00E9 and is written
            // as the two bytes C3 A9.
            const auto value = readHex(s, slash + 2, 2);
            // The quoted sequence is the full four bytes, or fewer when the text ends earlier.
            if (!value) fail(s, slash, std::min<std::size_t>(4, s.size() - slash), "\\x needs two hexadecimal digits");
            appendUtf8(out, *value);
            i = slash + 4;
            break;
        }
        case 'u': {
            const auto unit = readHex(s, slash + 2, 4);
            if (!unit) fail(s, slash, std::min<std::size_t>(6, s.size() - slash), "\\u needs four hexadecimal digits");
            i = slash + 6;
            char32_t cp = *unit;
            // Texts written for UTF-16 spell characters beyond the BMP as two \u escapes.
            if (isHighSurrogate(cp) && i + 1 < s.size() && s[i] == '\\' && s[i + 1] == 'u') {
                // If the second escape is malformed or no low surrogate, i stays on its backslash,
                // so the next round of the loop handles or rejects it by itself.
                const auto low = readHex(s, i + 2, 4);
                if (low && isLowSurrogate(*low)) {
                    // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 =
                    // 0x1F600.
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (*low - 0xDC00);
                    i += 6;
                }
            }
            appendUtf8(out, cp); // a lone surrogate comes out as U+FFFD
            break;
        }
        default:
            // A doubled backslash also arrives here and yields one backslash.
            if (isAsciiLetterOrDigit(c)) fail(s, slash, 2, "unknown escape");
            // Any other character stands for itself, however many bytes it takes.
            {
                // An invalid byte has length 1, so it is copied unchanged and i still moves
                // forward.
                const std::size_t length = decodeUtf8At(s, slash + 1).length;
                out.append(s.substr(slash + 1, length));
                i = slash + 1 + length;
            }
            break;
        }
    }
    return out;
}

} // namespace cb
