// What the e-book reader reports as broken to a long random run.

#include <gtest/gtest.h>

#include "ebook/Ebook.h"

namespace cb {
namespace {

TEST(EbookInvariants, ThePageShownIsOneOfTheCountedPages) {
    Ebook book;
    EXPECT_EQ(book.checkInvariants(), std::nullopt) << "not counted yet";
    book.IsCounted = true;
    book.totalPagesCounter = 3;
    for (int32_t page : {1, 3}) {
        book.currentPageID = page;
        EXPECT_EQ(book.checkInvariants(), std::nullopt) << page;
    }
    book.currentPageID = 4;
    EXPECT_EQ(book.checkInvariants(), "currentPageID 4 is outside 1 to 3");
    book.currentPageID = 0;
    EXPECT_EQ(book.checkInvariants(), "currentPageID 0 is outside 1 to 3");
}

}  // namespace
}  // namespace cb
