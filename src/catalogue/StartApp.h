#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Element.h"
#include "platform/scene/Ref.h"

namespace cb {

class Button;
class Text;
class TextAsset;
class LessonHanderl;

// The catalogue controller of an interactive-lesson scene: reads the units catalogue, builds
// the unit and lesson buttons, launches, switches and unloads lessons, and goes back through
// the screens (unit list, lesson list, lesson).
class StartApp : public ComponentOf<StartApp> {
public:
    // --- settings ---
    std::string XmlFolder;                        // root of the catalogue and of every lesson resource
    std::string unitsDataFileName = "UnitsData";  // fixed
    std::string unitsFname = "units";             // fixed
    std::string unitPrfexfileNameSound = "unit";
    std::string LessonsDataSubFileName = "lesson";
    int32_t fontSizeUintsBouton = 18;
    int32_t fontSizeLessonsBouton = 18;
    float UnitsBouttonStratY_Position = 500;
    int32_t UintsBouttonHight = 30;
    float LessonsBouttonStratY_Position = 0;
    int32_t LessonsBouttonHight = 30;
    int32_t WrapUnitsBottonAfter = 8;
    int32_t WrapLessonBottonAfter = 8;
    int32_t NumberofFrameWaitttingAfterLessonLoaded = 100;
    // Far past any book: a unit lists at most this many lessons (each gets a button).
    static constexpr int32_t maxLessonsInUnit = 1000;

    // --- scene wiring ---
    Ref<Element> UnitsButtonTemplate;    // copied once per unit; label = first Text below it
    Ref<Element> LessonsButtonTemplate;  // copied once per lesson
    Ref<Element> BouttonUnitsPanelPart1, BouttonUnitsPanelPart2;
    Ref<Element> BouttonLessonsPanelPart1, BouttonLessonsPanelPart2;
    Ref<Button> BackButton;
    Ref<Button> BackButton_Units;
    Ref<Button> ExitButton;
    Ref<Button> NextLessonButton, PrevLessonButton;
    Ref<Element> LessonCanavas;  // carries the lesson player
    Ref<Element> ConnectMainPanel, ConnectLinesCanvas;
    Ref<Element> _TraceBoardControlerContaner;
    Ref<Element> UnitNameLabel;
    Ref<Text> UnitNameText;
    Ref<Element> VideoContanir;  // the video display, shown and hidden by its scale
    Ref<Text> TraceTXT;
    // Our addition: a label on the unit list that says why the catalogue could not be read
    // (hidden otherwise).
    Ref<Text> CatalogueMessageText;

    // --- catalogue model (filled once at start) ---
    std::vector<std::string> unitsNameArray;
    std::vector<std::vector<std::string>> LessonsName2D_List;
    int32_t CountOfUnit = 0;
    // Our addition: the pack reads from right to left. A <Direction> child of the catalogue's
    // root says so ("rtl"; anything else is left to right); without one, the first unit's name
    // decides by its first strong character. The scene mirrors its screens by it.
    bool RightToLeft = false;

    // --- screen state and selection ---
    int32_t CurrentApplicationCase = 0;  // 0 unit list, 1 lesson list, 2 lesson open
    int32_t CurrentSelectedUnitID = 0;
    int32_t CurrentSelectedLessonID = 0;
    std::string CurrentSelectedLessonName;
    std::vector<Ref<Button>> UnitsButtonsArray;
    std::vector<std::vector<Ref<Button>>> LessonsButtons2DimList;
    Ref<LessonHanderl> CurrentLessonHanderl;
    bool LessonLoaded = false;
    int32_t CurrntNumberofFrameWaitttingAfterLessonLoaded = 0;
    bool canUloadLesson = false;
    std::shared_ptr<TextAsset> LessonXMLAset;

    // --- operations ---
    void Start() override;
    void Update() override;

    void raedUintXML();
    void AfterReadingData();
    void defoultVariableValues();
    void PrintUnitsAndLessonBouton();
    void UnitButtonClicked(int32_t UnitID);
    void LessonButtonClicked(int32_t LessonID);
    void loadLesson();
    void GoNextLesson();
    void GoPrevLesson();
    void UnloadLesson();
    void HideAllUnitsBoutton();
    void ShowAllUnitsBoutton();
    void ShowAllLssonsBouttonInUnit();
    void HideAllLssonsBouttonInAllUnits();
    void ShowCurrntOpenUnitName(const std::string& UnitNameString);
    void HideCurrntOpenUnitName();
    void HandelBack();
    void backLessonsBouttonScreen();
    void backToMainScreen_unitsScreen();
    void HideAndEmptyVideoPlayer();
    void ResStratLesson() {}
    void Trace(const std::string& line);

    // Settings, the catalogue read and the screen and selection state, under the field names.
    void writeState(Json& out) const override;
    // The catalogue's lists agree with CountOfUnit and the selection and screen state stay inside them.
    std::optional<std::string> checkInvariants() const override;

    // Lesson count of the open unit (its lesson buttons); 0 when no unit is open.
    int32_t openUnitLessonCount() const;
    // Next and previous lesson shown as the open lesson's place in its unit allows.
    void showLessonSwitchButtons();
};

}  // namespace cb
