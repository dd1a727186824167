/*
 * Makes one trace board and shows one of its letters at a time. Start picks the title, makes the
 * board through InstantiateResources and connects the repeat button. Changes of letter and repeats
 * all end in HideOtherLetters, which matches the number in each child's name against
 * CurrentLetterID and resets the tracing of every letter it visits.
 */
#include "tracing/TraceBoardControler.h"

#include <optional>
#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/scene/Element.h"
#include "platform/text/StringUtil.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "shell/InstantiateResources.h"
#include "tracing/TraceMe.h"

namespace cb {

namespace {

// With the prefix "ItemTrace", the name "ItemTrace7" gives 7; a rest that is no number gives an
// empty result.
std::optional<int32_t> letterNumber(const Element& letter, const std::string& prefix) {
    return parseInt(replaceAll(letter.name, prefix, ""));
}

}  // namespace

void TraceBoardControler::Start() {
    HideOtherTitels();
    // The board must exist before HideOtherLetters, which works on its children.
    InstantiateResourcesCurrentTraceBoard();
    HideOtherLetters();
    AddRepeateListener();
}

void TraceBoardControler::ChangeCurrentLetter() { HideOtherLetters(); }

void TraceBoardControler::NextLetter() {
    // Wraps from the last letter to the first: with 26 letters, 26 goes to 1. PrevLetter goes from
    // 1 back to 26.
    CurrentLetterID = CurrentLetterID >= CurrentTraceCount ? 1 : CurrentLetterID + 1;
    HideOtherLetters();
}

void TraceBoardControler::PrevLetter() {
    CurrentLetterID = CurrentLetterID < 2 ? CurrentTraceCount : CurrentLetterID - 1;
    HideOtherLetters();
}

void TraceBoardControler::RepeateTrace() {
    Log::debug("You Click Repeate Trace");
    HideOtherLetters();
}

void TraceBoardControler::HideOtherTitels() {
    // Titles are matched by index from 0, so board 1 shows Titels[1]. An id outside the list hides
    // them all.
    for (size_t i = 0; i < Titels.size(); ++i)
        if (Text* title = Titels[i].get()) title->go().SetActive(int64_t(i) == int64_t(currentBoardID));
}

void TraceBoardControler::InstantiateResourcesCurrentTraceBoard() {
    _InstantiateResources->PrefAppName = std::to_string(currentBoardID);
    _InstantiateResources->InstantiateObj();
    // If a copy was already held, InstantiateObj keeps it and this picks up that same copy.
    CurrentBoard = _InstantiateResources->IGammeObject.get();
}

void TraceBoardControler::HideOtherLetters() {
    try {
        Element* board = CurrentBoard.get();
        if (!board) throw std::runtime_error("no board");
        for (Element* letter : board->children()) {
            std::optional<int32_t> number = letterNumber(*letter, BoardPerfex_name);
            // A failed check ends the whole pass: letters before it are already switched, those
            // after it stay as they were.
            if (!number) throw std::runtime_error("a letter name that is no number");
            letter->SetActive(*number == CurrentLetterID);
            TraceMe* trace = letter->get<TraceMe>();
            if (!trace) throw std::runtime_error("a letter without TraceMe");
            trace->IsTraceDone = false;
            // The reset comes before ActiveCurrentCicel, which shows the circle at this index.
            // SetUpAllCircles goes between them, as it hides every circle.
            trace->CurrentCircleID = 0;
            trace->SetUpAllCircles();
            trace->ActiveCurrentCicel();
        }
    } catch (const std::exception&) {
        Log::debug("Can't hide other");
    }
}

void TraceBoardControler::AddRepeateListener() {
    // The listener holds a Ref and checks it, so a click after this component is gone does
    // nothing.
    Ref<TraceBoardControler> self(this);
    RepeateButton->onClick.AddListener([self] {
        if (TraceBoardControler* me = self.get()) me->RepeateTrace();
    });
}

bool TraceBoardControler::HasLetter(int32_t letterId) const {
    Element* board = CurrentBoard.get();
    if (!board) return false;
    // A name without a number gives an empty optional, which equals no id, so such a child is
    // passed over here.
    for (Element* letter : board->children())
        if (letterNumber(*letter, BoardPerfex_name) == letterId) return true;
    return false;
}

void TraceBoardControler::writeState(Json& out) const {
    out["currentBoardID"] = currentBoardID;
    out["CurrentLetterID"] = CurrentLetterID;
    out["CurrentTraceCount"] = CurrentTraceCount;
    out["BoardPerfex_name"] = BoardPerfex_name;
    out["CurrentBoard"] = CurrentBoard ? Json(CurrentBoard->path()) : Json();
}

}  // namespace cb
