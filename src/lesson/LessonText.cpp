#include "lesson/LessonText.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Random.h"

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
    for (int32_t i = 0; i < Arrlenght; ++i) {
        int32_t drawn;
        do {
            drawn = Random::Range(0, Arrlenght);
        } while (searchInIntArray(arr, drawn));
        arr[size_t(i)] = drawn;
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
    std::vector<int32_t> result;
    std::vector<int32_t> pool;
    for (int32_t v = 0; v < max; ++v) pool.push_back(v);
    for (int32_t i = 0; i < max; ++i) {
        int32_t at = Random::Range(0, int32_t(pool.size()));
        result.push_back(pool[size_t(at)]);
        pool.erase(pool.begin() + at);
    }
    randomList = std::move(result);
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
