// The question kinds of the lesson player: true/false, multiple choice (text and pictures),
// completion and matching, with the feedback they share.

#include <algorithm>
#include <type_traits>

#include "lesson/LessonHanderl.h"
#include "lesson/Wiring.h"
#include "lesson/LessonText.h"
#include "platform/media/AudioSource.h"
#include "platform/resources/Resources.h"
#include "platform/text/BidiText.h"
#include "platform/text/StringUtil.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LineConnector.h"
#include "platform/ui/Outline.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"

namespace cb {

namespace {

using wiring::setActive;

// Null for an index outside the list, negatives included, so callers can pass computed slots such
// as ClickedButtonID - 1 and test just the pointer.
template <class T>
T* at(const std::vector<Ref<T>>& v, int32_t i) {
    return i >= 0 && i < int32_t(v.size()) ? v[size_t(i)].get() : nullptr;
}

// Row orders hold small numbers; anything else reads as "no such element".
int32_t entryValue(const std::vector<std::string>& entries, size_t i) {
    // A missing entry and one that is no number both give -1, which the callers' range checks
    // reject.
    if (i >= entries.size()) return -1;
    auto v = parseInt(entries[i]);
    return v ? *v : -1;
}

// The entries of order below limit, in their order: a shuffle of 0..limit-1 when order is a
// shuffle of a larger range.
std::vector<std::string> keepBelow(const std::vector<std::string>& order, int32_t limit) {
    std::vector<std::string> out;
    for (size_t i = 0; i < order.size(); ++i) {
        int32_t v = entryValue(order, i);
        if (v >= 0 && v < limit) out.push_back(order[i]);
    }
    return out;
}

}  // namespace

// ---------------------------------------------------------------- helpers

std::vector<std::string> LessonHanderl::currentPieces() const {
    // Without a current step there is no valid index into the lists, so the result is empty.
    // Otherwise "a_SBR_b" gives the pieces a and b.
    if (!currentStepExists()) return {};
    return split(AnswersTextForParagraphes_2D_List[size_t(currentDataIndex())][size_t(CurrentSubTextOfParagraphID)],
                 Xml_Seperator);
}

// Numbers the paragraph by its place in the lesson data, not by its display position, so a message
// points to the same paragraph when the order is shuffled.
std::string LessonHanderl::stepName() const {
    return "Paragraph " + std::to_string(currentDataIndex() + 1) + " step " +
           std::to_string(CurrentSubTextOfParagraphID + 1);
}

// Picture names count paragraphs and steps from 1 and use the data index, so a random display
// order does not change which file belongs to a step.
std::string LessonHanderl::stepPicturePath() const {
    return LessonPaths{unitsFname, UnitID, lessonID}.stepPicture(ImageFolderName, currentDataIndex() + 1,
                                                                 CurrentSubTextOfParagraphID + 1);
}

// Text choices need a button that is recoloured and wired (the first maxButtonNumber);
// picture choices a display with its button.
int32_t LessonHanderl::choiceLimit(bool pictures) const {
    // A picture choice needs both its display and its button, so the shorter list decides. For
    // text, a negative maxButtonNumber is raised to 0 before the cast to size_t, where it would
    // become a huge number.
    if (pictures) return int32_t(std::min(ChoosesImageComponnetArray.size(), ChoRawImageBTNsArray.size()));
    return int32_t(std::min({size_t(std::max(maxButtonNumber, 0)), ChoosesTextBTNArray.size(),
                             ChoosesTextBTN_CompArray.size()}));
}

// The step's choice order. With more pieces than choice places only the first pieces (the
// right one and the first wrong ones) are offered, still shuffled; showing and judging both
// use this order, so they always agree.
std::vector<std::string> LessonHanderl::shownChoiceOrder(std::string* limit) const {
    if (!currentStepExists()) return {};
    const std::vector<std::string> order =
        split(RandomIdsForMCQChoswes_2D_List[size_t(currentDataIndex())][size_t(CurrentSubTextOfParagraphID)],
              Xml_Seperator);
    const std::vector<std::string> pieces = currentPieces();
    // The first piece alone decides whether the step has picture choices, and with that which
    // limit applies.
    const bool pictures = !pieces.empty() && removeExtraSpaces(pieces[0]) == Xml_is_ImageKeyword;
    const int32_t fit = choiceLimit(pictures);
    // A step that fits keeps its order untouched and leaves limit as the caller set it, so callers
    // pass an empty string and test whether it was filled.
    if (int32_t(pieces.size()) <= fit) return order;
    if (limit)
        *limit = stepName() + " (MCQ) has " + std::to_string(pieces.size()) + " choices, more than the " +
                 std::to_string(fit) + (pictures ? " picture displays" : " choice buttons") + ": the first " +
                 std::to_string(fit) + " are shown";
    // With the order 3, 0, 2, 1 and three places, entry 3 drops out and 0, 2, 1 remains. Piece 0,
    // the right answer, stays in as long as there is at least one place.
    return keepBelow(order, fit);
}

// A slot can show either a picture or a text, so it counts when it has both an image and a label.
int32_t LessonHanderl::connectSlotCount() const {
    return int32_t(std::min(ConnectTextArray.size(), ConnectRawImageArray.size()));
}

// The image's element stands for the whole slot: it carries the outline and serves as an end point
// for the connecting lines.
Element* LessonHanderl::connectSlot(int32_t slot) const {
    RawImage* img = at(ConnectRawImageArray, slot);
    return img ? img->element() : nullptr;
}

// The pairs of a matching step that the scene can show: at most half the slots and no more
// than there are lines. An odd piece at the end of the second row has no partner and is left
// out; a step of fewer than two pieces has nothing to match.
LessonHanderl::MatchingPieces LessonHanderl::matchingPieces(const std::vector<std::string>& answers) const {
    MatchingPieces out;
    const int32_t count = int32_t(answers.size());
    const std::string name = stepName() + " (MCH) has " + std::to_string(count) + " answer piece" +
                             (count == 1 ? "" : "s");
    if (count < 2) {
        out.limit = name + "; matching needs at least two: nothing is shown";
        return out;
    }
    const int32_t pairs = count / 2;
    const int32_t perRow = connectSlotCount() / 2;
    const int32_t lines = int32_t(ConnectionLineContainer.size());
    // With 5 pairs, 8 slots and 6 lines this is min(5, 4, 6) = 4 pairs.
    const int32_t fit = std::min({pairs, perRow, lines});

    const std::vector<std::string> ids =
        currentStepExists()
            ? split(RandomIdsForConnectPartes_2D_List[size_t(currentDataIndex())][size_t(CurrentSubTextOfParagraphID)],
                    Xml_Seperator)
            : std::vector<std::string>{};
    // The orders hold one entry per shown piece, and each row numbers its pieces from 0. Six
    // pieces therefore need six entries, each 0 to 2. An entry outside that range would point at a
    // piece of the other row or at none.
    bool idsFit = int32_t(ids.size()) == 2 * pairs;
    for (size_t i = 0; idsFit && i < ids.size(); ++i) idsFit = entryValue(ids, i) >= 0 && entryValue(ids, i) < pairs;
    if (!idsFit) {
        out.limit = name + " whose row orders do not fit them: nothing is shown";
        return out;
    }

    std::vector<std::string> notes;
    if (count % 2 != 0) notes.push_back("an odd number: the last piece is left out");
    if (fit < pairs)
        notes.push_back(std::to_string(pairs) + " pairs, more than the " + std::to_string(fit) + " that fit (" +
                        std::to_string(perRow) + " slots a row, " + std::to_string(lines) + " lines): the first " +
                        std::to_string(fit) + " pairs are shown");
    if (!notes.empty()) {
        out.limit = name + ", " + notes[0];
        for (size_t i = 1; i < notes.size(); ++i) out.limit += "; " + notes[i];
    }
    if (fit == pairs && count % 2 == 0) {
        out.answers = answers;
        out.ids = ids;
        return out;
    }
    // The second row starts at index pairs, not at fit. With ten pieces and room for 3 pairs,
    // pieces 0 to 2 and 5 to 7 are kept, so every kept piece still has its partner.
    out.answers.assign(answers.begin(), answers.begin() + fit);
    out.answers.insert(out.answers.end(), answers.begin() + pairs, answers.begin() + pairs + fit);
    // Each half of the orders is filtered separately by the same limit. Both halves lose the same
    // pair numbers, and the result stays first row then second row.
    out.ids = keepBelow(std::vector<std::string>(ids.begin(), ids.begin() + pairs), fit);
    std::vector<std::string> second = keepBelow(std::vector<std::string>(ids.begin() + pairs, ids.end()), fit);
    out.ids.insert(out.ids.end(), second.begin(), second.end());
    return out;
}

// ---------------------------------------------------------------- feedback

void LessonHanderl::AnswersEffect(bool RightAnswer) {
    // Both pictures are set on each call, so the result of an earlier answer does not stay on
    // screen beside the new one.
    setActive(right_AnswersCaseImageObject, RightAnswer);
    setActive(wrog_AnswersCaseImageObject, !RightAnswer);
    std::shared_ptr<AudioClip> clip = Resources::LoadAudioClip(RightAnswer ? "audio/rightAns" : "audio/wrongAns");
    // Without an audio source the answer is still shown by the pictures, just without sound.
    if (AudioSource* source = right_wrong_SoundEffectAudioSource.get()) {
        source->setClip(clip);
        source->Play();
    }
}

// ---------------------------------------------------------------- true/false

void LessonHanderl::ClickOnTrueBoutton() {
    if (!currentStepExists()) return;
    Trace("You click on true button");
    // The comparison is exact, with no trimming or change of case. Whatever differs from
    // Right_Xml_KeyWord makes this button the wrong answer.
    if (GetCurrentAnswersArray().at(0) == Right_Xml_KeyWord) {
        Trace("Right Answer");
        AnswersEffect(true);
    } else {
        Trace("Wrong Answer");
        AnswersEffect(false);
    }
}

void LessonHanderl::ClickOnFalseBoutton() {
    if (!currentStepExists()) return;
    Trace("You click on false button");
    // Tests for False_Xml_KeyWord itself rather than for "not right", so a piece that is neither
    // keyword makes both buttons answer wrong.
    if (GetCurrentAnswersArray().at(0) == False_Xml_KeyWord) {
        Trace("Right Answer");
        AnswersEffect(true);
    } else {
        Trace("Wrong Answer");
        AnswersEffect(false);
    }
}

// ---------------------------------------------------------------- multiple choice

void LessonHanderl::SetMCQText() {
    // Fills the choice places from the shuffled order: order[i] names the piece at place i. The
    // order 2, 0, 1 puts pieces[2] on the first button and the right answer on the second. Places
    // past the shown count are left as they are, so they must have been hidden before this runs.
    const std::vector<std::string> pieces = GetCurrentAnswersArray();
    std::string limit;
    const std::vector<std::string> order = shownChoiceOrder(&limit);
    if (!limit.empty()) Trace(limit);
    const int32_t shown = int32_t(std::min(pieces.size(), order.size()));

    if (!IsImageMCQQestion()) {
        for (int32_t i = 0; i < shown; ++i) {
            Element* button = at(ChoosesTextBTNArray, i);
            if (!button) continue;
            button->SetActive(true);
            const int32_t piece = entryValue(order, size_t(i));
            // An order entry that names no piece gives an empty label, so the button does not keep
            // the text of an earlier step.
            if (Text* label = button->findInChildren<Text>(true))
                label->text = piece >= 0 && piece < int32_t(pieces.size()) ? pieces[size_t(piece)] : std::string();
        }
        return;
    }
    for (int32_t i = 0; i < shown; ++i) {
        RawImage* display = at(ChoosesImageComponnetArray, i);
        if (!display) continue;
        display->go().SetActive(true);
        // Picture files count from 1, so order entry 0 loads the file ending in "_1". The right
        // choice's picture therefore has that ending wherever the shuffle places it.
        const std::string path = stepPicturePath() + "_" + std::to_string(entryValue(order, size_t(i)) + 1);
        Trace("MCQ image path: " + path);
        display->texture = Resources::LoadTexture(path);
    }
}

// Finds the place, from 0, where the shuffle put piece 0, the right answer. It reads the same
// order as SetMCQText, so the judged place is the displayed one.
int32_t LessonHanderl::Get_Radomized_Right_Answer_ID() {
    const std::vector<std::string> order = shownChoiceOrder();
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i] == "0") return int32_t(i);
    return -1;
}

void LessonHanderl::ClickOnMCQBoutton(int32_t ClickedButtonID) {
    if (!currentStepExists()) return;
    Trace("You Click on MCQ button No.: " + std::to_string(ClickedButtonID));
    // The place counts from 0 and the button from 1. For the order 2, 0, 1 the place is 1, so
    // button 2 is right. A result of -1 becomes 0, which matches no button number from 1 up.
    const bool right = Get_Radomized_Right_Answer_ID() + 1 == ClickedButtonID;
    Trace(right ? "Right Answer" : "Wrong Answer");
    AnswersEffect(right);
    // The text button of that position, also for pictures: its panel is hidden then.
    ChangeBouttonColor(at(ChoosesTextBTN_CompArray, ClickedButtonID - 1),
                       right ? RightColorChosesTEXT_BUTON : WrongColorChosesTEXT_BUTON);
}

// ---------------------------------------------------------------- completion

void LessonHanderl::ClickOnShowMyAnswer() {
    if (!currentStepExists()) return;
    Trace("You Click on Show My Answer");
    ShowRightAnsInComplteCase();
}

// Writes the first piece into the field; where a step accepts several answers, that is the one
// shown to the learner.
void LessonHanderl::ShowRightAnsInComplteCase() {
    const std::vector<std::string> pieces = GetCurrentAnswersArray();
    if (InputField* field = CompleteInputTextField.get()) field->setText(pieces.at(0));
}

bool LessonHanderl::comapirAnswers(const std::string& str1, const std::string& str2) {
    // Composed and decomposed spellings (another keyboard, another input method) are one answer.
    auto normal = [](const std::string& s) { return removeExtraSpaces(BidiText::toNfc(toLower(BidiText::toNfc(s)))); };
    return normal(str1) == normal(str2);
}

void LessonHanderl::ClickOnCheckMyAnswer() {
    if (!currentStepExists()) return;
    // A missing input field counts as an empty answer and is judged like any other.
    const std::string typed = CompleteInputTextField ? CompleteInputTextField->text() : std::string();
    const std::vector<std::string> pieces = GetCurrentAnswersArray();
    Trace("You Click on Check My Answer And your answer is: " + typed + " And right answer is: " + pieces.at(0));
    bool matched = false;
    // Several pieces are alternatives, and one match is enough. The loop stops at the first match
    // so that the feedback plays once. The typed text stays as the learner wrote it.
    if (pieces.size() > 1) {
        Trace("Is Mulit Ans!");
        for (const std::string& piece : pieces) {
            if (comapirAnswers(typed, piece)) {
                Trace("Right Answer");
                AnswersEffect(true);
                matched = true;
                break;
            }
        }
    } else {
        Trace("Is Singel Ans!");
        if (comapirAnswers(typed, pieces[0])) {
            Trace("Right Answer");
            AnswersEffect(true);
            // With a single answer the field is overwritten by the lesson's own spelling, since
            // the comparison also accepts other letter case and spacing.
            ShowRightAnsInComplteCase();
            matched = true;
        }
    }
    if (!matched) {
        Trace("Wrong Answer");
        AnswersEffect(false);
    }
}

// ---------------------------------------------------------------- matching

void LessonHanderl::ShowConnectQuestion() {
    setActive(ConnectMainPanel, true);
    setActive(AllLinesContainer, true);
    const MatchingPieces fit = matchingPieces(GetCurrentAnswersArray());
    if (!fit.limit.empty()) Trace(fit.limit);
    const std::vector<std::string>& A = fit.answers;
    // This is a slot number counted from 1: six pieces give 6 / 2 + 1 = 4. It is set before the
    // empty check, so a step that shows nothing does not keep the value of the previous one.
    SecondRowFirstElementID = int32_t(A.size()) / 2 + 1;
    if (A.empty()) return;
    const bool firstIsPicture = removeExtraSpaces(A[0]) == Xml_is_ImageKeyword;
    // Each row is judged by its own first piece, so one row can show pictures while the other
    // shows texts. The two calls below split the rows between them: a row drawn by one is skipped
    // by the other.
    const bool secondIsPicture = removeExtraSpaces(A[size_t(SecondRowFirstElementID - 1)]) == Xml_is_ImageKeyword;
    GenerateConnectTexter(firstIsPicture, secondIsPicture, SecondRowFirstElementID, A, fit.ids);
    AddConnectText(!firstIsPicture, !secondIsPicture, SecondRowFirstElementID, A, fit.ids);
}

// Loads the pictures of the rows that consist of pictures. The parameter SecondRowFirstElementID
// hides the field of the same name, so the value passed in is the one that counts here.
void LessonHanderl::GenerateConnectTexter(bool AddToFirstRaw, bool AddToSecondRaw, int32_t SecondRowFirstElementID,
                                          const std::vector<std::string>& TempAnswerArray,
                                          const std::vector<std::string>& RnadomizArray) {
    const std::string base = stepPicturePath();
    const int32_t count = int32_t(TempAnswerArray.size());
    if (AddToFirstRaw) {
        // The bound turns a slot number from 1 into the last index from 0: with the second row at
        // 4, j runs from 0 to 2.
        for (int32_t j = 0; j <= SecondRowFirstElementID - 2; ++j) {
            RawImage* img = at(ConnectRawImageArray, j);
            if (!img) continue;
            img->go().SetActive(true);
            // The slot's label is switched off so that a text left from an earlier step does not
            // appear together with the picture.
            if (Text* label = at(ConnectTextArray, j)) label->go().SetActive(false);
            img->texture = Resources::LoadTexture(base + "_U" + std::to_string(entryValue(RnadomizArray, size_t(j)) + 1));
        }
    }
    if (AddToSecondRaw) {
        // Skips the unused places at the end of the first row. With 10 slots and 6 pieces the
        // shift is 2, so pieces 3 to 5 go to indexes 5 to 7, where the second row begins.
        const int32_t shift = (connectSlotCount() - count) / 2;
        for (int32_t j = SecondRowFirstElementID - 1; j < count; ++j) {
            RawImage* img = at(ConnectRawImageArray, j + shift);
            if (!img) continue;
            img->go().SetActive(true);
            // The entry is relative to its own row, so entry 0 loads "_D1" here as it loads "_U1"
            // in the first row, and those two pictures form a pair.
            img->texture = Resources::LoadTexture(base + "_D" + std::to_string(entryValue(RnadomizArray, size_t(j)) + 1));
        }
    }
}

void LessonHanderl::AddConnectText(bool AddToFirstRaw, bool AddToSecondRaw, int32_t SecondRowFirstElementID,
                                   const std::vector<std::string>& TempAnswerArray,
                                   const std::vector<std::string>& RnadomizArray) {
    const int32_t count = int32_t(TempAnswerArray.size());
    // The slot is a place in the scene and the piece an index into the answers; they differ
    // through the shuffle and, in the second row, also through the shift. A slot lacking either
    // its image or its label is skipped.
    auto showText = [&](int32_t slot, int32_t piece) {
        RawImage* img = at(ConnectRawImageArray, slot);
        Text* label = at(ConnectTextArray, slot);
        if (!img || !label) return;
        img->go().SetActive(true);
        ChangeBouttonColor(img->go().get<Button>(), TextConnectColoer);
        label->go().SetActive(true);
        label->text = piece >= 0 && piece < count ? TempAnswerArray[size_t(piece)] : std::string();
    };
    if (AddToFirstRaw)
        for (int32_t j = 0; j <= SecondRowFirstElementID - 2; ++j) showText(j, entryValue(RnadomizArray, size_t(j)));
    // Set even when the second row holds pictures, because ClickOnConnectBoutton reads this field
    // to turn a clicked slot back into an index of the orders.
    Shift_IfConnectLesThanMax = ShiftIfConnectLesThanMax(connectSlotCount(), count);
    // Second-row entries count from 0 within their row, so the row's start is added. For six
    // pieces in ten slots, j = 4 with entry 2 shows piece 5 in the slot at index 6.
    if (AddToSecondRaw)
        for (int32_t j = SecondRowFirstElementID - 1; j < count; ++j)
            showText(j + Shift_IfConnectLesThanMax,
                     (SecondRowFirstElementID - 1) + entryValue(RnadomizArray, size_t(j)));
}

// Half of the free slots, which is the number left unused in each row: (10 - 6) / 2 = 2.
int32_t LessonHanderl::ShiftIfConnectLesThanMax(int32_t maxLe, int32_t CurrentLe) { return (maxLe - CurrentLe) / 2; }

// Handles one click of a matching pair. The first click is remembered and outlined; the second one
// judges the pair and clears both, so the next click starts a new pair.
void LessonHanderl::ClickOnConnectBoutton(int32_t OrginalClickID) {
    if (!currentStepExists()) return;
    const int32_t c = OrginalClickID;
    // Tested before anything is recorded, so a slot of a finished pair can neither start nor
    // complete another one.
    if (std::find(ComplteConnectCleckidIDOrigianlID.begin(), ComplteConnectCleckidIDOrigianlID.end(), c) !=
        ComplteConnectCleckidIDOrigianlID.end()) {
        Trace("You Answred it before:");
        return;
    }
    Trace("You Clicked Connect Button With ID: " + std::to_string(c));
    // Built by the same function that laid out the question, so left-out pieces are missing here
    // too and the indexes agree with the screen.
    const std::vector<std::string> R = matchingPieces(currentPieces()).ids;
    // Undoes the layout shift for the second row. With a shift of 2 and the second row at 4, slot
    // 7 becomes index 7 - 2 - 1 = 4, while slot 1 simply becomes index 0.
    const int32_t index = (Shift_IfConnectLesThanMax < 1 || c < SecondRowFirstElementID)
                              ? c - 1
                              : c - Shift_IfConnectLesThanMax - 1;
    if (index < 0 || index >= int32_t(R.size())) return;  // a slot this step does not use
    const int32_t v = entryValue(R, size_t(index));

    if (ConnectCleckidID.empty()) {
        Trace("First elemnt Clikd " + std::to_string(v));
        ConnectCleckidID.push_back(v);
        ConnectCleckidIDOrigianlID.push_back(c);
        HideOrShowOutLine(connectSlot(c - 1), false);
        return;
    }
    Trace("Second elemnt Clikd " + std::to_string(v));
    ConnectCleckidID.push_back(v);
    ConnectCleckidIDOrigianlID.push_back(c);
    const int32_t a = ConnectCleckidIDOrigianlID[0], b = ConnectCleckidIDOrigianlID[1];
    const std::string pair = std::to_string(a) + " _ " + std::to_string(b);
    // A second click on the same slot cancels the selection without counting as a wrong answer. It
    // compares slot numbers, because the two partners of a right pair share the same pair number.
    if (a == b) {
        Trace("YOU CLICKD ON THE SAME BTN: " + pair);
        ConnectCleckidID.clear();
        ConnectCleckidIDOrigianlID.clear();
        HideAllConnectOutLine();
        return;
    }
    Trace("YOU *NOT* CLICKD ON THE SAME BTN: " + pair);
    const int32_t p = std::min(ConnectCleckidID[0], ConnectCleckidID[1]);
    const int32_t q = std::max(ConnectCleckidID[0], ConnectCleckidID[1]);
    const int32_t n = int32_t(R.size()) / 2;
    // The values are pair numbers below n, so the remainders are equal exactly when the numbers
    // are. With the orders 2, 0, 1 and 1, 2, 0 and a shift of 2, slots 1 and 7 both give 2 and
    // match. The test for n also guards the division.
    if (n > 0 && p % n == q % n) {
        Trace("Right Answer");
        AnswersEffect(true);
        // Both slots are recorded before the line is drawn, because Connect2ObjectWithLine picks
        // its line by the length of this list.
        ComplteConnectCleckidIDOrigianlID.push_back(a);
        ComplteConnectCleckidIDOrigianlID.push_back(b);
        Connect2ObjectWithLine(a, b);
    } else {
        Trace("Wrong Answer");
        AnswersEffect(false);
    }
    HideAllConnectOutLine();
    ConnectCleckidID.clear();
    ConnectCleckidIDOrigianlID.clear();
}

void LessonHanderl::HideOrShowOutLine(Element* GObj, bool Hide) {
    if (!GObj) return;
    // Hiding sets the outline's offset to zero instead of switching the component off; showing
    // restores a fixed offset.
    if (Outline* o = GObj->get<Outline>()) o->effectDistance = Hide ? Vec2(0, 0) : Vec2(6, -6);
}

// Goes through every image slot, not just the selected ones, so it needs no record of which
// outlines are on.
void LessonHanderl::HideAllConnectOutLine() {
    for (int32_t i = 0; i < int32_t(ConnectRawImageArray.size()); ++i) HideOrShowOutLine(connectSlot(i), true);
}

void LessonHanderl::Connect2ObjectWithLine(int32_t Object1_ID, int32_t Object2_ID) {
    Trace("Try to connect: " + std::to_string(Object1_ID - 1) + " with " + std::to_string(Object2_ID - 1));
    Element* line = at(ConnectionLineContainer, int32_t(ComplteConnectCleckidIDOrigianlID.size()) / 2 - 1);
    if (!line) return;
    line->SetActive(true);
    // The arguments are slot numbers from 1, while connectSlot counts from 0.
    if (LineConnector* connector = line->get<LineConnector>())
        connector->setEndpoints(connectSlot(Object1_ID - 1), connectSlot(Object2_ID - 1));
}

}  // namespace cb
