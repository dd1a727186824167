/*
 * Plays a lesson: reads its XML into parallel lists, then presents one step at a time with text,
 * picture, question, video and narration. StrartLesson reads, shows the first step and hooks the
 * buttons; UnloadLesson undoes this. A position is CurrentParagraphID, a place in the display
 * order, plus CurrentSubTextOfParagraphID; currentDataIndex turns the place into an index of the
 * lists. The navigation methods change the position and then call setUpScreenForCurrentParagraph,
 * which builds the whole screen again. lessonRun_ tells a wait begun in one lesson from those of
 * the next.
 */
#include "lesson/LessonHanderl.h"

#include <stdexcept>
#include <type_traits>

#include "catalogue/StartApp.h"
#include "lesson/LessonText.h"
#include "lesson/StepPictureLoader.h"
#include "media/SoundPlayer.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/media/AudioSource.h"
#include "platform/resources/Resources.h"
#include "platform/resources/Texture.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Scene.h"
#include "platform/text/StringUtil.h"
#include "platform/text/Unescape.h"
#include "platform/text/Xml.h"
#include "platform/ui/AspectRatioFitter.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LineConnector.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "lesson/Wiring.h"
#include "shell/Trace.h"
#include "shell/UIAnimation.h"

namespace cb {

namespace {

using wiring::elementOf;
using wiring::setActive;

// The rectangle's size, whatever its anchors.
void setRectSize(Element* e, Vec2 size) {
    if (!e) return;
    Vec2 parentSize = e->parent() ? e->parent()->size() : Canvas::size();
    // An element's size is sizeDelta plus the part its anchors span, so that part is taken off:
    // anchors from 0 to 1 in a parent 1000 wide and a wanted width of 800 give -200.
    e->sizeDelta = size - (e->anchorMax - e->anchorMin).scaled(parentSize);
}

void setInteractable(const Ref<Button>& b, bool on) {
    if (Button* btn = b.get()) btn->interactable = on;
}

void removeRunTimeListeners(Button* b) {
    if (b) b->onClick.RemoveAllListeners();
}

// A missing element ends the whole read: the exception reaches StrartLesson, which shows the
// lesson as unreadable. Only absence is tested here, not whether the value is empty.
std::string readRequired(const XmlChildIndex& paragraph, const char* name, int32_t paragraphNumber) {
    XmlNode n = paragraph.child(name);
    if (!n) throw std::runtime_error("Paragraph " + std::to_string(paragraphNumber) + " has no " + name);
    return removeExtraSpaces(n.value());
}

// The step elements of sub-text n, when all three are there.
struct StepNodes {
    XmlNode text, animation, answer;
    bool complete() const { return text && animation && answer; }
};
// For n = 2 these are Text2, TextAnimation2 and Ans2. Numbering starts at 1 and the callers stop
// at the first incomplete set, so a step after a gap is not read.
StepNodes stepNodes(const XmlChildIndex& paragraph, int32_t n) {
    std::string num = std::to_string(n);
    return {paragraph.child("Text" + num), paragraph.child("TextAnimation" + num), paragraph.child("Ans" + num)};
}

}  // namespace

LessonHanderl::LessonHanderl() = default;

// The cb:: is needed: inside the class the plain name finds this one-argument method and the call
// would not compile.
void LessonHanderl::Trace(const std::string& txt) { cb::Trace(TraceTXT, txt); }

// ---------------------------------------------------------------- scene start

void LessonHanderl::Start() {
    if (Element* canvas = MainAppCanvas.get()) ShareVarMainClass = canvas->get<StartApp>();
    // The fallback when the canvas is missing or carries no StartApp. If this finds none either,
    // the folder names keep the values they had.
    if (!ShareVarMainClass && go().scene()) ShareVarMainClass = go().scene()->findComponent<StartApp>(true);
    if (ShareVarMainClass) {
        ImageFolderName = ShareVarMainClass->XmlFolder;
        VideoFolderName = ShareVarMainClass->XmlFolder;
        SoundFolderName = ShareVarMainClass->XmlFolder;
    }
    if (Toggle* t = AoutPToggleCom.get()) AutoPlay = t->isOn();

    ConnectCleckidID.clear();
    ConnectCleckidIDOrigianlID.clear();
    ComplteConnectCleckidIDOrigianlID.clear();

    // The picture choices set the number for the text choices too: with 4 pictures and 6 text
    // buttons, only the first 4 text buttons get their colour reset and a click handler.
    maxButtonNumber = int32_t(ChoosesImageComponnetArray.size());
    if (Element* e = ImageContainer.get()) {
        ImageContainerComponent = e->get<RawImage>();
        Image_ASpecRatFilterComp = e->get<AspectRatioFitter>();
    }
    if (Element* e = ImageContainer_FullScreen.get()) {
        ImageContainerComponent_FullScreen = e->get<RawImage>();
        Image_ASpecRatFilterComp_FullScreen = e->get<AspectRatioFitter>();
    }
    if (Element* e = right_wrong_SoundEffectGameObgict.get()) right_wrong_SoundEffectAudioSource = e->get<AudioSource>();
    Sound_Player = go().get<SoundPlayer>();

    // Measured before a step has resized anything. Later resizes start from these values and not
    // from the current size, so growth on one step does not add up over the next ones.
    if (Element* e = elementOf(ParegraphSubTextObject)) {
        OrigianlSubTextHeight = e->size().y;
        OrigianlSubTextWidth = e->size().x;
    }
    if (Element* e = ImageContainer.get()) OrignalPicHight = e->size().y;

    DefColorChosesTEXT_BUTON = Color(0.9f, 0.6f, 0.1f, 1);
    RightColorChosesTEXT_BUTON = Color(0, 0.61f, 0, 1);
    WrongColorChosesTEXT_BUTON = Color(0.8901961f, 0, 0, 1);
    ImageConnectColoer = Color(1, 1, 1, 1);
    TextConnectColoer = Color(0, 0.57f, 0.655f, 1);
    ChoosesTextBTN_CompArray.assign(size_t(maxButtonNumber), Ref<Button>());
    for (size_t i = 0; i < ChoosesTextBTN_CompArray.size() && i < ChoosesTextBTNArray.size(); ++i)
        if (Element* e = ChoosesTextBTNArray[i].get()) ChoosesTextBTN_CompArray[i] = e->get<Button>();

    setActive(NoStepsTextObject, false);
}

// ---------------------------------------------------------------- every frame

void LessonHanderl::Update() {
    // Catches up on a letter check that had to wait because the board was not there when the step
    // was shown.
    checkTraceLetter();
    if (AutoPlay && WaiteforSoundEnd && Sound_Player && Sound_Player->EndOfAllSound) {
        // Remembers where the wait began; the navigation methods set the marker to -1 after a
        // move, which is how a move inside the same paragraph is noticed. WaiteforSoundEnd is
        // cleared so that the following frames do not start more waits for the same narration.
        CurrentIDBeforWating = CurrentParagraphID;
        WaiteforSoundEnd = false;
        StartCoroutine(WaitingNextParagraph());
    }
    // A navigation call puts the counter back to 0, and from the next Update on moves are refused
    // until it reaches the limit. With a limit of 30, the thirtieth Update allows them again.
    ++CurrntNumberofFrameWaitttingAfterNextParagraph;
    canGoNextOrPrevLesson = CurrntNumberofFrameWaitttingAfterNextParagraph >= NumberofFrameWaitttingAfterNextParagraph;
}

// Hands over the run number as it is now; the coroutine keeps its own copy and compares it with
// lessonRun_ after the wait.
Routine LessonHanderl::WaitingNextParagraph() { return waitingNextParagraph(lessonRun_); }

Routine LessonHanderl::waitingNextParagraph(uint64_t lessonRun) {
    co_await WaitForSeconds(shiftInAutoPlayInSceond);
    // The marker alone cannot tell lessons apart: the next lesson's first narration sets it
    // to the same position again.
    if (lessonRun != lessonRun_) co_return;
    // Both may have changed during the wait: the user may have moved on or switched auto-play off.
    if (CurrentIDBeforWating == CurrentParagraphID && AutoPlay) {
        WaiteforSoundEnd = false;
        NextParagraph();
    }
}

// ---------------------------------------------------------------- lesson life

void LessonHanderl::StrartLesson(std::shared_ptr<XmlDocument> LesXml, std::string UnitName) {
    // Comes first, so that a wait still running from an earlier lesson finds another number and
    // ends.
    ++lessonRun_;
    lessonUnreadable_ = false;
    Unit_name = std::move(UnitName);
    LessonXml = std::move(LesXml);
    // Has to come before the read, which builds the picture paths from UnitID and lessonID.
    // Without a StartApp the values already held stay.
    if (ShareVarMainClass) {
        UnitID = ShareVarMainClass->CurrentSelectedUnitID;
        lessonID = ShareVarMainClass->CurrentSelectedLessonID;
        LessonName = ShareVarMainClass->CurrentSelectedLessonName;
    }
    Trace("Lesson handelr recive UnitID " + std::to_string(UnitID) + " LessonID " + std::to_string(lessonID) +
          " Lesson name: " + LessonName);
    // Covers the read and the showing of the first step. After a failure the exception leaves the
    // method, so AddButtonListener is not reached and the buttons get no handlers for this lesson.
    try {
        readLessonXmlFile();
        SetUpScreen();
    } catch (const std::exception& e) {
        showUnreadableLesson(e.what());
        throw;  // the launch reports it
    }
    // Handlers are added, not replaced: UnloadLesson has to run before the next lesson starts, or
    // one click would call the same method twice.
    AddButtonListener();
}

void LessonHanderl::readLessonXmlFile() {
    if (!LessonXml) throw std::runtime_error("no lesson document");
    std::vector<XmlNode> paragraphs = LessonXml->root().children("Paragraph");
    if (paragraphs.size() > size_t(maxLessonParagraphs)) {
        Log::debug("The lesson has " + std::to_string(paragraphs.size()) + " paragraphs; only the first " +
                   std::to_string(maxLessonParagraphs) + " are read");
        paragraphs.resize(size_t(maxLessonParagraphs));
    }
    const int32_t n = int32_t(paragraphs.size());
    CountOfParagraphes = n;
    // These arrays get all their slots now, while the 2D lists are emptied and grow by one row per
    // paragraph in the loop below. All of them share the same index: the paragraph's place in the
    // document.
    AllParagraphesType_Array.assign(size_t(n), std::string());
    AllParagraphsHedersTXT_Array.assign(size_t(n), std::string());
    AllParagraphsHedersAnimation_Array.assign(size_t(n), std::string());
    IsCulculateAns_Array.assign(size_t(n), std::string());
    NumberOfTextPartesForEachParagraph_Array.assign(size_t(n), 0);
    AllSubTextTXT_2D_List.clear();
    AllSubTextAnimation_2D_List.clear();
    AnswersTextForParagraphes_2D_List.clear();
    RandomIdsForMCQChoswes_2D_List.clear();
    RandomIdsForConnectPartes_2D_List.clear();
    ImageForParagraphes_2D_List.clear();

    LessonPaths paths{unitsFname, UnitID, lessonID};

    // The steps a read takes depend only on the step elements, so their pictures can be
    // known, and decoded, before the read proper.
    std::vector<std::string> picturePaths;
    // The stop conditions and the cap match those of the read below, whose pictureIndex counts
    // through this list. A change to one needs the same change to the other, or index and path
    // would no longer belong together.
    for (int32_t d = 0; d < n; ++d) {
        const XmlChildIndex byName(paragraphs[size_t(d)]);
        for (int32_t s = 1; picturePaths.size() < size_t(maxLessonSteps); ++s) {
            StepNodes nodes = stepNodes(byName, s);
            if (!nodes.complete() || removeExtraSpaces(nodes.text.value()).empty()) break;
            picturePaths.push_back(paths.stepPicture(ImageFolderName, d + 1, s));
        }
    }
    StepPictureLoader pictures(picturePaths);
    size_t pictureIndex = 0;
    bool stepsCapped = false;
    auto trace = [this](const std::string& line) { Trace(line); };

    for (int32_t d = 0; d < n; ++d) {
        const XmlChildIndex paragraph(paragraphs[size_t(d)]);
        Trace("----------------NEW Paragraph--------------");
        AllParagraphesType_Array[size_t(d)] = readRequired(paragraph, "Type", d + 1);
        AllParagraphsHedersTXT_Array[size_t(d)] = readRequired(paragraph, "Header", d + 1);
        AllParagraphsHedersAnimation_Array[size_t(d)] = readRequired(paragraph, "HeaderAnimation", d + 1);
        IsCulculateAns_Array[size_t(d)] = readRequired(paragraph, "CulculateAns", d + 1);
        // Refers into an array whose size no longer changes, so it stays valid through the step
        // loop.
        const std::string& type = AllParagraphesType_Array[size_t(d)];

        // The rows are added before any step is read, so a paragraph without steps still has its
        // empty row and the paragraphs after it keep their index.
        AllSubTextTXT_2D_List.emplace_back();
        AllSubTextAnimation_2D_List.emplace_back();
        AnswersTextForParagraphes_2D_List.emplace_back();
        RandomIdsForMCQChoswes_2D_List.emplace_back();
        RandomIdsForConnectPartes_2D_List.emplace_back();
        ImageForParagraphes_2D_List.emplace_back();

        // Ends at the first incomplete or empty step and stores the number before it: with steps 1
        // to 3 in order and no Text4, s is 4 and the count is 3.
        for (int32_t s = 1;; ++s) {
            StepNodes nodes = stepNodes(paragraph, s);
            if (!nodes.complete()) {
                NumberOfTextPartesForEachParagraph_Array[size_t(d)] = s - 1;
                Trace("CurrentNumberOfParag: " + std::to_string(s - 1));
                break;
            }
            std::string text = removeExtraSpaces(nodes.text.value());
            if (text.empty()) {
                NumberOfTextPartesForEachParagraph_Array[size_t(d)] = s - 1;
                Trace("Number Of Text Partes for current paragraph: " + std::to_string(s - 1));
                break;
            }
            // The cap counts over the whole lesson, not per paragraph. Once it is reached, the
            // paragraphs that follow get a count of 0 and are presented as parts without steps;
            // stepsCapped keeps the log to one line.
            if (pictureIndex >= size_t(maxLessonSteps)) {
                NumberOfTextPartesForEachParagraph_Array[size_t(d)] = s - 1;
                if (!stepsCapped)
                    Log::debug("The lesson has more than " + std::to_string(maxLessonSteps) +
                               " steps; only the first " + std::to_string(maxLessonSteps) + " are read");
                stepsCapped = true;
                break;
            }
            // Adds to the value already there; UnloadLesson sets it back to 0, so it has to run
            // before another lesson is read.
            ++TotalSteps;
            std::string answer =
                capAnswerPieces(removeExtraSpaces(nodes.answer.value()), type == MCH_ParagraphKeyWord, d + 1, s);
            AllSubTextTXT_2D_List.back().push_back(std::move(text));
            AllSubTextAnimation_2D_List.back().push_back(removeExtraSpaces(nodes.animation.value()));
            // Counted from the capped answer, the same text that GetCurrentAnswersArray splits
            // later, so the random ids fit the pieces that are shown.
            const int32_t pieces = int32_t(split(answer, Xml_Seperator).size());
            AnswersTextForParagraphes_2D_List.back().push_back(std::move(answer));

            std::optional<std::string> mcq, matching;
            if (type == MCQ_ParagraphKeyWord) mcq = mcqRandomIds(pieces, trace);
            // Steps of other types get the filler word instead of ids, so that each list has an
            // entry for each step and the same two indexes work in all of them.
            RandomIdsForMCQChoswes_2D_List.back().push_back(mcq.value_or(Null_text_Xml_KeyWord));
            // A matching step needs two pieces to shuffle; with fewer it gets the filler.
            if (type == MCH_ParagraphKeyWord) matching = matchingRandomIds(pieces, trace);
            RandomIdsForConnectPartes_2D_List.back().push_back(matching.value_or(Null_text_Xml_KeyWord));

            const std::string picture = paths.stepPicture(ImageFolderName, d + 1, s);
            ImageForParagraphes_2D_List.back().push_back(pictures.take(pictureIndex++, picture));
        }
    }

    // CurrentParagraphID counts places in this list, not paragraphs of the document. If it held 2,
    // 0, 1, place 0 would show the third paragraph and place 1 the first.
    randomParagraphsIIDsList = paragraphDisplayOrder(n, CanRandom);
}

void LessonHanderl::SetUpScreen() {
    if (Text* title = LessonNameTextObject.get()) title->text = lessonTitle(LessonName);
    // Paragraph and sub-text count from 0, the step number shown to the user from 1.
    CurrentSubTextOfParagraphID = 0;
    CurrentParagraphID = 0;
    CurrentStep = 1;
    setUpScreenForCurrentParagraph();
    // A wait left from the lesson before must not move this one on.
    CurrentIDBeforWating = -1;
}

void LessonHanderl::UnloadLesson() {
    // A pending auto-play move belongs to the lesson that is going away.
    ++lessonRun_;
    lessonUnreadable_ = false;
    WaiteforSoundEnd = false;
    CurrentIDBeforWating = -1;
    pendingLetterCheck_.reset();
    // Only a tracing step shows the board; the next lesson's first step would have it over it.
    setActive(_TraceBoardControlerContaner, false);
    // Takes the textures off the images before the pictures are released below. It stands outside
    // the try, so it happens even when the unload stops early.
    releaseShownTextures();
    try {
        if (!Sound_Player) throw MissingReference("no SoundPlayer");
        Sound_Player->StopAllSounds();
        UnitID = 0;
        lessonID = 0;
        LessonName.clear();
        RemoveBouttonListener();
        CountOfParagraphes = 0;
        TotalSteps = 0;
        ClearArray(&AllParagraphesType_Array);
        ClearArray(&AllParagraphsHedersTXT_Array);
        ClearArray(&AllParagraphsHedersAnimation_Array);
        ClearArray(&NumberOfTextPartesForEachParagraph_Array);
        AllSubTextTXT_2D_List.clear();
        AllSubTextAnimation_2D_List.clear();
        // The model was the pictures' holder; the cache lets go of them with it.
        for (auto& step : ImageForParagraphes_2D_List)
            for (auto& texture : step)
                if (texture) Resources::Release(texture);
        ImageForParagraphes_2D_List.clear();
        AnswersTextForParagraphes_2D_List.clear();
        RandomIdsForMCQChoswes_2D_List.clear();
        RandomIdsForConnectPartes_2D_List.clear();
        ConnectCleckidID.clear();
        ConnectCleckidIDOrigianlID.clear();
        ComplteConnectCleckidIDOrigianlID.clear();
        HideAndEmptyVideoPlayer();
    } catch (...) {
        // Unloading may meet a half-read lesson or none at all; it stops where it fails.
    }
}

// Changes only what the images show: the step pictures stay held by ImageForParagraphes_2D_List
// until UnloadLesson releases them.
void LessonHanderl::releaseShownTextures() {
    for (const Ref<RawImage>* r : {&ImageContainerComponent, &ImageContainerComponent_FullScreen})
        if (RawImage* img = r->get()) img->texture = nullptr;
    for (auto& r : ChoosesImageComponnetArray)
        if (RawImage* img = r.get()) img->texture = nullptr;
    for (auto& r : ConnectRawImageArray)
        if (RawImage* img = r.get()) img->texture = nullptr;
}

// ---------------------------------------------------------------- navigation

bool LessonHanderl::IsThereMore_SubPragraphs() const {
    int32_t d = currentDataIndex();
    if (d < 0) return false;
    // The position counts from 0, hence the minus 1: with 3 steps, positions 0 and 1 have more to
    // come and 2 has not. A count of 0 gives false as well.
    return CurrentSubTextOfParagraphID < NumberOfTextPartesForEachParagraph_Array[size_t(d)] - 1;
}

// Gives the number of the current paragraph's first step: 1 plus the steps of the paragraphs shown
// before it, in display order. With 3, 0 and 4 steps, the paragraph at place 2 starts at 1 + 3 + 0
// = 4.
int32_t LessonHanderl::getGurrentStep() const {
    int32_t step = 1;
    for (int32_t i = 0; i < CurrentParagraphID && i < int32_t(randomParagraphsIIDsList.size()); ++i) {
        int32_t d = randomParagraphsIIDsList[size_t(i)];
        if (d >= 0 && d < int32_t(AllSubTextTXT_2D_List.size())) step += int32_t(AllSubTextTXT_2D_List[size_t(d)].size());
    }
    return step;
}

void LessonHanderl::NextParagraph() {
    if (!canGoNextOrPrevLesson) return;
    CurrntNumberofFrameWaitttingAfterNextParagraph = 0;
    Trace("You Click Next");
    // Cleared before the new step is set up, because SendSoundsToPlay may set it again for that
    // step's own narration.
    WaiteforSoundEnd = false;
    if (IsThereMore_SubPragraphs()) {
        setActive(_TraceBoardControlerContaner, false);
        ++CurrentSubTextOfParagraphID;
        ++CurrentStep;
    } else if (CurrentParagraphID >= CountOfParagraphes - 1) {
        // At the last step the screen and the trace board stay as they are, though the frame wait
        // has been restarted.
        Trace("No More Paragraphes or sub pragraphes");
        return;
    } else {
        setActive(_TraceBoardControlerContaner, false);
        CurrentSubTextOfParagraphID = 0;
        ++CurrentParagraphID;
        // One more than before, unless a paragraph without steps was left behind.
        CurrentStep = getGurrentStep();
    }
    setUpScreenForCurrentParagraph();
    CurrentIDBeforWating = -1;
}

void LessonHanderl::PrevParagraph() {
    if (!canGoNextOrPrevLesson) return;
    CurrntNumberofFrameWaitttingAfterNextParagraph = 0;
    WaiteforSoundEnd = false;
    if (CurrentSubTextOfParagraphID > 0) {
        setActive(_TraceBoardControlerContaner, false);
        --CurrentSubTextOfParagraphID;
        --CurrentStep;
    } else if (CurrentParagraphID <= 0) {
        Trace("You are in the start");
        return;
    } else {
        setActive(_TraceBoardControlerContaner, false);
        --CurrentParagraphID;
        // Going back lands on the last step of the paragraph before: with 3 steps that is position
        // 2, and the step number is that of its first step plus 2. A paragraph without steps gives
        // position 0, which shows the no-steps message.
        int32_t count = NumberOfTextPartesForEachParagraph_Array[size_t(currentDataIndex())];
        CurrentSubTextOfParagraphID = count > 0 ? count - 1 : 0;
        CurrentStep = getGurrentStep() + CurrentSubTextOfParagraphID;
    }
    setUpScreenForCurrentParagraph();
    CurrentIDBeforWating = -1;
}

void LessonHanderl::SkipForwardSubParagraphs() {
    if (!canGoNextOrPrevLesson) return;
    CurrntNumberofFrameWaitttingAfterNextParagraph = 0;
    WaiteforSoundEnd = false;
    if (CurrentParagraphID >= CountOfParagraphes - 1) {
        Trace("No More Paragraphes");
        return;
    }
    setActive(_TraceBoardControlerContaner, false);
    ++CurrentParagraphID;
    // Has to follow the increment, since getGurrentStep works from CurrentParagraphID. It needs no
    // offset here, as a skip lands on the paragraph's first step.
    CurrentStep = getGurrentStep();
    CurrentSubTextOfParagraphID = 0;
    setUpScreenForCurrentParagraph();
    CurrentIDBeforWating = -1;
}

void LessonHanderl::SkipBackSubParagraphs() {
    if (!canGoNextOrPrevLesson) return;
    CurrntNumberofFrameWaitttingAfterNextParagraph = 0;
    WaiteforSoundEnd = false;
    if (CurrentParagraphID <= 0) {
        Trace("You are in the start");
        return;
    }
    setActive(_TraceBoardControlerContaner, false);
    // Goes to the first step of the paragraph before, even from the middle of the current one;
    // PrevParagraph would go one step back, or to that paragraph's last step.
    --CurrentParagraphID;
    CurrentStep = getGurrentStep();
    CurrentSubTextOfParagraphID = 0;
    setUpScreenForCurrentParagraph();
    CurrentIDBeforWating = -1;
}

void LessonHanderl::RepeateParagraph() {
    if (lessonUnreadable_) return;  // nothing of that lesson is left to present
    // Neither tests nor restarts the frame wait, unlike the moves above: the position stays and
    // only the screen is built again.
    setActive(_TraceBoardControlerContaner, false);
    setUpScreenForCurrentParagraph();
    CurrentIDBeforWating = -1;
}

void LessonHanderl::SetAutoPlay(bool _AutoPlay) { AutoPlay = _AutoPlay; }

void LessonHanderl::AddButtonListener() {
    if (Button* b = NextButton.get()) b->onClick.AddListener([this] { NextParagraph(); });
    if (Button* b = PrevButton.get()) b->onClick.AddListener([this] { PrevParagraph(); });
    if (Button* b = NextParagraphButton.get()) b->onClick.AddListener([this] { SkipForwardSubParagraphs(); });
    if (Button* b = PrevParagraphButton.get()) b->onClick.AddListener([this] { SkipBackSubParagraphs(); });
    if (Button* b = TrueButton.get()) b->onClick.AddListener([this] { ClickOnTrueBoutton(); });
    if (Button* b = FalseButton.get()) b->onClick.AddListener([this] { ClickOnFalseBoutton(); });
    if (Button* b = ShowMyAnsweButton.get()) b->onClick.AddListener([this] { ClickOnShowMyAnswer(); });
    if (Button* b = CheckMyAnsweButton.get()) b->onClick.AddListener([this] { ClickOnCheckMyAnswer(); });
    // The handlers report positions from 1, so the button at index 0 sends 1. Text and picture
    // choices lead to the same method, which therefore cannot tell from the number which kind was
    // clicked.
    for (size_t i = 0; i < ChoosesTextBTN_CompArray.size(); ++i)
        if (Button* b = ChoosesTextBTN_CompArray[i].get())
            b->onClick.AddListener([this, i] { ClickOnMCQBoutton(int32_t(i) + 1); });
    for (size_t i = 0; i < ChoRawImageBTNsArray.size(); ++i)
        if (Button* b = ChoRawImageBTNsArray[i].get())
            b->onClick.AddListener([this, i] { ClickOnMCQBoutton(int32_t(i) + 1); });
    for (size_t i = 0; i < ConnectRawImageArray.size(); ++i)
        if (RawImage* img = ConnectRawImageArray[i].get())
            if (Button* b = img->go().get<Button>())
                b->onClick.AddListener([this, i] { ClickOnConnectBoutton(int32_t(i) + 1); });
}

void LessonHanderl::RemoveBouttonListener() {
    // Has to cover the same buttons as AddButtonListener: one left out would keep its handler and
    // get a second one with the next lesson.
    for (const Ref<Button>* b : {&NextButton, &PrevButton, &NextParagraphButton, &PrevParagraphButton, &TrueButton,
                                 &FalseButton, &ShowMyAnsweButton, &CheckMyAnsweButton})
        removeRunTimeListeners(b->get());
    for (auto& b : ChoosesTextBTN_CompArray) removeRunTimeListeners(b.get());
    for (auto& b : ChoRawImageBTNsArray) removeRunTimeListeners(b.get());
    for (auto& r : ConnectRawImageArray)
        if (RawImage* img = r.get()) removeRunTimeListeners(img->go().get<Button>());
}

// ---------------------------------------------------------------- presentation

int32_t LessonHanderl::currentDataIndex() const {
    if (CurrentParagraphID < 0 || CurrentParagraphID >= int32_t(randomParagraphsIIDsList.size())) return -1;
    int32_t d = randomParagraphsIIDsList[size_t(CurrentParagraphID)];
    // After an unload the display order may still hold its entries while the lists are empty; this
    // test then gives -1, which callers must check before they use it as an index.
    if (d < 0 || d >= int32_t(AllSubTextTXT_2D_List.size()) ||
        d >= int32_t(NumberOfTextPartesForEachParagraph_Array.size()))
        return -1;
    return d;
}

bool LessonHanderl::currentStepExists() const {
    int32_t d = currentDataIndex();
    return d >= 0 && CurrentSubTextOfParagraphID >= 0 &&
           CurrentSubTextOfParagraphID < int32_t(AllSubTextTXT_2D_List[size_t(d)].size());
}

std::string LessonHanderl::lessonFolder(const std::string& root) const {
    return LessonPaths{unitsFname, UnitID, lessonID}.lessonFolder(root);
}

void LessonHanderl::setUpScreenForCurrentParagraph() {
    // Also keeps the lookups below within their lists, which they index without a check of their
    // own.
    if (!currentStepExists()) {
        showNoSteps(TotalSteps == 0);
        return;
    }
    setActive(NoStepsTextObject, false);
    const int32_t d = currentDataIndex();
    const size_t s = size_t(CurrentSubTextOfParagraphID);

    if (Text* counter = CurentStepText.get())
        counter->text = std::to_string(CurrentStep) + " - " + std::to_string(TotalSteps);
    // Whatever the earlier step showed is hidden first, so the branch on the type below only has
    // to switch on what its own kind needs.
    hideAllQestionsElelments();
    show_hide_anserCaseObject(false);
    HideAndEmptyVideoPlayer();
    setHeaderTex();
    const std::string t = AllSubTextTXT_2D_List[size_t(d)][s];
    setSubText(t);
    // Has to follow setSubText, which puts the text back to its original height: setImage may then
    // make it taller when there is no picture, and the other order would undo that.
    setImage(t);

    const std::string& type = AllParagraphesType_Array[size_t(d)];
    // A normal step needs no question panel. A type that equals none of the keywords gets none
    // either and shows just header, text and picture.
    if (type == Normal_ParagraphKeyWord) {
    } else if (type == TF_ParagraphKeyWord) {
        Show_Tf_Icon();
        Trace("Seted to true------------------");
    } else if (type == MCQ_ParagraphKeyWord) {
        Show_MCQ_Icon();
        SetMCQText();
    } else if (type == COM_ParagraphKeyWord) {
        Show_COM_Icon();
        // Clears what was typed into the field at an earlier step.
        EmptyCompleteText();
    } else if (type == MCH_ParagraphKeyWord) {
        ShowConnectQuestion();
    } else if (type == TRC_ParagraphKeyWord) {
        // The number is read first: a step without one shows no board.
        std::vector<std::string> answers = GetCurrentAnswersArray();
        if (auto letter = parseInt(answers.at(0))) {
            setActive(_TraceBoardControlerContaner, true);
            TraceBoardShowLetter(*letter);
        } else {
            Trace("The letter of paragraph " + std::to_string(d + 1) + " step " + std::to_string(s + 1) +
                  " is not a number: " + answers.at(0));
        }
    } else if (type == VID_ParagraphKeyWord) {
        // Comes before the playlist is filled, because it stops the player and would otherwise
        // stop the clip just handed over.
        ShowVideoPlayer();
        LessonPaths paths{unitsFname, UnitID, lessonID};
        // The path is numbered by the data index plus 1, so the files follow the order of the
        // document even when the paragraphs are shown in another one.
        VideoPlayerFillPlayList({paths.stepVideo(VideoFolderName, d + 1, int32_t(s) + 1)});
    }

    // Required here, while showNoSteps goes on without a player: SendSoundsToPlay uses the pointer
    // without a test.
    if (!Sound_Player) throw MissingReference("the lesson player has no SoundPlayer on its element");
    Sound_Player->StopAllSounds();
    SendSoundsToPlay();
    setNavigationButtonStates();
    // Comes last, so listeners find the step's panels, sounds and button states already set.
    onStepPresented.Invoke();
}

void LessonHanderl::setNavigationButtonStates() {
    setInteractable(NextParagraphButton, CurrentParagraphID < CountOfParagraphes - 1);
    // The step buttons work only inside a paragraph: at its last step NextButton is off, although
    // NextParagraph itself would go on to the next paragraph, as it does under auto-play.
    setInteractable(NextButton, IsThereMore_SubPragraphs());
    setInteractable(PrevParagraphButton, CurrentParagraphID > 0);
    setInteractable(PrevButton, CurrentSubTextOfParagraphID > 0);
}

// Content that cannot be presented: a lesson without any step, or a paragraph without steps
// in the middle of one. The canvas says so; the paragraph buttons (and the catalogue's back
// controls) keep working.
void LessonHanderl::showNoSteps(bool wholeLesson) {
    const int32_t d = currentDataIndex();
    if (wholeLesson)
        Trace("The lesson has no steps: unit " + std::to_string(UnitID) + " lesson " + std::to_string(lessonID));
    else
        Trace("Paragraph " + std::to_string(d + 1) + " of the lesson has no steps");
    if (Sound_Player) Sound_Player->StopAllSounds();
    // No narration starts for this position, so there is no end to wait for: auto-play rests here
    // until the user moves on.
    WaiteforSoundEnd = false;
    hideAllQestionsElelments();
    show_hide_anserCaseObject(false);
    HideAndEmptyVideoPlayer();
    setActive(_TraceBoardControlerContaner, false);
    setActive(HeaderTextObject, false);
    setActive(ParegraphSubTextObject, false);
    setActive(ImageContainer, false);
    setActive(ImageContainer_FullScreen, false);
    if (Text* counter = CurentStepText.get())
        counter->text = wholeLesson ? "0 - 0" : std::to_string(CurrentStep) + " - " + std::to_string(TotalSteps);
    if (Text* label = NoStepsTextObject.get()) {
        label->go().SetActive(true);
        label->text = wholeLesson ? "This lesson has no steps." : "This part of the lesson has no steps.";
    }
    setNavigationButtonStates();
    onStepPresented.Invoke();
}

std::string LessonHanderl::lessonTitle(const std::string& lessonName) const {
    const bool nameless = lessonName.empty() || lessonName == " " || lessonName == "  " || lessonName == "    ";
    // Unit "Animals" with lesson "Birds" gives both names with two spaces between them; a lesson
    // named like its unit, or with a blank name, gives "Animals" alone.
    return (Unit_name == lessonName || nameless) ? Unit_name : Unit_name + "  " + lessonName;
}

void LessonHanderl::showUnreadableLesson(const std::string& reason) {
    // The title names the lesson that was asked for, not the one shown before it.
    if (Text* title = LessonNameTextObject.get())
        title->text = lessonTitle(ShareVarMainClass ? ShareVarMainClass->CurrentSelectedLessonName : LessonName);
    // What was read stays as far as it got, until the catalogue unloads it; it is never
    // presented, and no wait of it moves anything.
    lessonUnreadable_ = true;
    // Makes a wait that is already running end without a move, as at the start of a lesson.
    ++lessonRun_;
    WaiteforSoundEnd = false;
    CurrentIDBeforWating = -1;
    StopingSoundPlayer();
    HideAndEmptyVideoPlayer();
    releaseShownTextures();
    hideAllQestionsElelments();
    show_hide_anserCaseObject(false);
    setActive(_TraceBoardControlerContaner, false);
    setActive(HeaderTextObject, false);
    setActive(ParegraphSubTextObject, false);
    setActive(ImageContainer, false);
    setActive(ImageContainer_FullScreen, false);
    if (Text* counter = CurentStepText.get()) counter->text = "0 - 0";
    if (Text* label = NoStepsTextObject.get()) {
        label->go().SetActive(true);
        label->text = "This lesson cannot be read.\n" + reason;
    }
    // Set directly, because setNavigationButtonStates would judge by counts that may be only half
    // read. The next lesson's first step sets them again through that method.
    for (const Ref<Button>* b : {&NextButton, &PrevButton, &NextParagraphButton, &PrevParagraphButton})
        setInteractable(*b, false);
    onStepPresented.Invoke();
}

void LessonHanderl::hideAllQestionsElelments() {
    Trace("We hide....All Question elements");
    setActive(TF_Panel, false);
    for (int32_t i = 0; i < maxButtonNumber && i < int32_t(ChoosesTextBTNArray.size()); ++i) {
        if (Element* e = ChoosesTextBTNArray[size_t(i)].get()) {
            // Back to the default while hidden, so that a colour given at one question does not
            // show at the next.
            ChangeBouttonColor(e->get<Button>(), DefColorChosesTEXT_BUTON);
            e->SetActive(false);
        }
    }
    setActive(MCQ_Panel, false);
    for (auto& img : ChoosesImageComponnetArray) setActive(img, false);
    setActive(MCQImgePanel, false);
    setActive(CompleteAnsPanel, false);
    setActive(ConnectMainPanel, false);
    for (auto& r : ConnectRawImageArray) {
        RawImage* img = r.get();
        if (!img) continue;
        img->go().SetActive(false);
        img->texture = nullptr;
        ChangeBouttonColor(img->go().get<Button>(), ImageConnectColoer);
        HideOrShowOutLine(&img->go(), true);
    }
    for (auto& t : ConnectTextArray) setActive(t, false);
    ConnectCleckidID.clear();
    ConnectCleckidIDOrigianlID.clear();
    ComplteConnectCleckidIDOrigianlID.clear();
    setActive(AllLinesContainer, false);
    for (auto& line : ConnectionLineContainer) {
        Element* e = line.get();
        if (!e) continue;
        e->SetActive(false);
        // Ties the line to the two dummy elements, so it no longer follows the pictures or texts
        // of an earlier matching step.
        if (LineConnector* connector = e->get<LineConnector>())
            connector->setEndpoints(DummyPoint0.get(), DummyPoint1.get());
    }
}

void LessonHanderl::show_hide_anserCaseObject(bool show) {
    setActive(right_AnswersCaseImageObject, show);
    setActive(wrog_AnswersCaseImageObject, show);
}

std::string LessonHanderl::shownText(const std::string& written, const char* what) {
    // All or nothing: one unreadable escape and the whole text is shown as written, with its place
    // in the trace, and the lesson goes on.
    try {
        return unescape(written);
    } catch (const UnescapeError& e) {
        Trace(std::string("Cannot read the escape ") + e.sequence() + " in the " + what + " of paragraph " +
              std::to_string(currentDataIndex() + 1) + " step " + std::to_string(CurrentSubTextOfParagraphID + 1) +
              "; it is shown as written");
        return written;
    }
}

void LessonHanderl::setHeaderTex() {
    const std::string& h = AllParagraphsHedersTXT_Array[size_t(currentDataIndex())];
    Text* header = HeaderTextObject.get();
    if (!header) return;
    header->go().SetActive(true);
    header->text.clear();
    // Spaces are left out of the comparison, so the filler word hides the header even when it is
    // written with blanks around it.
    if (withoutSpaces(h) == Null_text_Xml_KeyWord) {
        header->go().SetActive(false);
        return;
    }
    header->text = shownText(h, "header");
    // The header stays the same through a paragraph, so it fades in at the first step only and
    // does not flicker at the others.
    if (CurrentSubTextOfParagraphID == 0) UIAnimation::FadeIn(&header->go());
}

void LessonHanderl::setSubText(const std::string& CurrntSub) {
    Text* label = ParegraphSubTextObject.get();
    if (!label) return;
    label->text.clear();
    if (withoutSpaces(CurrntSub) != Null_text_Xml_KeyWord) {
        label->go().SetActive(true);
        label->text = shownText(CurrntSub, "text");
        // Puts the original height back, in case an earlier step without a picture had made the
        // label taller.
        ResizeSubTextObjectInCaseNoPictuer(false);
        UIAnimation::FadeIn(&label->go());
    } else {
        label->text.clear();
        label->go().SetActive(false);
    }
}

void LessonHanderl::ResizeSubTextObjectInCaseNoPictuer(bool noPic) {
    // The text takes over the room of a missing picture: with a text height of 200 and a picture
    // height of 300 it becomes 500. The width stays the original one.
    setRectSize(elementOf(ParegraphSubTextObject),
                {OrigianlSubTextWidth, OrigianlSubTextHeight + (noPic ? OrignalPicHight : 0.f)});
}

void LessonHanderl::setImage(const std::string& CurntSubtext) {
    setActive(ImageContainer_FullScreen, false);
    const int32_t d = currentDataIndex();
    std::shared_ptr<Texture> p = ImageForParagraphes_2D_List[size_t(d)][size_t(CurrentSubTextOfParagraphID)];
    if (!p) {
        setActive(ImageContainer, false);
        // Only a normal step lets its text grow; the other kinds keep the original text height,
        // also without a picture.
        if (CurntSubtext != Null_text_Xml_KeyWord && AllParagraphesType_Array[size_t(d)] == Normal_ParagraphKeyWord)
            ResizeSubTextObjectInCaseNoPictuer(true);
        return;
    }
    setActive(ImageContainer, true);
    // The full-screen copy is switched on only while its texture and ratio are set, and is off
    // again at the end of this method.
    setActive(ImageContainer_FullScreen, true);
    if (RawImage* raw = ImageContainerComponent.get()) raw->texture = p;
    if (RawImage* raw = ImageContainerComponent_FullScreen.get()) raw->texture = p;

    Element* picture = ImageContainer.get();
    AspectRatioFitter* fitter = Image_ASpecRatFilterComp.get();
    const float w = float(p->width), h = float(p->height);
    const float ratio = w / h;
    if (picture && fitter) {
        fitter->aspectMode = picture->size().x > float(main_Refrence_width)
                                 ? AspectRatioFitter::AspectMode::WidthControlsHeight
                                 : AspectRatioFitter::AspectMode::HeightControlsWidth;
        // A picture without text takes the text's room as well: heights of 200 and 300 give it
        // 500, otherwise it gets 300. The width is only a start, as the fitter sets it from the
        // height when the height is in control.
        setRectSize(picture, {w, CurntSubtext == Null_text_Xml_KeyWord ? OrigianlSubTextHeight + OrignalPicHight
                                                                       : OrignalPicHight});
        fitter->aspectRatio = ratio;
        // The fitter reshapes the element as soon as its ratio or size changes, so the width
        // tested next is the fitted one.
        fitter->apply();
        // With a limit of 1000 and a height of 300, a picture of 2000 by 500 has the ratio 4 and
        // is fitted to a width of 1200. It is then held at 1000, and its height becomes 250.
        if (picture->size().x > float(main_Refrence_width)) {
            // Held at the widest allowed: the width decides from here, or the fitter would
            // widen the picture past the screen again (and the next step would inherit it).
            fitter->aspectMode = AspectRatioFitter::AspectMode::WidthControlsHeight;
            fitter->aspectRatio = ratio;
            setRectSize(picture, {float(main_Refrence_width), OrignalPicHight});
            fitter->apply();
        }
    }
    Trace("----Aspict raio-------> " + traceNumber(fitter ? fitter->aspectRatio : ratio));
    if (AspectRatioFitter* full = Image_ASpecRatFilterComp_FullScreen.get()) full->aspectRatio = ratio;
    setActive(ImageContainer_FullScreen, false);
    if (picture) UIAnimation::FadeIn(picture);
}

void LessonHanderl::Show_Tf_Icon() {
    Trace("We show ....TF ICON");
    setActive(TF_Panel, true);
}

void LessonHanderl::Show_MCQ_Icon() {
    Trace("We show ....MCQ ICON");
    if (IsImageMCQQestion())
        setActive(MCQImgePanel, true);
    else
        setActive(MCQ_Panel, true);
}

void LessonHanderl::Show_COM_Icon() {
    Trace("We show ....COM ICON");
    setActive(CompleteAnsPanel, true);
}

void LessonHanderl::EmptyCompleteText() {
    if (InputField* f = CompleteInputTextField.get()) f->setText("");
}

void LessonHanderl::ShowVideoPlayer() {
    VideoPlayerStop();
    if (Element* e = VideoContanir.get()) e->localScale = {1, 1, 1};
}

void LessonHanderl::HideAndEmptyVideoPlayer() {
    VideoPlayerStop();
    // Hidden by a scale of 0 instead of being deactivated, so the element stays active while out
    // of sight; ShowVideoPlayer puts the scale back to 1.
    if (Element* e = VideoContanir.get()) e->localScale = {0, 0, 0};
    VideoPlayerStop();
}

void LessonHanderl::SendSoundsToPlay() {
    const int32_t d = currentDataIndex();
    LessonPaths paths{unitsFname, UnitID, lessonID};
    auto list = std::make_shared<std::vector<std::string>>();
    // The lesson's first step plays up to three files in this order: title, paragraph, step. The
    // first step of a later paragraph plays two, and the others only their own. The title goes
    // with the first step shown, whichever paragraph that is.
    if (CurrentStep == 1) list->push_back(paths.titleNarration(SoundFolderName));
    if (CurrentSubTextOfParagraphID == 0) list->push_back(paths.paragraphNarration(SoundFolderName, d + 1));
    list->push_back(paths.stepNarration(SoundFolderName, d + 1, CurrentSubTextOfParagraphID + 1));
    // Keeps the same vector that the player is given, not a copy of it.
    lastSoundPathes = list;
    Sound_Player->PlaySounds(list);
    // Only normal steps let auto-play go on after the narration; at questions and videos it stays
    // until the user moves.
    if (AllParagraphesType_Array[size_t(d)] == Normal_ParagraphKeyWord) WaiteforSoundEnd = true;
}

void LessonHanderl::StopingSoundPlayer() {
    if (Sound_Player) Sound_Player->StopAllSounds();
}

// ---------------------------------------------------------------- shared by the question kinds

std::vector<std::string> LessonHanderl::GetCurrentAnswersArray() {
    const int32_t d = currentDataIndex();
    // The at() calls turn a position without a step, including a -1 from currentDataIndex, into an
    // exception instead of a read outside the lists.
    std::vector<std::string> pieces =
        split(AnswersTextForParagraphes_2D_List.at(size_t(d)).at(size_t(CurrentSubTextOfParagraphID)), Xml_Seperator);
    for (size_t i = 0; i < pieces.size(); ++i) Trace("----->The " + std::to_string(i) + " Answer is: " + pieces[i]);
    return pieces;
}

bool LessonHanderl::IsImageMCQQestion() {
    // The first piece of a multiple-choice answer doubles as a marker: when it equals the keyword,
    // the choices are pictures and the picture panel is used.
    return removeExtraSpaces(GetCurrentAnswersArray().at(0)) == Xml_is_ImageKeyword;
}

void LessonHanderl::ChangeBouttonColor(Button* BTN, Color clr) {
    if (!BTN) return;
    // The three states get one colour, so hovering or pressing does not hide the colour that was
    // set.
    BTN->colors.normalColor = clr;
    BTN->colors.highlightedColor = clr;
    BTN->colors.pressedColor = clr;
}

// ---------------------------------------------------------------- element dump

void LessonHanderl::writeState(Json& out) const {
    out["main_Refrence_width"] = main_Refrence_width;
    out["main_Refrence_height"] = main_Refrence_height;
    out["shiftInAutoPlayInSceond"] = shiftInAutoPlayInSceond;
    out["NumberofFrameWaitttingAfterNextParagraph"] = NumberofFrameWaitttingAfterNextParagraph;
    out["CanRandom"] = CanRandom;
    out["ImageFolderName"] = ImageFolderName;
    out["VideoFolderName"] = VideoFolderName;
    out["SoundFolderName"] = SoundFolderName;

    out["LessonXml"] = LessonXml != nullptr;  // a lesson document is held
    out["Unit_name"] = Unit_name;
    out["LessonName"] = LessonName;
    out["UnitID"] = UnitID;
    out["lessonID"] = lessonID;
    out["CountOfParagraphes"] = CountOfParagraphes;
    out["TotalSteps"] = TotalSteps;
    out["AllParagraphesType_Array"] = Json::arrayOf(AllParagraphesType_Array);
    out["NumberOfTextPartesForEachParagraph_Array"] = Json::arrayOf(NumberOfTextPartesForEachParagraph_Array);
    out["randomParagraphsIIDsList"] = Json::arrayOf(randomParagraphsIIDsList);

    out["CurrentParagraphID"] = CurrentParagraphID;
    out["CurrentSubTextOfParagraphID"] = CurrentSubTextOfParagraphID;
    out["CurrentStep"] = CurrentStep;
    out["AutoPlay"] = AutoPlay;
    out["WaiteforSoundEnd"] = WaiteforSoundEnd;
    out["CurrentIDBeforWating"] = CurrentIDBeforWating;
    out["CurrntNumberofFrameWaitttingAfterNextParagraph"] = CurrntNumberofFrameWaitttingAfterNextParagraph;
    out["canGoNextOrPrevLesson"] = canGoNextOrPrevLesson;

    out["OrigianlSubTextWidth"] = OrigianlSubTextWidth;
    out["OrigianlSubTextHeight"] = OrigianlSubTextHeight;
    out["OrignalPicHight"] = OrignalPicHight;
    out["maxButtonNumber"] = maxButtonNumber;
    out["SecondRowFirstElementID"] = SecondRowFirstElementID;
    out["Shift_IfConnectLesThanMax"] = Shift_IfConnectLesThanMax;
    out["ConnectCleckidIDOrigianlID"] = Json::arrayOf(ConnectCleckidIDOrigianlID);
    out["ComplteConnectCleckidIDOrigianlID"] = Json::arrayOf(ComplteConnectCleckidIDOrigianlID);
}

// ---------------------------------------------------------------- hooks

void LessonHanderl::TraceBoardShowLetter(int32_t letterId) {
    if (!_TraceBoardControler) return;  // a scene without a board shows its container only
    // Set before the call below, which takes no argument and so cannot be told the letter in
    // another way.
    _TraceBoardControler->CurrentLetterID = letterId;
    _TraceBoardControler->ChangeCurrentLetter();
    // Keeps the step's name along with the letter, since the check may run in a later Update, when
    // the lesson may already be at another step.
    pendingLetterCheck_ = LetterCheck{stepName(), letterId};
    // A board that is already up is checked at once; otherwise the entry stays for the next
    // Update.
    if (_TraceBoardControler->CurrentBoard) checkTraceLetter();
}

// A number with no letter on the board leaves the board without a letter; the log says why.
void LessonHanderl::checkTraceLetter() {
    if (!pendingLetterCheck_) return;
    // Taken out before the tests below, so a letter is checked and reported once, whichever way
    // the method ends.
    LetterCheck check = *std::exchange(pendingLetterCheck_, std::nullopt);
    TraceBoardControler* board = _TraceBoardControler.get();
    // No board at all is reported by the board itself.
    if (!board || !board->CurrentBoard || board->HasLetter(check.letter)) return;
    Trace(check.step + " (TRC) asks for letter " + std::to_string(check.letter) +
          ", which the trace board does not have");
}
// The video playlist player's stop.
void LessonHanderl::VideoPlayerStop() {
    if (VideoPlayerCont* v = VideoPlayer.get()) v->stop();
}

// FillPlayList loads the clip and starts it once prepared.
void LessonHanderl::VideoPlayerFillPlayList(const std::vector<std::string>& paths) {
    if (VideoPlayerCont* v = VideoPlayer.get()) v->FillPlayList(paths);
}

}  // namespace cb
