#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Element.h"
#include "platform/scene/Ref.h"
// Complete types: a Ref<T> member needs T wherever this component is made or destroyed.
#include "catalogue/StartApp.h"
#include "media/SoundPlayer.h"
#include "media/VideoPlayerCont.h"
#include "platform/media/AudioSource.h"
#include "platform/ui/AspectRatioFitter.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "tracing/TraceBoardControler.h"

namespace cb {

class Texture;
class XmlDocument;

// The lesson player of an interactive-lesson scene: reads a lesson document into the lesson
// model, presents one step at a time (header, sub-text, picture, narration, the question
// panels), moves through the steps with the four navigation buttons and auto-play, and
// empties the model again when the catalogue unloads the lesson.
//
// Scene wiring: every public Ref field is set by the scene builder, and the element wired
// into it is named after the field (array entries: field name + number from 1, e.g.
// ChoosesTextBTNArray3). SoundPlayer and an AudioSource sit on this component's element.
//
// NoStepsTextObject is our own addition: a text label on the lesson canvas that says the
// lesson (or the paragraph shown) has no steps, since such content cannot be presented.
class LessonHanderl : public ComponentOf<LessonHanderl> {
public:
    LessonHanderl();

    // --- keywords ---
    std::string Normal_ParagraphKeyWord = "NRL";
    std::string TF_ParagraphKeyWord = "TF";
    std::string MCQ_ParagraphKeyWord = "MCQ";
    std::string COM_ParagraphKeyWord = "COM";
    std::string MCH_ParagraphKeyWord = "MCH";
    std::string TRC_ParagraphKeyWord = "TRC";
    std::string VID_ParagraphKeyWord = "VID";
    std::string Xml_Seperator = "_SBR_";
    std::string Xml_is_ImageKeyword = "IS_IMAGE";
    std::string Right_Xml_KeyWord = "YES";
    std::string False_Xml_KeyWord = "NO";
    std::string Null_text_Xml_KeyWord = "NULLTEXT";
    std::string unitsFname = "units";

    // --- settings ---
    int32_t main_Refrence_width = 1440;
    int32_t main_Refrence_height = 900;
    int32_t shiftInAutoPlayInSceond = 5;
    int32_t NumberofFrameWaitttingAfterNextParagraph = 100;
    bool CanRandom = false;  // scene setting: show the paragraphs in a random order

    // --- resource folders (set from the catalogue's XmlFolder at scene start) ---
    std::string ImageFolderName;
    std::string VideoFolderName;
    std::string SoundFolderName;

    // --- lesson model (filled by readLessonXmlFile, indexed by data index) ---
    int32_t CountOfParagraphes = 0;
    std::vector<std::string> AllParagraphesType_Array;
    std::vector<std::string> AllParagraphsHedersTXT_Array;
    std::vector<std::string> AllParagraphsHedersAnimation_Array;
    std::vector<std::string> IsCulculateAns_Array;
    std::vector<int32_t> NumberOfTextPartesForEachParagraph_Array;
    std::vector<std::vector<std::string>> AllSubTextTXT_2D_List;
    std::vector<std::vector<std::string>> AllSubTextAnimation_2D_List;
    std::vector<std::vector<std::string>> AnswersTextForParagraphes_2D_List;
    std::vector<std::vector<std::string>> RandomIdsForMCQChoswes_2D_List;
    std::vector<std::vector<std::string>> RandomIdsForConnectPartes_2D_List;
    std::vector<std::vector<std::shared_ptr<Texture>>> ImageForParagraphes_2D_List;
    int32_t TotalSteps = 0;
    std::vector<int32_t> randomParagraphsIIDsList;  // display position -> data index

    // --- navigation state ---
    int32_t CurrentParagraphID = 0;  // display position
    int32_t CurrentSubTextOfParagraphID = 0;
    int32_t CurrentStep = 0;  // from 1, in display order
    bool AutoPlay = false;
    bool WaiteforSoundEnd = false;
    int32_t CurrentIDBeforWating = -1;  // display position an auto-play wait was started for
    int32_t CurrntNumberofFrameWaitttingAfterNextParagraph = 0;
    bool canGoNextOrPrevLesson = false;
    std::string Unit_name;
    std::string LessonName;
    int32_t UnitID = 0;
    int32_t lessonID = 0;
    std::shared_ptr<XmlDocument> LessonXml;
    Ref<StartApp> ShareVarMainClass;

    // --- scene wiring: lesson screen ---
    Ref<Element> MainAppCanvas;  // carries StartApp
    Ref<Text> TraceTXT;
    Ref<Text> LessonNameTextObject;
    Ref<Text> CurentStepText;
    Ref<Button> NextButton;
    Ref<Button> PrevButton;
    Ref<Button> NextParagraphButton;
    Ref<Button> PrevParagraphButton;
    Ref<Toggle> AoutPToggleCom;
    Ref<Text> HeaderTextObject;
    Ref<Text> ParegraphSubTextObject;
    Ref<Element> ImageContainer;
    Ref<Element> ImageContainer_FullScreen;
    Ref<Text> NoStepsTextObject;  // see the class comment

    // Found on ImageContainer / ImageContainer_FullScreen at scene start.
    Ref<RawImage> ImageContainerComponent;
    Ref<AspectRatioFitter> Image_ASpecRatFilterComp;
    Ref<RawImage> ImageContainerComponent_FullScreen;
    Ref<AspectRatioFitter> Image_ASpecRatFilterComp_FullScreen;
    // Sizes at scene start.
    float OrigianlSubTextHeight = 0;
    float OrigianlSubTextWidth = 0;
    float OrignalPicHight = 0;

    // --- scene wiring: question panels ---
    Ref<Element> TF_Panel;
    Ref<Button> TrueButton;
    Ref<Button> FalseButton;
    Ref<Element> MCQ_Panel;
    std::vector<Ref<Element>> ChoosesTextBTNArray;  // text-choice buttons (objects with a Button and a Text below)
    std::vector<Ref<Button>> ChoosesTextBTN_CompArray;  // built at start: the Button of each entry above
    Ref<Element> MCQImgePanel;
    std::vector<Ref<RawImage>> ChoosesImageComponnetArray;
    std::vector<Ref<Button>> ChoRawImageBTNsArray;
    int32_t maxButtonNumber = 0;
    Ref<Element> CompleteAnsPanel;
    Ref<InputField> CompleteInputTextField;
    Ref<Button> ShowMyAnsweButton;
    Ref<Button> CheckMyAnsweButton;
    Ref<Element> ConnectMainPanel;
    std::vector<Ref<RawImage>> ConnectRawImageArray;  // each object also has a Button and an Outline
    std::vector<Ref<Text>> ConnectTextArray;
    Ref<Element> AllLinesContainer;
    std::vector<Ref<Element>> ConnectionLineContainer;  // each carries a LineConnector
    Ref<Element> DummyPoint0;
    Ref<Element> DummyPoint1;
    Ref<Element> right_AnswersCaseImageObject;
    Ref<Element> wrog_AnswersCaseImageObject;
    Ref<Element> right_wrong_SoundEffectGameObgict;
    Ref<AudioSource> right_wrong_SoundEffectAudioSource;  // found at start

    Color DefColorChosesTEXT_BUTON;
    Color RightColorChosesTEXT_BUTON;
    Color WrongColorChosesTEXT_BUTON;
    Color ImageConnectColoer;
    Color TextConnectColoer;

    // Matching question state.
    std::vector<int32_t> ConnectCleckidID;
    std::vector<int32_t> ConnectCleckidIDOrigianlID;
    std::vector<int32_t> ComplteConnectCleckidIDOrigianlID;
    int32_t SecondRowFirstElementID = 0;
    int32_t Shift_IfConnectLesThanMax = 0;

    // --- scene wiring: tracing and video ---
    Ref<Element> _TraceBoardControlerContaner;
    Ref<TraceBoardControler> _TraceBoardControler;
    Ref<Element> VideoContanir;  // shown and hidden by its scale; the player's controls are inside
    Ref<VideoPlayerCont> VideoPlayer;
    Ref<SoundPlayer> Sound_Player;  // found at start on this element

    // Fired when a step, or the no-steps label, has been put on screen: the scene arranges
    // the step picture and a question panel that would share its place.
    Event<> onStepPresented;

    // --- engine ---
    void Start() override;
    void Update() override;

    // --- lesson life ---
    void StrartLesson(std::shared_ptr<XmlDocument> LesXml, std::string UnitName);
    void readLessonXmlFile();
    void SetUpScreen();
    void UnloadLesson();
    void StopLesson() {}
    void ReStratLesson() {}

    // --- navigation ---
    void NextParagraph();
    void PrevParagraph();
    void SkipForwardSubParagraphs();
    void SkipBackSubParagraphs();
    void RepeateParagraph();
    void SetAutoPlay(bool _AutoPlay);
    int32_t getGurrentStep() const;
    bool IsThereMore_SubPragraphs() const;
    void AddButtonListener();
    void RemoveBouttonListener();
    // Sets every entry to its empty value, keeping the length.
    template <class T>
    void ClearArray(std::vector<T>* arr) {
        if (!arr) {
            Log::debug("Cant clear array ");
            return;
        }
        for (auto& v : *arr) v = T{};
    }
    // Waits for the lesson it was started in: one started before an unload never moves the
    // lesson shown after it.
    Routine WaitingNextParagraph();

    // --- presentation ---
    void setUpScreenForCurrentParagraph();
    void hideAllQestionsElelments();
    void show_hide_anserCaseObject(bool show);
    void setHeaderTex();
    void setSubText(const std::string& CurrntSub);
    void setImage(const std::string& CurntSubtext);
    void ResizeSubTextObjectInCaseNoPictuer(bool noPic);
    void Show_Tf_Icon();
    void Show_MCQ_Icon();
    void Show_COM_Icon();
    void EmptyCompleteText();
    void ShowVideoPlayer();
    void HideAndEmptyVideoPlayer();
    void SendSoundsToPlay();
    void StopingSoundPlayer();

    // --- shared by the question kinds ---
    std::vector<std::string> GetCurrentAnswersArray();
    bool IsImageMCQQestion();
    void ChangeBouttonColor(Button* BTN, Color clr);
    void AnswersEffect(bool RightAnswer);

    // --- true/false and multiple choice ---
    void ClickOnTrueBoutton();
    void ClickOnFalseBoutton();
    void SetMCQText();
    int32_t Get_Radomized_Right_Answer_ID();
    void ClickOnMCQBoutton(int32_t ClickedButtonID);  // choice position from 1

    // --- completion ---
    void ClickOnShowMyAnswer();
    void ShowRightAnsInComplteCase();
    void ClickOnCheckMyAnswer();
    bool comapirAnswers(const std::string& str1, const std::string& str2);

    // --- matching (slot numbers from 1) ---
    void ShowConnectQuestion();
    void GenerateConnectTexter(bool AddToFirstRaw, bool AddToSecondRaw, int32_t SecondRowFirstElementID,
                               const std::vector<std::string>& TempAnswerArray,
                               const std::vector<std::string>& RnadomizArray);
    void AddConnectText(bool AddToFirstRaw, bool AddToSecondRaw, int32_t SecondRowFirstElementID,
                        const std::vector<std::string>& TempAnswerArray, const std::vector<std::string>& RnadomizArray);
    int32_t ShiftIfConnectLesThanMax(int32_t maxLe, int32_t CurrentLe);
    void ClickOnConnectBoutton(int32_t OrginalClickID);
    void HideOrShowOutLine(Element* GObj, bool Hide);
    void HideAllConnectOutLine();
    void Connect2ObjectWithLine(int32_t Object1_ID, int32_t Object2_ID);

    // --- hooks for the components of later issues (trace board, video) ---
    void TraceBoardShowLetter(int32_t letterId);  // CurrentLetterID + ChangeCurrentLetter
    void VideoPlayerStop();                       // stop of the video playlist player
    void VideoPlayerFillPlayList(const std::vector<std::string>& paths);

    void Trace(const std::string& txt);

    // Settings, resource folders, the lesson read (whether a document is held, counts, types
    // and display order) and the navigation and matching state, under the field names.
    void writeState(Json& out) const override;
    // The model's lists agree with their counts and the navigation stays inside them.
    std::optional<std::string> checkInvariants() const override;

    // A lesson that cannot be presented (its start failed, or its document could not be
    // loaded after the previous lesson was left): the model is emptied, the canvas shows only
    // the no-steps label saying so and why, and the step controls do nothing until the next
    // start. The catalogue calls it when its launch fails on the lesson screen.
    void showUnreadableLesson(const std::string& reason);

    // --- helpers ---
    // Data index of the paragraph on screen, or -1 when there is none.
    int32_t currentDataIndex() const;
    // Lesson folder path below a root folder: root/units/unitU/lessonL.
    std::string lessonFolder(const std::string& root) const;
    // The narration list SendSoundsToPlay hands over last (it is also SoundPlayer's list).
    std::shared_ptr<std::vector<std::string>> lastSoundPathes;

private:
    // Counts lesson starts and unloads, so a waiting routine knows whether its lesson is
    // still the one on screen.
    uint64_t lessonRun_ = 0;
    bool lessonUnreadable_ = false;
    Routine waitingNextParagraph(uint64_t lessonRun);
    // Lets go of every texture the step elements show, so none of a closed lesson stays.
    void releaseShownTextures();

    // What of a question fits the scene. Content within the scene's limits is taken as it
    // is; beyond them the step shows what fits (see the README's "Question steps").
    struct MatchingPieces {
        std::vector<std::string> answers;  // first row then second row, pairs that fit
        std::vector<std::string> ids;      // their row orders, the same length
        std::string limit;                 // why something was left out, or empty
    };
    std::vector<std::string> currentPieces() const;  // the answer list, without tracing
    std::string stepName() const;                    // "Paragraph 3 step 1"
    int32_t choiceLimit(bool pictures) const;
    std::vector<std::string> shownChoiceOrder(std::string* limit = nullptr) const;
    int32_t connectSlotCount() const;
    MatchingPieces matchingPieces(const std::vector<std::string>& answers) const;
    Element* connectSlot(int32_t slot) const;  // slot from 0, or null
    std::string stepPicturePath() const;

    bool currentStepExists() const;
    std::string lessonTitle(const std::string& lessonName) const;  // the title bar's text
    void showNoSteps(bool wholeLesson);
    // A tracing step's letter that the board lacks is reported once the board exists, which
    // is only after the board's first start (a frame later).
    struct LetterCheck {
        std::string step;
        int32_t letter = 0;
    };
    std::optional<LetterCheck> pendingLetterCheck_;
    void checkTraceLetter();
    void setNavigationButtonStates();
    std::string shownText(const std::string& written, const char* what);
};

}  // namespace cb
