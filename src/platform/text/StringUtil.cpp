/*
 * Small text helpers that work on byte positions: cutting, replacing, trimming, reading integers,
 * coding UTF-8 and lower-casing. Both toLower forms get a locale handle from openCaseLocale and
 * pass it to lowerWith, which decodes with decodeUtf8At, maps the code point and writes it back
 * with appendUtf8. The one state kept between calls is the process locale handle inside toLower.
 */
#include "platform/text/StringUtil.h"

#include <charconv>
#include <langinfo.h>
#include <locale.h>
#include <wctype.h>

namespace cb {

std::vector<std::string> split(std::string_view s, std::string_view sep) {
    std::vector<std::string> pieces;
    // Without this return the loop below would not end: an empty separator is found at start
    // itself, and start would then advance by zero.
    if (sep.empty()) {
        pieces.emplace_back(s);
        return pieces;
    }
    std::size_t start = 0;
    for (;;) {
        const std::size_t hit = s.find(sep, start);
        if (hit == std::string_view::npos) {
            // When the text ends with a separator, start equals s.size() here; substr accepts that
            // position and gives the empty last piece.
            pieces.emplace_back(s.substr(start));
            return pieces;
        }
        pieces.emplace_back(s.substr(start, hit - start));
        start = hit + sep.size();
    }
}

std::string replaceAll(std::string s, std::string_view from, std::string_view to) {
    // An empty from would match at every position without moving start, so it must leave before
    // the loop.
    if (from.empty()) return s;
    std::string out;
    out.reserve(s.size());
    std::size_t start = 0;
    for (;;) {
        const std::size_t hit = s.find(from, start);
        if (hit == std::string::npos) break;
        // The result is built in a separate string and the search stays on s, so inserted text is
        // not searched again: "aba" with "a" replaced by "aa" gives "aabaa".
        out.append(s, start, hit - start);
        out.append(to);
        start = hit + from.size();
    }
    out.append(s, start, std::string::npos);
    return out;
}

namespace {

// Compares plain characters rather than asking the C library, so the answer does not depend on the
// locale and bytes of multibyte characters do not count as blank. The range from tab to carriage
// return also takes in line feed, vertical tab and form feed.
bool isBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

} // namespace

// For a text of blanks alone b runs up to e, the second loop stops at once and the result is
// empty.
std::string trim(std::string_view s) {
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && isBlank(s[b])) ++b;
    while (e > b && isBlank(s[e - 1])) --e;
    return std::string(s.substr(b, e - b));
}

std::optional<int32_t> parseInt(std::string_view s) {
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && isBlank(s[b])) ++b;
    while (e > b && isBlank(s[e - 1])) --e;
    std::string_view body = s.substr(b, e - b);

    bool negative = false;
    if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    // from_chars would take a second sign; only digits may follow ours.
    if (body.empty() || body.front() < '0' || body.front() > '9') return std::nullopt;

    // Parse the magnitude wide so that -2147483648 fits before the sign is applied.
    int64_t magnitude = 0;
    // from_chars stops at the first character that is not a digit, so "12a" is caught by the end
    // check and not by ec. A magnitude too large even for 64 bits sets ec.
    const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), magnitude);
    if (ec != std::errc() || end != body.data() + body.size()) return std::nullopt;
    const int64_t value = negative ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(value);
}

// Takes the payload bits of the lead byte, then adds six bits per continuation byte: E2 82 AC
// starts with 0x2, becomes 0x82 and then 0x20AC. On an invalid result codePoint holds the raw lead
// byte, so callers must look at valid first.
Utf8Char decodeUtf8At(std::string_view s, std::size_t pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) return {lead, 1, true};

    std::size_t length = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    // C0 and C1 are left out because they could only begin overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        cp = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        cp = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        cp = lead & 0x07;
        minimum = 0x10000;
    } else {
        return {lead, 1, false};
    }
    // Must come before the loop, which reads up to pos + length - 1.
    if (pos + length > s.size()) return {lead, 1, false};
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char c = byte(pos + i);
        if ((c & 0xC0) != 0x80) return {lead, 1, false};
        cp = (cp << 6) | (c & 0x3F);
    }
    // Well-formed bits can still spell a forbidden value: E0 80 80 gives 0, below the minimum of
    // 0x800, ED A0 80 gives the surrogate D800, and F4 90 80 80 gives 0x110000.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {lead, 1, false};
    return {cp, length, true};
}

// The number of bytes follows from the size of the code point. U+00E9, for example, takes two:
// 0xC0 | 3 is C3 and 0x80 | 0x29 is A9.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

namespace {

bool usesUtf8(locale_t loc) {
    const std::string_view codeset = nl_langinfo_l(CODESET, loc);
    return codeset == "UTF-8" || codeset == "utf8";
}

// A locale handle whose towlower covers Unicode, or null when not even C.UTF-8 exists.
// The caller owns the handle.
locale_t openCaseLocale(const char* name) {
    if (locale_t loc = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(0))) {
        if (usesUtf8(loc)) return loc;
        // The rejected handle is released before the fallback is opened, as nothing else refers to
        // it.
        freelocale(loc);
    }
    return newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
}

// With a null locale only A to Z are lowered and other valid characters are copied as they are.
// Since mapped characters are encoded anew, the result may differ from the input in byte length.
std::string lowerWith(std::string_view s, locale_t loc) {
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const Utf8Char ch = decodeUtf8At(s, i);
        if (!ch.valid) {
            out.push_back(s[i]);
        } else if (ch.codePoint < 0x80 && loc == static_cast<locale_t>(0)) {
            const char c = static_cast<char>(ch.codePoint);
            out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
        } else if (loc == static_cast<locale_t>(0)) {
            out.append(s.substr(i, ch.length));
        } else {
            appendUtf8(out, static_cast<char32_t>(towlower_l(static_cast<wint_t>(ch.codePoint), loc)));
        }
        i += ch.length;
    }
    return out;
}

} // namespace

std::string toLower(std::string_view utf8) {
    // Resolved once: the environment's locale does not change while the app runs.
    static const locale_t processLocale = openCaseLocale("");
    return lowerWith(utf8, processLocale);
}

// Opens and frees a locale on each call, unlike the form above, which keeps its handle.
std::string toLower(std::string_view utf8, const char* localeName) {
    const locale_t loc = openCaseLocale(localeName);
    std::string out = lowerWith(utf8, loc);
    // The handle is null when C.UTF-8 could not be opened either, and freelocale must not be given
    // a null handle.
    if (loc != static_cast<locale_t>(0)) freelocale(loc);
    return out;
}

} // namespace cb
