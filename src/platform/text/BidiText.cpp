/*
 * Prepares UTF-8 text of mixed writing directions for drawing, with FriBidi for direction and ICU
 * for scripts, text boundaries and normalization. visualRuns() is the core: it decodes a line,
 * gets an embedding level for each code point, groups neighbours of one level and script into
 * runs, and puts the runs in drawing order. Runs are byte ranges of the original line, which
 * visualOrder() uses to cut and reorder the string. The other methods test a text's direction or
 * script, split it, or compose its characters.
 */
#include "platform/text/BidiText.h"

#include <fribidi.h>
#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/uscript.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <memory>

#include "platform/text/StringUtil.h"

namespace cb {

namespace {

// The code points of a UTF-8 text with the byte offset of each; a broken byte becomes U+FFFD.
struct Decoded {
    std::vector<FriBidiChar> chars;
    std::vector<size_t> offsets;  // one more than chars: the end
};

// Keeps the byte position of each code point so that results can be mapped back to the string. For
// "aé", three bytes long, there are two chars and the offsets 0, 1, 3; the closing offset lets
// offsets[i + 1] serve as the end of the last character too.
Decoded decode(const std::string& s) {
    Decoded d;
    d.chars.reserve(s.size());
    d.offsets.reserve(s.size() + 1);
    const auto* bytes = reinterpret_cast<const uint8_t*>(s.data());
    int32_t i = 0;
    const int32_t n = int32_t(s.size());
    while (i < n) {
        d.offsets.push_back(size_t(i));
        UChar32 c;
        // Moves i past the whole character and sets c negative when the bytes are not valid UTF-8.
        U8_NEXT(bytes, i, n, c);
        d.chars.push_back(c < 0 ? 0xFFFD : FriBidiChar(c));
    }
    d.offsets.push_back(s.size());
    return d;
}

UScriptCode scriptOf(FriBidiChar c) {
    UErrorCode err = U_ZERO_ERROR;
    UScriptCode s = uscript_getScript(UChar32(c), &err);
    // A failed lookup counts as common, so the character joins its neighbours' run instead of
    // splitting it.
    return U_FAILURE(err) ? USCRIPT_COMMON : s;
}

bool neutralScript(UScriptCode s) { return s == USCRIPT_COMMON || s == USCRIPT_INHERITED || s == USCRIPT_UNKNOWN; }

std::string scriptName(UScriptCode s) {
    const char* name = uscript_getShortName(s);
    return name ? name : "Zyyy";
}

}  // namespace

bool BidiText::isRightToLeft(const std::string& text) {
    if (text.empty()) return false;
    Decoded d = decode(text);
    std::vector<FriBidiCharType> types(d.chars.size());
    fribidi_get_bidi_types(d.chars.data(), FriBidiStrIndex(d.chars.size()), types.data());
    // The first character with a strong direction decides. Text of digits and punctuation alone
    // has none and gives false.
    return fribidi_get_par_direction(types.data(), FriBidiStrIndex(types.size())) == FRIBIDI_PAR_RTL;
}

bool BidiText::saysRightToLeft(const std::string& value) { return toLower(trim(value)) == "rtl"; }

// True as soon as one character is right-to-left, is a direction control, or belongs to a script
// other than Latin, Greek and Cyrillic. An accented Latin letter or a curly quote gives false, a
// Hebrew, Thai or Chinese letter true.
bool BidiText::needsShaping(const std::string& text) {
    bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) return false;
    Decoded d = decode(text);
    for (FriBidiChar c : d.chars) {
        if (c < 0x80) continue;
        // Isolate controls are tested on their own because the explicit type covers only
        // embeddings, overrides and their terminator.
        if (FRIBIDI_IS_RTL(fribidi_get_bidi_type(c)) || FRIBIDI_IS_EXPLICIT(fribidi_get_bidi_type(c)) || FRIBIDI_IS_ISOLATE(fribidi_get_bidi_type(c)))
            return true;
        UScriptCode s = scriptOf(c);
        if (!neutralScript(s) && s != USCRIPT_LATIN && s != USCRIPT_GREEK && s != USCRIPT_CYRILLIC) return true;
    }
    return false;
}

std::vector<BidiText::Run> BidiText::visualRuns(const std::string& line, bool rightToLeftParagraph) {
    std::vector<Run> runs;
    if (line.empty()) return runs;
    Decoded d = decode(line);
    const auto len = FriBidiStrIndex(d.chars.size());
    std::vector<FriBidiCharType> types(d.chars.size());
    std::vector<FriBidiBracketType> brackets(d.chars.size());
    std::vector<FriBidiLevel> levels(d.chars.size());
    fribidi_get_bidi_types(d.chars.data(), len, types.data());
    fribidi_get_bracket_types(d.chars.data(), len, types.data(), brackets.data());
    FriBidiParType base = rightToLeftParagraph ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
    // The base direction is given, not detected from the text. A zero result means failure; then
    // the whole line gets the paragraph's plain level, 1 or 0.
    if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), len, &base, levels.data()))
        std::fill(levels.begin(), levels.end(), FriBidiLevel(rightToLeftParagraph ? 1 : 0));

    // Logical runs: a new run where the level changes, or a script other than the run's own
    // begins (common characters such as spaces and digits join the run they are in).
    std::vector<UScriptCode> scripts(d.chars.size());
    for (size_t i = 0; i < d.chars.size(); ++i) scripts[i] = scriptOf(d.chars[i]);
    std::vector<UScriptCode> runScripts;
    for (size_t i = 0; i < d.chars.size(); ++i) {
        const bool neutral = neutralScript(scripts[i]);
        if (!runs.empty() && runs.back().level == levels[i] &&
            (neutral || neutralScript(runScripts.back()) || runScripts.back() == scripts[i])) {
            runs.back().end = d.offsets[i + 1];
            // A run that began with neutral characters takes the script of its first real letter.
            // In "(abc" the bracket opens a common run and "a" makes it Latin; a Greek letter
            // after that starts a new run.
            if (neutralScript(runScripts.back()) && !neutral) runScripts.back() = scripts[i];
            continue;
        }
        runs.push_back({d.offsets[i], d.offsets[i + 1], int(levels[i]), ""});
        runScripts.push_back(scripts[i]);
    }
    // Named only now, because a run's script can still change while it grows.
    for (size_t i = 0; i < runs.size(); ++i) runs[i].script = scriptName(runScripts[i]);

    // Reordering: from the highest level down to the lowest odd one, every stretch of runs at
    // that level or above is reversed.
    int highest = 0, lowestOdd = 255;
    for (const Run& r : runs) {
        highest = std::max(highest, r.level);
        if (r.level % 2 == 1) lowestOdd = std::min(lowestOdd, r.level);
    }
    // For runs A, B, C with levels 1, 2, 2, level 2 turns B C round to give A C B, then level 1
    // turns the whole line to B C A. The two left-to-right runs end up in reading order, with A to
    // their right.
    for (int level = highest; level >= lowestOdd && level > 0; --level) {
        for (size_t i = 0; i < runs.size();) {
            if (runs[i].level < level) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < runs.size() && runs[j].level >= level) ++j;
            std::reverse(runs.begin() + std::ptrdiff_t(i), runs.begin() + std::ptrdiff_t(j));
            i = j;
        }
    }
    return runs;
}

std::string BidiText::visualOrder(const std::string& line, bool rightToLeftParagraph) {
    std::string out;
    for (const Run& r : visualRuns(line, rightToLeftParagraph)) {
        std::string part = line.substr(r.begin, r.end - r.begin);
        if (!r.rtl()) {
            out += part;
            continue;
        }
        // The runs come in drawing order, but the text inside a right-to-left run is still in
        // logical order. It is reversed by whole code points, since reversing bytes would break
        // the UTF-8: three letters at offsets 0, 2, 4 are copied as bytes 4-6, 2-4, 0-2.
        Decoded d = decode(part);
        for (size_t i = d.chars.size(); i-- > 0;) out += part.substr(d.offsets[i], d.offsets[i + 1] - d.offsets[i]);
    }
    return out;
}

namespace {

// Cuts text at places where a line may break, or between the characters a reader sees. "to be"
// gives "to " and "be" as line pieces; a letter followed by a combining accent stays one piece in
// the other mode.
std::vector<std::string> pieces(const std::string& text, bool lines) {
    std::vector<std::string> out;
    if (text.empty()) return out;
    UErrorCode err = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(lines ? icu::BreakIterator::createLineInstance(icu::Locale::getRoot(), err)
                                                 : icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), err));
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(text);
    // If ICU has no iterator to offer, the text comes back whole as a single piece, so nothing is
    // lost.
    if (U_FAILURE(err) || !it) {
        out.push_back(text);
        return out;
    }
    it->setText(u);
    int32_t start = it->first();
    // The boundaries count UTF-16 units of u, not bytes of text, so the pieces must be cut from u.
    // The temporary substring shares u's buffer and is converted before u goes away.
    for (int32_t end = it->next(); end != icu::BreakIterator::DONE; start = end, end = it->next()) {
        std::string piece;
        u.tempSubStringBetween(start, end).toUTF8String(piece);
        out.push_back(std::move(piece));
    }
    return out;
}

}  // namespace

std::vector<std::string> BidiText::lineSegments(const std::string& text) { return pieces(text, true); }

std::vector<std::string> BidiText::graphemes(const std::string& text) { return pieces(text, false); }

// Joins letters and combining marks where a composed character exists: "e" plus U+0301, three
// bytes, becomes a two-byte "é". Plain ASCII is already in this form, and on an ICU failure the
// text is returned as it was.
std::string BidiText::toNfc(const std::string& text) {
    bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) return text;
    UErrorCode err = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(err);
    if (U_FAILURE(err) || !nfc) return text;
    icu::UnicodeString source = icu::UnicodeString::fromUTF8(text);
    // The conversion puts U+FFFD in place of broken bytes. If it shows up here but was not in the
    // input, the input was malformed and is returned unchanged, which keeps its original bytes.
    if (source.indexOf(UChar(0xFFFD)) >= 0 && text.find("\xEF\xBF\xBD") == std::string::npos) return text;
    icu::UnicodeString composed = nfc->normalize(source, err);
    if (U_FAILURE(err)) return text;
    std::string out;
    composed.toUTF8String(out);
    return out;
}

}  // namespace cb
