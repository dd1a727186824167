/*
 * Fills the chapter titles and the part addresses as static data. The addresses are generated from
 * chapter and part numbers that count from 1, so chapter 1 part 1 lands at index [0][0].
 */
#include "videolinks/iStaticYouTubeLinks.h"

namespace cb {

namespace {

// Needs one count for each of the 10 chapters makeLinks loops over; the first entry, 5, gives
// chapter 1 the parts 1 to 5.
constexpr int kPartsPerChapter[] = {5, 4, 5, 5, 4, 2, 2, 4, 5, 2};

// Placeholder watch pages until the book's publisher gives the real ones.
std::vector<std::vector<std::string>> makeLinks() {
    std::vector<std::vector<std::string>> links;
    for (int chapter = 1; chapter <= 10; ++chapter) {
        std::vector<std::string> parts;
        for (int part = 1; part <= kPartsPerChapter[chapter - 1]; ++part)
            parts.push_back("https://example.org/coursebook/chapter-" + std::to_string(chapter) + "/part-" +
                            std::to_string(part));
        links.push_back(std::move(parts));
    }
    return links;
}

}  // namespace

const std::array<std::string, 10> iStaticYouTubeLinks::UnitsNames = {
    "Chapter 1: Hello and welcome", "Chapter 2: My family",  "Chapter 3: Animals",
    "Chapter 4: The alphabet",      "Chapter 5: Colours and shapes", "Chapter 6: Numbers",
    "Chapter 7: At school",         "Chapter 8: Food",       "Chapter 9: The weather",
    "Chapter 10: Looking back",
};

const std::vector<std::vector<std::string>> iStaticYouTubeLinks::UnitsVediosLinks = makeLinks();

}  // namespace cb
