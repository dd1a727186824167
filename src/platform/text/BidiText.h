#pragma once
#include <string>
#include <vector>

namespace cb {

// Right-to-left text: the direction of a paragraph, the visual order of the runs of a line,
// the script of each run, and the canonical (NFC) form of a text. Texts are UTF-8.
class BidiText {
public:
    // One run of a line: bytes [begin, end) of the line, all of one embedding level and one
    // script. Odd levels read right to left.
    struct Run {
        size_t begin = 0, end = 0;
        int level = 0;
        std::string script;  // ISO 15924 code ("Arab", "Hebr", "Latn", ...); "Zyyy" for common only
        bool rtl() const { return level % 2 == 1; }
    };

    // The paragraph's direction by its first strong character; a text without one (digits,
    // punctuation, empty) reads left to right.
    static bool isRightToLeft(const std::string& text);
    // A direction setting as authors write it: "rtl" (any case, white space around it) is
    // right to left; anything else is not.
    static bool saysRightToLeft(const std::string& value);
    // Whether anything in the text needs more than a plain left-to-right layout: a character
    // that is right to left, or of a script that needs shaping.
    static bool needsShaping(const std::string& text);

    // The runs of one line (no line breaks in it), in the order they are drawn from the left,
    // with the paragraph direction given. A line that is all left to right in one script is one
    // run.
    static std::vector<Run> visualRuns(const std::string& line, bool rightToLeftParagraph);

    // The line as it is seen from the left: the runs in visual order, a right-to-left run's
    // characters reversed (without the mirroring of brackets). For tests and logs.
    static std::string visualOrder(const std::string& line, bool rightToLeftParagraph);

    // The text cut where a line may break by the rules of its scripts (Unicode line breaking:
    // after spaces, and inside Thai, Lao or Khmer words by their dictionaries); each piece
    // keeps the spaces after it. Joined again, the pieces are the text.
    static std::vector<std::string> lineSegments(const std::string& text);
    // The text cut between its user-perceived characters (a letter with its marks stays whole).
    static std::vector<std::string> graphemes(const std::string& text);

    // The text in Unicode normalisation form C (composed); a text that is not valid UTF-8
    // stays as it is.
    static std::string toNfc(const std::string& text);
};

}  // namespace cb
