/*
 * Turns an XML catalogue into two levels of buttons and moves the learner between three screens,
 * numbered in CurrentApplicationCase. Start reads the unit and lesson names into parallel lists;
 * AfterReadingData then builds the buttons, wires the clicks and shows the unit list. A click
 * stores a one-based unit or lesson number, and loadLesson builds the document path from those
 * numbers and hands the parsed document to the lesson player. The going-back methods unload the
 * lesson and restore the earlier screen. Update counts frames after a launch, and canUloadLesson
 * holds off switching lessons and HandelBack's way out of a lesson until enough have passed.
 */
#include "catalogue/StartApp.h"

#include <exception>
#include <stdexcept>

#include "lesson/LessonHanderl.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/device/Application.h"
#include "platform/device/Input.h"
#include "platform/resources/Resources.h"
#include "platform/text/BidiText.h"
#include "platform/text/Xml.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "shell/Trace.h"

namespace cb {

namespace {

// Screen parts may be left unwired by a partial scene; showing or hiding them is then a no-op.
void show(const Ref<Element>& e, bool on) {
    if (auto* p = e.get()) p->SetActive(on);
}

// Takes a reference to a component but switches the element that carries it, so the whole button
// goes, not just its behaviour.
template <class C>
void showOwner(const Ref<C>& c, bool on) {
    if (auto* p = c.get()) p->go().SetActive(on);
}

void onClick(const Ref<Button>& b, std::function<void()> f) {
    if (auto* p = b.get()) p->onClick.AddListener(std::move(f));
}

}  // namespace

void StartApp::Start() { raedUintXML(); }

// The cb:: prefix is needed: inside the class, plain Trace finds this member, which takes no
// label.
void StartApp::Trace(const std::string& line) { cb::Trace(TraceTXT, line); }

void StartApp::writeState(Json& out) const {
    out["XmlFolder"] = XmlFolder;
    out["unitsDataFileName"] = unitsDataFileName;
    out["WrapUnitsBottonAfter"] = WrapUnitsBottonAfter;
    out["WrapLessonBottonAfter"] = WrapLessonBottonAfter;
    out["NumberofFrameWaitttingAfterLessonLoaded"] = NumberofFrameWaitttingAfterLessonLoaded;

    out["CountOfUnit"] = CountOfUnit;
    out["RightToLeft"] = RightToLeft;
    out["unitsNameArray"] = Json::arrayOf(unitsNameArray);
    // One inner array per unit, in the same order as unitsNameArray.
    Json lessons = Json::array();
    for (const auto& unit : LessonsName2D_List) lessons.push(Json::arrayOf(unit));
    out["LessonsName2D_List"] = std::move(lessons);

    out["CurrentApplicationCase"] = CurrentApplicationCase;
    out["CurrentSelectedUnitID"] = CurrentSelectedUnitID;
    out["CurrentSelectedLessonID"] = CurrentSelectedLessonID;
    out["CurrentSelectedLessonName"] = CurrentSelectedLessonName;
    out["LessonLoaded"] = LessonLoaded;
    out["canUloadLesson"] = canUloadLesson;
    out["CurrntNumberofFrameWaitttingAfterLessonLoaded"] = CurrntNumberofFrameWaitttingAfterLessonLoaded;
}

// Returns the first broken rule as text, or nullopt when all hold. The order matters: the list
// sizes are compared with CountOfUnit first, because the lesson check further down indexes a list
// on the strength of it.
std::optional<std::string> StartApp::checkInvariants() const {
    auto n = [](auto v) { return std::to_string(v); };
    if (CurrentApplicationCase < 0 || CurrentApplicationCase > 2)
        return "CurrentApplicationCase " + n(CurrentApplicationCase) + " is no screen (0, 1 or 2)";
    if (CountOfUnit < 0 || size_t(CountOfUnit) != unitsNameArray.size() ||
        size_t(CountOfUnit) != LessonsName2D_List.size())
        return "CountOfUnit " + n(CountOfUnit) + " but " + n(unitsNameArray.size()) + " unit names and " +
               n(LessonsName2D_List.size()) + " lesson lists";
    // raedUintXML gives a unit without lessons its own name as a lesson, so no list it completes
    // is empty.
    for (size_t i = 0; i < LessonsName2D_List.size(); ++i)
        if (LessonsName2D_List[i].empty()) return "unit " + n(i + 1) + " has no lesson name";
    // No buttons at all is allowed, since the names are read before PrintUnitsAndLessonBouton
    // makes the buttons.
    if (!UnitsButtonsArray.empty() && UnitsButtonsArray.size() != size_t(CountOfUnit))
        return n(UnitsButtonsArray.size()) + " unit buttons for " + n(CountOfUnit) + " units";
    // Unit numbers count from 1; 0 means that no unit has been chosen yet.
    if (CurrentSelectedUnitID < 0 || CurrentSelectedUnitID > CountOfUnit)
        return "CurrentSelectedUnitID " + n(CurrentSelectedUnitID) + " is outside 0 to " + n(CountOfUnit);
    // A unit click keeps the lesson of the unit before until a lesson is chosen: the lesson
    // number means something while a lesson is open.
    if (CurrentApplicationCase == 2) {
        // With no unit chosen the count is 0, so whatever the lesson number is, the range test
        // below fails and reports it.
        const int32_t lessons =
            CurrentSelectedUnitID > 0 ? int32_t(LessonsName2D_List[size_t(CurrentSelectedUnitID - 1)].size()) : 0;
        if (CurrentSelectedLessonID < 1 || CurrentSelectedLessonID > lessons)
            return "a lesson is open but CurrentSelectedLessonID " + n(CurrentSelectedLessonID) +
                   " is outside 1 to " + n(lessons) + " (unit " + n(CurrentSelectedUnitID) + ")";
    }
    if (CurrntNumberofFrameWaitttingAfterLessonLoaded < 0)
        return "CurrntNumberofFrameWaitttingAfterLessonLoaded is " + n(CurrntNumberofFrameWaitttingAfterLessonLoaded);
    return std::nullopt;
}

// Counts button entries, not names. PrintUnitsAndLessonBouton adds an entry even where a copy has
// no Button, so both counts agree. Unit 3 reads index 2; unit 0 is caught before the subtraction
// could wrap around.
int32_t StartApp::openUnitLessonCount() const {
    if (CurrentSelectedUnitID < 1 || CurrentSelectedUnitID > int32_t(LessonsButtons2DimList.size())) return 0;
    return int32_t(LessonsButtons2DimList[size_t(CurrentSelectedUnitID - 1)].size());
}

// ---------------------------------------------------------------------------------------------
// Reading the catalogue

void StartApp::raedUintXML() {
    // With XmlFolder set to "Book" and the default file name this gives "Book/UnitsData".
    const std::string path = XmlFolder + "/" + unitsDataFileName;
    try {
        auto asset = Resources::LoadText(path);
        if (!asset) throw std::runtime_error("the file is missing");
        std::string parseError;
        auto doc = XmlDocument::parse(asset->text, &parseError);
        if (!doc) throw std::runtime_error("not well-formed XML: " + parseError);

        const auto units = doc->root().children("Unit");
        const int32_t count = int32_t(units.size());
        Trace("Number of Units: " + std::to_string(count));
        // A first pass makes sure that each unit has a name before the model is touched; the
        // second pass can then use U_Name without testing it.
        for (size_t i = 0; i < units.size(); ++i) {
            auto name = units[i].child("U_Name");
            if (!name) throw std::runtime_error("unit " + std::to_string(i + 1) + " has no U_Name");
            Trace(name.value());
        }
        Trace("Total Units Count: " + std::to_string(count));

        CountOfUnit = count;
        unitsNameArray.assign(size_t(count), std::string());
        LessonsName2D_List.clear();
        for (int32_t i = 0; i < count; ++i) {
            const XmlNode& unit = units[size_t(i)];
            unitsNameArray[size_t(i)] = unit.child("U_Name").value();
            Trace("Unit: " + unitsNameArray[size_t(i)]);
            auto& lessons = LessonsName2D_List.emplace_back();
            const XmlChildIndex byName(unit);
            // The run of lessons ends at the first number without an element.
            for (int n = 1;; ++n) {
                // Numbers start at 1 and have no padding. A unit with Lesson1, Lesson2 and Lesson4
                // gives two lessons, because the search stops at Lesson3.
                auto lesson = byName.child("Lesson" + std::to_string(n));
                if (!lesson) break;
                // Tested after the lookup, so the message appears only when a lesson 1001 really
                // exists; a unit with exactly 1000 is read without it.
                if (n > maxLessonsInUnit) {
                    Log::debug("Unit " + std::to_string(i + 1) + " has more than " +
                               std::to_string(maxLessonsInUnit) + " lessons; only the first " +
                               std::to_string(maxLessonsInUnit) + " are read");
                    break;
                }
                lessons.push_back(lesson.value());
                Trace(lessons.back());
            }
            // A unit that lists no lessons becomes its own single lesson. UnitButtonClicked then
            // opens it at once, and later code can count on at least one entry per unit.
            if (lessons.empty()) lessons.push_back(unitsNameArray[size_t(i)]);
        }
        if (auto direction = doc->root().child("Direction"))
            RightToLeft = BidiText::saysRightToLeft(direction.value());
        else
            RightToLeft = !unitsNameArray.empty() && BidiText::isRightToLeft(unitsNameArray.front());
    } catch (const std::exception& e) {
        Log::debug("Error reading the units catalogue " + path + ": " + e.what());
        // The learner gets the unit list all the same, empty, with its exit and back key,
        // and one line on it that says why there is nothing to choose.
        CountOfUnit = 0;
        // The exception may have come with the model half filled. Both lists are emptied together
        // with CountOfUnit, because the button loops index them up to that count.
        unitsNameArray.clear();
        LessonsName2D_List.clear();
        AfterReadingData();
        if (Text* message = CatalogueMessageText.get()) {
            message->text = "The units cannot be read.\n" + path + ": " + e.what();
            message->go().SetActive(true);
        }
        // Without this return AfterReadingData would run a second time and add a second listener
        // to the wired buttons.
        return;
    }
    Trace("Reading Done");
    // Stands outside the try, so a MissingReference from makeButton goes on to the caller and is
    // not reported as a reading error.
    AfterReadingData();
}

// Sets the first screen. It needs the buttons to exist already, since it shows the unit buttons
// and hides the lesson buttons through their arrays.
void StartApp::defoultVariableValues() {
    backToMainScreen_unitsScreen();
    show(LessonCanavas, false);
    show(ConnectMainPanel, false);
    show(ConnectLinesCanvas, false);
    show(_TraceBoardControlerContaner, false);
    HideAndEmptyVideoPlayer();
}

// ---------------------------------------------------------------------------------------------
// Buttons

void StartApp::AfterReadingData() {
    PrintUnitsAndLessonBouton();

    onClick(BackButton, [this] { HandelBack(); });
    // Goes from an open lesson straight to the unit list in two steps. The first unloads the
    // lesson and sets screen 1, the second replaces that with screen 0; the other way round, the
    // lesson list would be left showing.
    onClick(BackButton_Units, [this] {
        backLessonsBouttonScreen();
        backToMainScreen_unitsScreen();
    });
    onClick(ExitButton, [] { Application::Quit(); });
    onClick(NextLessonButton, [this] { GoNextLesson(); });
    onClick(PrevLessonButton, [this] { GoPrevLesson(); });

    defoultVariableValues();

    // Stays null when the canvas is not wired. The menu still works then, and loadLesson tests for
    // it before starting a lesson.
    CurrentLessonHanderl = LessonCanavas ? LessonCanavas->get<LessonHanderl>() : nullptr;
}

namespace {

// A copy of a button template in its panel, placed and labelled.
Button* makeButton(const Ref<Element>& templ, const Ref<Element>& panel, std::string name, Vec2 worldPos,
                   const std::string& label, int fontSize) {
    // An unwired template or panel stops the build here, while a template without a Button below
    // it only gives a null result, which the caller tests.
    if (!templ || !panel) throw MissingReference("button template or panel not wired");
    // The copy keeps the template's local placement values.
    Element* copy = templ->clone(panel.get());
    copy->name = std::move(name);
    copy->localScale = Vec3(1, 1, 1);
    copy->setPosition(worldPos);
    if (auto* text = copy->findInChildren<Text>(true)) {
        text->text = label;
        text->fontSize = fontSize;
    }
    return copy->findInChildren<Button>(true);
}

}  // namespace

// Builds the button lists in step with the name lists: entry i belongs to unit i + 1, and entry j
// within it to lesson j + 1. The click handlers and openUnitLessonCount depend on that match.
void StartApp::PrintUnitsAndLessonBouton() {
    LessonsButtons2DimList.clear();
    UnitsButtonsArray.assign(size_t(CountOfUnit), Ref<Button>());
    const Vec2 own = go().position();
    for (int32_t i = 0; i < CountOfUnit; ++i) {
        const auto& unitName = unitsNameArray[size_t(i)];
        const auto& lessons = LessonsName2D_List[size_t(i)];
        Trace("----------------UNIT " + std::to_string(i + 1) + " ---->" + unitName + " -----> Contain " +
              std::to_string(lessons.size()) + " Lesson");

        // The index counts from 0, so with the default of 8, units 1 to 8 go to the first panel
        // and unit 9 onwards to the second. Lessons are split the same way below.
        const auto& unitPanel = i <= WrapUnitsBottonAfter - 1 ? BouttonUnitsPanelPart1 : BouttonUnitsPanelPart2;
        Button* unitButton = makeButton(UnitsButtonTemplate, unitPanel, "UnitsButtonsArray" + std::to_string(i + 1),
                                        Vec2(own.x, UnitsBouttonStratY_Position),
                                        std::to_string(i + 1) + ". " + unitName, fontSizeUintsBouton);
        // The setting itself serves as the running position: by default the units stand at 500,
        // 470, 440 and so on, and afterwards the field no longer holds the start height.
        UnitsBouttonStratY_Position -= float(UintsBouttonHight);
        // A copy made for this pass and captured by value, since the listener runs long after the
        // loop variable has gone.
        const int32_t unitId = i + 1;
        if (unitButton) unitButton->onClick.AddListener([this, unitId] { UnitButtonClicked(unitId); });
        UnitsButtonsArray[size_t(i)] = unitButton;
        // This reference stays valid during the inner loop because the outer list does not grow
        // again until the next unit.
        auto& lessonButtons = LessonsButtons2DimList.emplace_back();

        for (int32_t j = 0; j < int32_t(lessons.size()); ++j) {
            Trace("Lesson " + std::to_string(j + 1) + " " + lessons[size_t(j)]);
            const auto& lessonPanel =
                j <= WrapLessonBottonAfter - 1 ? BouttonLessonsPanelPart1 : BouttonLessonsPanelPart2;
            Button* lessonButton =
                makeButton(LessonsButtonTemplate, lessonPanel,
                           "LessonsButtons2DimList" + std::to_string(i + 1) + "_" + std::to_string(j + 1),
                           Vec2(own.x, LessonsBouttonStratY_Position),
                           std::to_string(j + 1) + ". " + lessons[size_t(j)], fontSizeLessonsBouton);
            LessonsBouttonStratY_Position -= float(LessonsBouttonHight);
            const int32_t lessonId = j + 1;
            if (lessonButton) lessonButton->onClick.AddListener([this, lessonId] { LessonButtonClicked(lessonId); });
            // Added even when null, so that positions and the lesson count still match the names.
            lessonButtons.emplace_back(lessonButton);
            if (lessonButton) lessonButton->go().SetActive(false);
        }
    }
}

void StartApp::HideAllUnitsBoutton() {
    for (auto& b : UnitsButtonsArray) showOwner(b, false);
}

void StartApp::ShowAllUnitsBoutton() {
    for (auto& b : UnitsButtonsArray) showOwner(b, true);
}

// Replaces the unit list with the lessons of the selected unit. It does not hide the lessons of
// other units, so callers must come from a state where those are hidden.
void StartApp::ShowAllLssonsBouttonInUnit() {
    HideAllUnitsBoutton();
    // Also guards the index below: with no unit chosen, 0 - 1 would turn into a huge position.
    if (openUnitLessonCount() == 0) return;
    for (auto& b : LessonsButtons2DimList[size_t(CurrentSelectedUnitID - 1)]) showOwner(b, true);
}

void StartApp::HideAllLssonsBouttonInAllUnits() {
    for (auto& unit : LessonsButtons2DimList)
        for (auto& b : unit) showOwner(b, false);
}

void StartApp::ShowCurrntOpenUnitName(const std::string& UnitNameString) {
    show(UnitNameLabel, true);
    if (UnitNameText) UnitNameText->text = UnitNameString;
}

void StartApp::HideCurrntOpenUnitName() {
    show(UnitNameLabel, false);
    if (UnitNameText) UnitNameText->text.clear();
}

// ---------------------------------------------------------------------------------------------
// Choosing and launching

void StartApp::UnitButtonClicked(int32_t UnitID) {
    // Must be stored first, as openUnitLessonCount and the methods called below read the unit from
    // this field.
    CurrentSelectedUnitID = UnitID;
    Log::debug("Button clicked on unit " + std::to_string(UnitID));
    const int32_t lessonCount = openUnitLessonCount();
    Trace("Number of lessons: " + std::to_string(lessonCount));
    if (lessonCount < 2) {
        // A single lesson opens at once; its lesson list is never shown.
        LessonButtonClicked(1);
    } else {
        ShowAllLssonsBouttonInUnit();
        showOwner(BackButton, true);
        showOwner(BackButton_Units, false);
        CurrentApplicationCase = 1;
    }
    // Runs after both branches, so the unit name also shows above a lesson that opened at once. It
    // stays until backToMainScreen_unitsScreen clears it.
    ShowCurrntOpenUnitName(unitsNameArray.at(size_t(UnitID - 1)));
}

void StartApp::LessonButtonClicked(int32_t LessonID) {
    showOwner(BackButton, true);
    showOwner(BackButton_Units, true);
    CurrentSelectedLessonID = LessonID;
    // Both numbers count from 1, and at() throws std::out_of_range for one outside the catalogue,
    // before loadLesson is reached.
    CurrentSelectedLessonName = LessonsName2D_List.at(size_t(CurrentSelectedUnitID - 1)).at(size_t(LessonID - 1));
    Log::debug("Button clicked on Lesson " + std::to_string(LessonID) + CurrentSelectedLessonName + " in unit " +
               std::to_string(CurrentSelectedUnitID));
    loadLesson();
}

// Launches the selected lesson; the unit and lesson numbers must be set beforehand. The screen
// changes only once the document has been parsed, so a bad document chosen from a list leaves that
// list in place, while one met during a switch is reported on the lesson screen.
void StartApp::loadLesson() {
    // Restarts the wait that Update counts. LessonLoaded is set before anything is read, so the
    // count also runs after a failed launch and the learner can still leave.
    CurrntNumberofFrameWaitttingAfterLessonLoaded = 0;
    LessonLoaded = true;
    bool playerStarted = false;
    try {
        // With the default names, unit 2 and lesson 3 give XmlFolder followed by
        // "/units/unit2/lesson3/data".
        const std::string path = XmlFolder + "/" + unitsFname + "/" + unitPrfexfileNameSound +
                                 std::to_string(CurrentSelectedUnitID) + "/" + LessonsDataSubFileName +
                                 std::to_string(CurrentSelectedLessonID) + "/data";
        Log::debug(path);
        LessonXMLAset = Resources::LoadText(path);
        if (!LessonXMLAset) throw std::runtime_error("no lesson document at " + path);
        std::string parseError;
        auto doc = XmlDocument::parse(LessonXMLAset->text, &parseError);
        if (!doc) throw std::runtime_error("lesson document " + path + " is not well-formed: " + parseError);
        Trace("Yes we found the file");

        CurrentApplicationCase = 2;
        HideAllUnitsBoutton();
        HideAllLssonsBouttonInAllUnits();
        show(LessonCanavas, true);
        show(ConnectMainPanel, false);
        show(ConnectLinesCanvas, false);

        if (!CurrentLessonHanderl) throw MissingReference("no lesson player on the lesson canvas");
        // Set before the call, so that an exception thrown by the player itself does not make the
        // handler below report the failure a second time.
        playerStarted = true;
        CurrentLessonHanderl->StrartLesson(doc, unitsNameArray.at(size_t(CurrentSelectedUnitID - 1)));

        showLessonSwitchButtons();
    } catch (const std::exception& e) {
        // One line for a failed launch, whatever stopped it.
        Trace("No file not Found..");
        // On the lesson screen (a switch from another lesson) nothing of the lesson left may
        // stay on it; a start that failed has already said so. The neighbouring lessons stay
        // reachable from there.
        if (CurrentApplicationCase == 2 && LessonCanavas && LessonCanavas->activeSelf()) {
            if (!playerStarted && CurrentLessonHanderl) CurrentLessonHanderl->showUnreadableLesson(e.what());
            showLessonSwitchButtons();
        }
    }
}

void StartApp::showLessonSwitchButtons() {
    const int32_t lessonCount = openUnitLessonCount();
    // In a unit of three, lesson 1 shows only the next button, lesson 2 both and lesson 3 only the
    // previous one; a single lesson shows neither.
    showOwner(NextLessonButton, CurrentSelectedLessonID != lessonCount);
    showOwner(PrevLessonButton, CurrentSelectedLessonID != 1);
}

// Ignored during the wait after a launch and on the last lesson. The old lesson is unloaded before
// the number moves on, and LessonButtonClicked then stores the new name and loads the document.
void StartApp::GoNextLesson() {
    if (!canUloadLesson || CurrentSelectedLessonID >= openUnitLessonCount()) return;
    UnloadLesson();
    ++CurrentSelectedLessonID;
    LessonButtonClicked(CurrentSelectedLessonID);
}

void StartApp::GoPrevLesson() {
    // Lesson numbers start at 1, so there is nothing before the first.
    if (!canUloadLesson || CurrentSelectedLessonID <= 1) return;
    UnloadLesson();
    --CurrentSelectedLessonID;
    LessonButtonClicked(CurrentSelectedLessonID);
}

void StartApp::UnloadLesson() {
    // Stops the frame count in Update until the next launch.
    LessonLoaded = false;
    // Clean-up: a failing step must not keep the learner in the lesson.
    try {
        if (CurrentLessonHanderl) CurrentLessonHanderl->UnloadLesson();
    } catch (const std::exception& e) {
        Log::debug(std::string("Lesson unload: ") + e.what());
    }
    // Empty when the last launch found no document or the lesson was already unloaded, so this
    // method can be called again without a second release.
    if (LessonXMLAset) {
        // Release needs the pointer, so it comes before the reset.
        Resources::Release(LessonXMLAset);
        LessonXMLAset.reset();
    }
    // The lesson's pictures and sounds are gone from the model: let go of what nothing holds.
    Resources::UnloadUnusedAssets();
}

// ---------------------------------------------------------------------------------------------
// Going back

void StartApp::backLessonsBouttonScreen() {
    CurrentApplicationCase = 1;
    showOwner(BackButton, true);
    showOwner(BackButton_Units, false);
    UnloadLesson();
    HideAllUnitsBoutton();
    HideAllLssonsBouttonInAllUnits();
    // Has to follow the two hiding calls, which would otherwise switch these buttons off again.
    ShowAllLssonsBouttonInUnit();
    show(LessonCanavas, false);
    show(ConnectMainPanel, false);
    show(ConnectLinesCanvas, false);
    show(_TraceBoardControlerContaner, false);
}

// Changes only the screen; the chosen unit and lesson numbers keep their values.
void StartApp::backToMainScreen_unitsScreen() {
    CurrentApplicationCase = 0;
    showOwner(BackButton, false);
    showOwner(BackButton_Units, false);
    HideAllLssonsBouttonInAllUnits();
    HideCurrntOpenUnitName();
    ShowAllUnitsBoutton();
}

void StartApp::HandelBack() {
    Trace("Application in case " + std::to_string(CurrentApplicationCase));
    // No unit has been chosen yet, so the unit list is the first screen and there is nothing to go
    // back to.
    if (CurrentSelectedUnitID == 0) return;
    // A unit with one lesson never showed a lesson list, so both steps are taken at once and the
    // learner lands on the unit list. During the wait this branch is passed over, and the test for
    // screen 2 below ignores the press as well.
    if (openUnitLessonCount() <= 1 && canUloadLesson) {
        backLessonsBouttonScreen();
        backToMainScreen_unitsScreen();
    } else if (CurrentApplicationCase == 2) {
        if (canUloadLesson) backLessonsBouttonScreen();
    } else if (CurrentApplicationCase == 1) {
        backToMainScreen_unitsScreen();
    }
}

void StartApp::HideAndEmptyVideoPlayer() {
    // At scale zero the display cannot be seen, although its element stays active.
    if (VideoContanir) VideoContanir->localScale = Vec3(0, 0, 0);
}

void StartApp::Update() {
    // Polled as held: a press that lasts several frames goes back once in each of them.
    if (Input::GetKey(KeyCode::Escape)) HandelBack();
    if (LessonLoaded) {
        ++CurrntNumberofFrameWaitttingAfterLessonLoaded;
        // With the default of 100 the lesson can be left from the hundredth counted frame on. The
        // Escape test above runs first, so it sees the value from the frame before.
        canUloadLesson = CurrntNumberofFrameWaitttingAfterLessonLoaded >= NumberofFrameWaitttingAfterLessonLoaded;
    }
}

}  // namespace cb
