// What the catalogue controller reports as broken to a long random run.

#include <gtest/gtest.h>

#include <functional>

#include "catalogue/StartApp.h"
#include "lesson/LessonHanderl.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace cb {
namespace {

// Starts each row from a sound catalogue, makes one change and compares the whole answer of
// checkInvariants().
TEST(CatalogueInvariants, TheModelAndTheSelectionStayInsideTheCatalogue) {
    // The sound state: unit 1 has one lesson, unit 2 has three. Unit and lesson numbers count from
    // 1, the lists from 0.
    auto read = [](StartApp& app) {
        app.CountOfUnit = 2;
        app.unitsNameArray = {"A", "B"};
        app.LessonsName2D_List = {{"A"}, {"b1", "b2", "b3"}};
    };
    // No problem text means that the state must be accepted.
    struct Case {
        const char* what;
        std::function<void(StartApp&)> change;
        std::optional<std::string> problem;
    };
    // The lesson number is held to its range only while a lesson is open (case 2): lesson 3 of
    // unit 1 passes in the lesson list, but lesson 2 of unit 1 fails once open, the range being 1
    // to 1. Unit 0, nothing selected, is accepted.
    const Case cases[] = {
        {"as read", [](StartApp&) {}, std::nullopt},
        {"a lesson open", [](StartApp& a) { a.CurrentApplicationCase = 2, a.CurrentSelectedUnitID = 2, a.CurrentSelectedLessonID = 3; },
         std::nullopt},
        // A unit click keeps the lesson number of the unit before until a lesson is chosen.
        {"a stale lesson in the lesson list", [](StartApp& a) { a.CurrentApplicationCase = 1, a.CurrentSelectedUnitID = 1, a.CurrentSelectedLessonID = 3; },
         std::nullopt},
        {"no such screen", [](StartApp& a) { a.CurrentApplicationCase = 3; },
         "CurrentApplicationCase 3 is no screen (0, 1 or 2)"},
        {"a count that is not the lists'", [](StartApp& a) { a.CountOfUnit = 3; },
         "CountOfUnit 3 but 2 unit names and 2 lesson lists"},
        {"a unit without lessons", [](StartApp& a) { a.LessonsName2D_List[1].clear(); }, "unit 2 has no lesson name"},
        {"a unit past the count", [](StartApp& a) { a.CurrentSelectedUnitID = 3; },
         "CurrentSelectedUnitID 3 is outside 0 to 2"},
        {"an open lesson past the unit's", [](StartApp& a) { a.CurrentApplicationCase = 2, a.CurrentSelectedUnitID = 1, a.CurrentSelectedLessonID = 2; },
         "a lesson is open but CurrentSelectedLessonID 2 is outside 1 to 1 (unit 1)"},
        {"an open lesson without a lesson", [](StartApp& a) { a.CurrentApplicationCase = 2, a.CurrentSelectedUnitID = 2; },
         "a lesson is open but CurrentSelectedLessonID 0 is outside 1 to 3 (unit 2)"},
    };
    for (const auto& c : cases) {
        // A new object for each row, so that no change leaks into the next.
        StartApp app;
        read(app);
        c.change(app);
        // Comparing the optionals also fails a row that should be accepted but reports a problem.
        EXPECT_EQ(app.checkInvariants(), c.problem) << c.what;
    }
}

}  // namespace
}  // namespace cb
