/*
 * Reports the first broken page rule as text; the range rule skips uncounted and empty books,
 * whose total cannot hold page 1.
 */
#include "ebook/Ebook.h"

namespace cb {

std::optional<std::string> Ebook::checkInvariants() const {
    if (IsCounted && totalPagesCounter > 0 && (currentPageID < 1 || currentPageID > totalPagesCounter))
        return "currentPageID " + std::to_string(currentPageID) + " is outside 1 to " +
               std::to_string(totalPagesCounter);
    if (totalPagesCounter < 0) return "totalPagesCounter is " + std::to_string(totalPagesCounter);
    return std::nullopt;
}

}  // namespace cb
