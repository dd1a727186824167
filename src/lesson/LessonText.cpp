#include "lesson/LessonText.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/text/StringUtil.h"

namespace cb {

namespace {

void emit(const TraceSink& trace, const std::string& line) {
    if (trace)
        trace(line);
    else
        Log::debug(line);
}

const char* const kSeparator = "_SBR_";

}  // namespace

std::string removeExtraSpaces(std::string_view str) {
    if (str.empty()) return std::string(str);
    // Runs of spaces first, so a space, a tab and a space leave two spaces once the tab goes.
    std::string collapsed;
    collapsed.reserve(str.size());
    for (char c : str) {
        if (c == ' ' && !collapsed.empty() && collapsed.back() == ' ') continue;
        collapsed += c;
    }
    std::string noTabs;
    noTabs.reserve(collapsed.size());
    for (char c : collapsed)
        if (c != '\t') noTabs += c;
    size_t first = noTabs.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    size_t last = noTabs.find_last_not_of(' ');
    return noTabs.substr(first, last - first + 1);
}

std::string withoutSpaces(std::string_view str) {
    std::string out;
    out.reserve(str.size());
    for (char c : str)
        if (c != ' ') out += c;
    return out;
}

bool searchInIntArray(const std::vector<int32_t>& Array, int32_t number) {
    return std::find(Array.begin(), Array.end(), number) != Array.end();
}

std::vector<int32_t> GenerateRandomIntArray(int32_t Arrlenght, int32_t excludeNumber) {
    if (Arrlenght <= 0) return {};
    std::vector<int32_t> arr(size_t(Arrlenght), excludeNumber);
    // The draws of a search through the array, with the drawn numbers kept in a set beside it:
    // one look-up a draw instead of a scan, so the same seed gives the same permutation.
    std::vector<bool> drawn(size_t(Arrlenght), false);
    for (int32_t i = 0; i < Arrlenght; ++i) {
        int32_t number;
        do {
            number = Random::Range(0, Arrlenght);
        } while (number < 0 || number >= Arrlenght || drawn[size_t(number)]);
        drawn[size_t(number)] = true;
        arr[size_t(i)] = number;
    }
    return arr;
}

std::string convertIntArrayToStringWithSeperator(const std::vector<int32_t>& intArr, const TraceSink& trace) {
    std::string result = std::to_string(intArr.at(0));
    for (size_t i = 1; i < intArr.size(); ++i) result += kSeparator + std::to_string(intArr[i]);
    emit(trace, "The Mirged Array is: " + result);
    return result;
}

void GenerateRandumUniqeIntArray(std::optional<std::vector<int32_t>>& randomList, int32_t mini, int32_t max,
                                 int32_t length) {
    if (max < mini || max - mini < length) {
        Log::debug("Can't Generate random array");
        return;
    }
    if (randomList)
        randomList->clear();
    else
        Log::debug("List not intailzed....");
    // The pool 0..max-1 with drawn entries removed stays in ascending order, so the entry at a
    // drawn index is the index-th smallest one left: a counting tree finds it without moving
    // the rest of the pool, and the same seed gives the same order.
    std::vector<int32_t> result;
    result.reserve(size_t(max));
    const size_t size = size_t(max);
    std::vector<int32_t> tree(size + 1, 0);  // tree[i]: entries left in (i - lowbit(i), i]
    for (size_t i = 1; i <= size; ++i) {
        tree[i] += 1;
        if (size_t up = i + (i & -i); up <= size) tree[up] += tree[i];
    }
    size_t topBit = 1;
    while (topBit * 2 <= size) topBit *= 2;
    for (int32_t left = max; left > 0; --left) {
        int32_t at = Random::Range(0, left);
        if (at < 0 || at >= left) at = 0;
        // The smallest position whose prefix count exceeds `at`.
        size_t pos = 0;
        int32_t rest = at;
        for (size_t bit = topBit; bit; bit /= 2)
            if (pos + bit <= size && tree[pos + bit] <= rest) {
                pos += bit;
                rest -= tree[pos];
            }
        result.push_back(int32_t(pos));  // entry pos + 1 of the tree is the value pos
        for (size_t i = pos + 1; i <= size; i += i & -i) tree[i] -= 1;
    }
    randomList = std::move(result);
}

std::string capAnswerPieces(const std::string& answer, bool matching, int32_t paragraphNumber, int32_t stepNumber) {
    std::vector<std::string> pieces = split(answer, kSeparator);
    if (pieces.size() <= size_t(maxAnswerPieces)) return answer;
    Log::debug("Paragraph " + std::to_string(paragraphNumber) + " step " + std::to_string(stepNumber) + " has " +
               std::to_string(pieces.size()) + " answer pieces; only the first " + std::to_string(maxAnswerPieces) +
               " are kept");
    std::vector<std::string> kept;
    if (matching) {
        // Piece k of the first row belongs with piece rows + k: keep the first pairs of both.
        const size_t rows = pieces.size() / 2, pairs = size_t(maxAnswerPieces) / 2;
        kept.assign(pieces.begin(), pieces.begin() + pairs);
        kept.insert(kept.end(), pieces.begin() + rows, pieces.begin() + rows + pairs);
    } else {
        kept.assign(pieces.begin(), pieces.begin() + maxAnswerPieces);
    }
    std::string out = kept[0];
    for (size_t i = 1; i < kept.size(); ++i) out += kSeparator + kept[i];
    return out;
}

std::optional<std::string> mcqRandomIds(int32_t pieces, const TraceSink& trace) {
    if (pieces <= 0) return std::nullopt;
    return convertIntArrayToStringWithSeperator(GenerateRandomIntArray(pieces, -1), trace);
}

std::optional<std::string> matchingRandomIds(int32_t pieces, const TraceSink& trace) {
    int32_t half = pieces / 2;
    if (half <= 0) return std::nullopt;
    std::string first = convertIntArrayToStringWithSeperator(GenerateRandomIntArray(half, -1), trace);
    std::string second = convertIntArrayToStringWithSeperator(GenerateRandomIntArray(half, -1), trace);
    return first + kSeparator + second;
}

std::vector<int32_t> paragraphDisplayOrder(int32_t n, bool canRandom) {
    std::optional<std::vector<int32_t>> order = std::vector<int32_t>{};
    GenerateRandumUniqeIntArray(order, 0, n, n);
    std::vector<int32_t> out = order ? std::move(*order) : std::vector<int32_t>{};
    if (!canRandom) std::sort(out.begin(), out.end());
    return out;
}

std::string LessonPaths::lessonFolder(std::string_view root) const {
    return std::string(root) + "/" + unitsFname + "/unit" + std::to_string(unitId) + "/lesson" +
           std::to_string(lessonId);
}

std::string LessonPaths::document(std::string_view root) const { return lessonFolder(root) + "/data"; }

std::string LessonPaths::stepPicture(std::string_view root, int32_t p, int32_t s) const {
    return lessonFolder(root) + "/P_" + std::to_string(p) + "_" + std::to_string(s);
}

std::string LessonPaths::stepVideo(std::string_view root, int32_t p, int32_t s) const {
    return lessonFolder(root) + "/V_" + std::to_string(p) + "_" + std::to_string(s);
}

std::string LessonPaths::titleNarration(std::string_view root) const { return lessonFolder(root) + "/T"; }

std::string LessonPaths::paragraphNarration(std::string_view root, int32_t p) const {
    return lessonFolder(root) + "/S_" + std::to_string(p);
}

std::string LessonPaths::stepNarration(std::string_view root, int32_t p, int32_t s) const {
    return lessonFolder(root) + "/S_" + std::to_string(p) + "_" + std::to_string(s);
}

}  // namespace cb
