#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cb {

// Small text and number helpers of the lesson reader, free so tests can call them directly.

// The one clean-up of lesson values and typed answers: runs of two or more spaces become one,
// then tabs are deleted, then leading and trailing spaces go. Only U+0020 counts as a space.
std::string removeExtraSpaces(std::string_view str);

// The text with every space removed, for "NULLTEXT" tests that ignore spaces.
std::string withoutSpaces(std::string_view str);

// A uniform random permutation of 0..Arrlenght-1 drawn by rejection: a number already drawn
// is drawn again. excludeNumber is the filler of the positions not yet drawn and must lie
// outside that range. Arrlenght <= 0 gives an empty array.
std::vector<int32_t> GenerateRandomIntArray(int32_t Arrlenght, int32_t excludeNumber);

bool searchInIntArray(const std::vector<int32_t>& Array, int32_t number);

// Where helpers send their trace lines; empty means the debug log.
using TraceSink = std::function<void(const std::string&)>;

// "2_SBR_0_SBR_1" for {2, 0, 1}; traces "The Mirged Array is: " + result. Must not be empty.
std::string convertIntArrayToStringWithSeperator(const std::vector<int32_t>& intArr, const TraceSink& trace = {});

// Stores a new uniform permutation of 0..max-1 into randomList; refuses (list unchanged) when
// max < mini or max - mini < length. An absent list is logged and made.
void GenerateRandumUniqeIntArray(std::optional<std::vector<int32_t>>& randomList, int32_t mini, int32_t max,
                                 int32_t length);

// Far past the choice buttons and matching slots of any scene: a step keeps at most this
// many answer pieces.
inline constexpr int32_t maxAnswerPieces = 1000;
// Likewise a lesson reads at most this many paragraphs and steps.
inline constexpr int32_t maxLessonParagraphs = 1000;
inline constexpr int32_t maxLessonSteps = 1000;

// The answer value of step stepNumber of paragraph paragraphNumber (both from 1) with at most
// maxAnswerPieces pieces: the first ones, or for a matching step the first pairs of both rows.
// Cutting it writes one debug line.
std::string capAnswerPieces(const std::string& answer, bool matching, int32_t paragraphNumber, int32_t stepNumber);

// Random-id strings of a step with `pieces` answer pieces; nothing when there is no piece
// (a matching step needs two) to shuffle.
std::optional<std::string> mcqRandomIds(int32_t pieces, const TraceSink& trace = {});
// Two independent permutations of pieces/2, joined with "_SBR_".
std::optional<std::string> matchingRandomIds(int32_t pieces, const TraceSink& trace = {});

// The display order of n paragraphs: a permutation when canRandom, else 0..n-1.
std::vector<int32_t> paragraphDisplayOrder(int32_t n, bool canRandom);

// Resource paths of a lesson (no extension). p is the paragraph number (data index + 1),
// s the sub-text number, both from 1.
struct LessonPaths {
    std::string unitsFname = "units";
    int32_t unitId = 0;
    int32_t lessonId = 0;

    // root/units/unitU/lessonL
    std::string lessonFolder(std::string_view root) const;
    std::string document(std::string_view root) const;                          // .../data
    std::string stepPicture(std::string_view root, int32_t p, int32_t s) const;  // .../P_p_s
    std::string stepVideo(std::string_view root, int32_t p, int32_t s) const;    // .../V_p_s
    std::string titleNarration(std::string_view root) const;                     // .../T
    std::string paragraphNarration(std::string_view root, int32_t p) const;      // .../S_p
    std::string stepNarration(std::string_view root, int32_t p, int32_t s) const;  // .../S_p_s
};

}  // namespace cb
