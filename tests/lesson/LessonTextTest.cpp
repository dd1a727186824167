/*
 * Checks the lesson's text helpers: space cleaning, shuffled answer ids, paragraph order, resource
 * paths and the cap on answer pieces. Tests of the shuffles either script each draw, so that the
 * exact result can be worked out by hand, or seed the real generator and compare with a simpler
 * reference. The fixture clears the log before each test because several of them compare the full
 * list of logged lines.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <numeric>

#include "lesson/LessonText.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/text/StringUtil.h"

using namespace cb;

namespace {

// Scripts Random::Range: each call takes the next value (clamped by Random into range) and
// records the range it was asked for.
class ScriptedRandom {
public:
    // Records each range before looking at the script, and throws when the script is spent, so one
    // draw too many fails the test instead of going unnoticed or looping on a repeat.
    explicit ScriptedRandom(std::deque<int> values) : values_(std::move(values)) {
        Random::setSource([this](int lo, int hi) {
            ranges.push_back({lo, hi});
            if (values_.empty()) throw std::runtime_error("random script exhausted");
            int v = values_.front();
            values_.pop_front();
            return v;
        });
    }
    ~ScriptedRandom() { Random::setSource(nullptr); }
    // Holds the bounds as the caller passed them, with the upper one exclusive.
    std::vector<std::pair<int, int>> ranges;
    // Shows draws that were scripted but not made; 0 means the code used the whole script.
    size_t left() const { return values_.size(); }

private:
    std::deque<int> values_;
};

// Leaves the random generator alone, so a test that uses the real one must seed it itself.
class LessonTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setStderr(false);
        Log::clear();
    }
};

TEST_F(LessonTextTest, RemoveExtraSpacesTable) {
    struct Case {
        std::string in, out;
    };
    // The order of the steps shows in the results. "a \t b" keeps two spaces because they become
    // neighbours only after runs have been collapsed and the tab removed. " \t \t " ends up empty,
    // so the ends are trimmed of spaces that the tabs had separated.
    const Case cases[] = {
        {"", ""},
        {"a", "a"},
        {"  a  \t b  ", "a  b"},  // the run before the tab collapses, the tab goes, the space after stays
        {"a    b", "a b"},
        {"a\tb", "ab"},
        {" \t \t ", ""},
        {"\t\t", ""},
        {"   ", ""},
        {"\nabc", "\nabc"},        // only spaces are trimmed
        {"abc\n ", "abc\n"},
        {"a \n  b", "a \n b"},      // line breaks are not spaces
        {"x\xC2\xA0\xC2\xA0y", "x\xC2\xA0\xC2\xA0y"},  // no-break spaces are not U+0020
        {" a b c ", "a b c"},
        {"a \t b", "a  b"},
    };
    // The brackets in the message make leading and trailing spaces visible.
    for (const auto& c : cases) EXPECT_EQ(removeExtraSpaces(c.in), c.out) << "input [" << c.in << "]";
}

// Unlike removeExtraSpaces, this keeps tabs and removes single spaces between letters too.
TEST_F(LessonTextTest, WithoutSpacesOnlyDropsSpaces) {
    EXPECT_EQ(withoutSpaces("NULL TEXT"), "NULLTEXT");
    EXPECT_EQ(withoutSpaces(" N U\tL L "), "NU\tLL");
}

TEST_F(LessonTextTest, ShuffledArrayRejectsRepeatsUntilAFreshNumberIsDrawn) {
    // 2 is taken, the second 2 is refused, 0 is taken, 2 and 0 are refused, and 1 fills the last
    // place. The range stays 0 to 3 for all six draws, as nothing is removed from it.
    ScriptedRandom r({2, 2, 0, 2, 0, 1});
    EXPECT_EQ(GenerateRandomIntArray(3, -1), (std::vector<int32_t>{2, 0, 1}));
    EXPECT_EQ(r.left(), 0u);
    for (auto [lo, hi] : r.ranges) {
        EXPECT_EQ(lo, 0);
        EXPECT_EQ(hi, 3);
    }
}

// Zero and negative sizes give an empty array without a draw; with an empty script any draw would
// throw.
TEST_F(LessonTextTest, ShuffledArrayOfNothing) {
    ScriptedRandom r({});
    EXPECT_TRUE(GenerateRandomIntArray(0, -1).empty());
    EXPECT_TRUE(GenerateRandomIntArray(-3, -1).empty());
    EXPECT_TRUE(r.ranges.empty());
}

TEST_F(LessonTextTest, ShuffledArrayIsAPermutationWithTheRealGenerator) {
    Random::seed(7);
    for (int n = 1; n <= 9; ++n) {
        // Sorting a permutation of n numbers must give 0 to n - 1, so a repeated or missing number
        // shows up as a difference.
        auto a = GenerateRandomIntArray(n, -1);
        std::sort(a.begin(), a.end());
        std::vector<int32_t> expected(static_cast<size_t>(n));
        std::iota(expected.begin(), expected.end(), 0);
        EXPECT_EQ(a, expected);
    }
}

// With a callback the trace line goes there and not to the log: at the end the log holds only the
// line from the second call, which had none. A single number is joined without a separator.
TEST_F(LessonTextTest, JoiningTracesTheMergedArray) {
    std::vector<std::string> traced;
    EXPECT_EQ(convertIntArrayToStringWithSeperator({2, 0, 1}, [&](const std::string& l) { traced.push_back(l); }),
              "2_SBR_0_SBR_1");
    EXPECT_EQ(traced, (std::vector<std::string>{"The Mirged Array is: 2_SBR_0_SBR_1"}));
    EXPECT_EQ(convertIntArrayToStringWithSeperator({0}), "0");
    EXPECT_EQ(Log::lines(), (std::vector<std::string>{"The Mirged Array is: 0"}));
}

TEST_F(LessonTextTest, McqIdsArePermutationsOfThePieces) {
    ScriptedRandom r({1, 1, 2, 0});
    EXPECT_EQ(mcqRandomIds(3), "1_SBR_2_SBR_0");
    // Replaces the source of r, which is still alive but has used up its script. At the end of the
    // scope both destructors clear the source, which does no harm twice.
    ScriptedRandom single({0});
    EXPECT_EQ(mcqRandomIds(1), "0");
}

TEST_F(LessonTextTest, MatchingIdsAreTwoIndependentHalves) {
    // Five pieces: two pairs, the odd piece is dropped.
    ScriptedRandom r({1, 0, 0, 1});
    // The first two draws make the first half, 1 and 0, and the next two the second half, 0 and 1.
    // Each half counts from 0 within its own row, so the second is not offset by the number of
    // pairs.
    std::vector<std::string> traced;
    auto ids = matchingRandomIds(5, [&](const std::string& l) { traced.push_back(l); });
    ASSERT_TRUE(ids);
    EXPECT_EQ(*ids, "1_SBR_0_SBR_0_SBR_1");
    EXPECT_EQ(traced, (std::vector<std::string>{"The Mirged Array is: 1_SBR_0", "The Mirged Array is: 0_SBR_1"}));
    for (auto [lo, hi] : r.ranges) EXPECT_EQ(hi, 2);
}

// With fewer than two pieces there is no pair, and the result is no value at all, not an empty
// string. Nothing is drawn either, as the empty script would throw.
TEST_F(LessonTextTest, MatchingIdsNeedTwoPieces) {
    ScriptedRandom r({});
    EXPECT_FALSE(matchingRandomIds(1));
    EXPECT_FALSE(matchingRandomIds(0));
}

// The list starts with {9, 9} to show that old contents are replaced, not added to. Because taken
// numbers leave the pool, four numbers need exactly four draws.
TEST_F(LessonTextTest, DisplayOrderDrawsFromAShrinkingPool) {
    ScriptedRandom r({2, 0, 1, 0});
    std::optional<std::vector<int32_t>> list = std::vector<int32_t>{9, 9};
    GenerateRandumUniqeIntArray(list, 0, 4, 4);
    // Pool 0123: take 2 -> 013; take 0 -> 13; take 3 (index 1) -> 1; take 1.
    ASSERT_TRUE(list);
    EXPECT_EQ(*list, (std::vector<int32_t>{2, 0, 3, 1}));
    EXPECT_EQ(r.ranges, (std::vector<std::pair<int, int>>{{0, 4}, {0, 3}, {0, 2}, {0, 1}}));
    EXPECT_TRUE(Log::lines().empty());
}

TEST_F(LessonTextTest, DisplayOrderRefusesImpossibleRanges) {
    struct Case {
        int mini, max, length;
    };
    // The upper bound is exclusive: {2, 4, 3} offers only 2 and 3 for three places, and {0, 3, 4}
    // has three numbers for four. {5, 4, 0} is refused for its reversed bounds even though it asks
    // for nothing. Each refusal leaves the list as it was.
    for (Case c : {Case{5, 4, 0}, Case{0, 3, 4}, Case{2, 4, 3}}) {
        Log::clear();
        std::optional<std::vector<int32_t>> list = std::vector<int32_t>{7};
        GenerateRandumUniqeIntArray(list, c.mini, c.max, c.length);
        EXPECT_EQ(*list, (std::vector<int32_t>{7}));
        EXPECT_EQ(Log::lines(), (std::vector<std::string>{"Can't Generate random array"}));
    }
}

// A missing list is logged and then created, and the shuffle goes on. Index 0 of {0, 1} gives 0,
// then index 0 of {1} gives 1.
TEST_F(LessonTextTest, DisplayOrderMakesAMissingList) {
    ScriptedRandom r({0, 0});
    std::optional<std::vector<int32_t>> list;
    GenerateRandumUniqeIntArray(list, 0, 2, 2);
    EXPECT_EQ(Log::lines(), (std::vector<std::string>{"List not intailzed...."}));
    ASSERT_TRUE(list);
    EXPECT_EQ(*list, (std::vector<int32_t>{0, 1}));
}

TEST_F(LessonTextTest, DisplayOrderWithoutCanRandomIsDocumentOrderButStillDraws) {
    ScriptedRandom r({2, 1, 0});
    EXPECT_EQ(paragraphDisplayOrder(3, false), (std::vector<int32_t>{0, 1, 2}));
    // Both settings draw equally often, so turning the shuffle off does not shift the numbers that
    // later code gets from the same seed.
    EXPECT_EQ(r.ranges.size(), 3u);
    ScriptedRandom shuffled({2, 1, 0});
    EXPECT_EQ(paragraphDisplayOrder(3, true), (std::vector<int32_t>{2, 1, 0}));
    // The script is spent by now, so this also shows that zero paragraphs draw nothing.
    EXPECT_TRUE(paragraphDisplayOrder(0, true).empty());
}

TEST_F(LessonTextTest, ResourcePathScheme) {
    // Paths carry no file extension, and numbers are written without padding, as the two-digit
    // case at the end shows.
    LessonPaths p{"units", 2, 3};
    EXPECT_EQ(p.lessonFolder("xml"), "xml/units/unit2/lesson3");
    EXPECT_EQ(p.document("xml"), "xml/units/unit2/lesson3/data");
    EXPECT_EQ(p.stepPicture("xml", 3, 1), "xml/units/unit2/lesson3/P_3_1");
    EXPECT_EQ(p.stepVideo("xml2", 3, 1), "xml2/units/unit2/lesson3/V_3_1");
    EXPECT_EQ(p.titleNarration("xml"), "xml/units/unit2/lesson3/T");
    EXPECT_EQ(p.paragraphNarration("xml", 3), "xml/units/unit2/lesson3/S_3");
    EXPECT_EQ(p.stepNarration("xml", 3, 1), "xml/units/unit2/lesson3/S_3_1");
    EXPECT_EQ(LessonPaths({"units", 12, 10}).stepPicture("xml", 10, 12), "xml/units/unit12/lesson10/P_10_12");
}

// The shuffles as first written: a linear search of the array for every draw, and a pool that
// shifts its tail at every removal. The faster forms must give the very same results.
std::vector<int32_t> searchShuffle(int32_t n) {
    // -1 marks a free place. It lies outside the drawn range, so the search over the whole array
    // finds only numbers already placed.
    std::vector<int32_t> arr(size_t(n), -1);
    for (int32_t i = 0; i < n; ++i) {
        int32_t drawn;
        do {
            drawn = Random::Range(0, n);
        } while (std::find(arr.begin(), arr.end(), drawn) != arr.end());
        arr[size_t(i)] = drawn;
    }
    return arr;
}
// Erasing keeps the remaining numbers in ascending order, and the result depends on that: moving
// the last number into the gap would pick different ones for the same draws.
std::vector<int32_t> poolShuffle(int32_t n) {
    std::vector<int32_t> pool(static_cast<size_t>(n)), out;
    std::iota(pool.begin(), pool.end(), 0);
    for (int32_t i = 0; i < n; ++i) {
        int32_t at = Random::Range(0, int32_t(pool.size()));
        out.push_back(pool[size_t(at)]);
        pool.erase(pool.begin() + at);
    }
    return out;
}

TEST_F(LessonTextTest, ShufflesGiveTheSameOrdersAsTheSearchingShufflesForTheSameSeed) {
    for (uint32_t seed : {1u, 2u, 7u, 12345u}) {
        for (int32_t n : {1, 2, 3, 4, 6, 9, 17, 64, 257, 1000}) {
            // Reseeding before each shuffle gives the reference and the tested function the same
            // stream of draws, so they agree only if they use those draws in the same way.
            Random::seed(seed);
            const auto expected = searchShuffle(n);
            Random::seed(seed);
            EXPECT_EQ(GenerateRandomIntArray(n, -1), expected) << "seed " << seed << ", " << n << " pieces";

            Random::seed(seed);
            const auto expectedOrder = poolShuffle(n);
            Random::seed(seed);
            // Starts with an empty list, not a missing one, so the function has no reason to log
            // that the list was not set up.
            std::optional<std::vector<int32_t>> order = std::vector<int32_t>{};
            GenerateRandumUniqeIntArray(order, 0, n, n);
            EXPECT_EQ(order, expectedOrder) << "seed " << seed << ", " << n << " paragraphs";
        }
    }
}

TEST_F(LessonTextTest, AnAnswerPastTheCapKeepsItsFirstPiecesWithOneLine) {
    // Joins the numbers without a trailing separator: pieces(0, 3) is "0_SBR_1_SBR_2", so the
    // count of pieces is exactly to - from.
    auto pieces = [](int from, int to) {
        std::string s;
        for (int i = from; i < to; ++i) s += (i > from ? "_SBR_" : "") + std::to_string(i);
        return s;
    };
    struct Case {
        std::string what, answer;
        bool matching;
        std::string kept;
        bool cut;
    };
    // An answer within the cap comes back unchanged, down to the trailing separator of the first
    // case. A matching answer is cut in both rows alike, 500 from each, because keeping its first
    // 1000 pieces would take them all from the first row and leave them without partners.
    const Case cases[] = {
        {"a few pieces", "A_SBR_B_SBR_", false, "A_SBR_B_SBR_", false},
        {"exactly the cap", pieces(0, maxAnswerPieces), false, pieces(0, maxAnswerPieces), false},
        {"one past the cap", pieces(0, maxAnswerPieces + 1), false, pieces(0, maxAnswerPieces), true},
        {"a hundred thousand", pieces(0, 100000), false, pieces(0, maxAnswerPieces), true},
        // Rows of 1500: pieces 0..1499 and 1500..2999; the first 500 pairs stay together.
        {"matching rows", pieces(0, 3000), true,
         pieces(0, maxAnswerPieces / 2) + "_SBR_" + pieces(1500, 1500 + maxAnswerPieces / 2), true},
        {"matching at the cap", pieces(0, maxAnswerPieces), true, pieces(0, maxAnswerPieces), false},
    };
    for (const auto& c : cases) {
        Log::clear();
        // The 3 and 2 are the paragraph and step numbers, which appear in the log line.
        EXPECT_EQ(capAnswerPieces(c.answer, c.matching, 3, 2), c.kept) << c.what;
        // The line reports the count before the cut, such as 1001 for one past the cap, so it is
        // taken from the full answer and not from the kept part.
        const size_t count = split(c.answer, "_SBR_").size();
        EXPECT_EQ(Log::lines(), c.cut ? std::vector<std::string>{"Paragraph 3 step 2 has " + std::to_string(count) +
                                                                  " answer pieces; only the first 1000 are kept"}
                                      : std::vector<std::string>{})
            << c.what;
    }
}

}  // namespace
