/*
 * Checks the lesson player's state for contradictions and returns the first one found as a
 * sentence, or nullopt when there is none. The matching lists are tested first, since they have
 * rules even without a lesson. The model's lists are then compared with their counts, and after
 * that the display order and the navigation position. The order matters: the later checks index
 * lists whose sizes and contents the earlier ones have established. Nothing is changed.
 */
#include "lesson/LessonHanderl.h"

namespace cb {

std::optional<std::string> LessonHanderl::checkInvariants() const {
    auto n = [](auto v) { return std::to_string(v); };
    // The two lists run in parallel, one entry per click: the pair number and the slot number.
    if (ConnectCleckidID.size() > 2 || ConnectCleckidID.size() != ConnectCleckidIDOrigianlID.size())
        return n(ConnectCleckidID.size()) + " pending matching clicks and " + n(ConnectCleckidIDOrigianlID.size()) +
               " slot numbers";
    if (ComplteConnectCleckidIDOrigianlID.size() % 2 != 0)
        return n(ComplteConnectCleckidIDOrigianlID.size()) + " matched slots: not two per pair";

    // A lesson on screen has a whole model; a read that failed leaves a part of one by design,
    // and an unloaded player none.
    const size_t count = CountOfParagraphes > 0 ? size_t(CountOfParagraphes) : 0;
    if (count == 0) return std::nullopt;
    for (size_t size : {AllParagraphesType_Array.size(), AllParagraphsHedersTXT_Array.size(),
                        AllParagraphsHedersAnimation_Array.size(), IsCulculateAns_Array.size(),
                        NumberOfTextPartesForEachParagraph_Array.size(), AllSubTextTXT_2D_List.size(),
                        AllSubTextAnimation_2D_List.size(), AnswersTextForParagraphes_2D_List.size(),
                        RandomIdsForMCQChoswes_2D_List.size(), RandomIdsForConnectPartes_2D_List.size(),
                        ImageForParagraphes_2D_List.size(), randomParagraphsIIDsList.size()})
        if (size != count) return std::nullopt;

    int32_t steps = 0;
    for (size_t d = 0; d < count; ++d) {
        const int32_t parts = NumberOfTextPartesForEachParagraph_Array[d];
        const size_t p = size_t(parts < 0 ? 0 : parts);
        if (parts < 0 || AllSubTextTXT_2D_List[d].size() != p || AllSubTextAnimation_2D_List[d].size() != p ||
            AnswersTextForParagraphes_2D_List[d].size() != p || RandomIdsForMCQChoswes_2D_List[d].size() != p ||
            RandomIdsForConnectPartes_2D_List[d].size() != p || ImageForParagraphes_2D_List[d].size() != p)
            return "paragraph " + n(d + 1) + " counts " + n(parts) + " steps but its lists disagree";
        steps += parts;
    }
    if (steps != TotalSteps) return "TotalSteps " + n(TotalSteps) + " but the paragraphs hold " + n(steps);
    // The list already has count entries, so being in range without repeats makes it a
    // permutation: for three paragraphs 2, 0, 1 passes and 2, 0, 2 fails.
    std::vector<bool> seen(count, false);
    for (int32_t d : randomParagraphsIIDsList) {
        if (d < 0 || size_t(d) >= count || seen[size_t(d)])
            return "the display order is no permutation of the " + n(count) + " paragraphs";
        seen[size_t(d)] = true;
    }

    if (CurrentParagraphID < 0 || size_t(CurrentParagraphID) >= count)
        return "CurrentParagraphID " + n(CurrentParagraphID) + " is outside 0 to " + n(count - 1);
    // CurrentParagraphID is a display position and must go through the display order to reach the
    // data. A paragraph without steps still allows sub-position 0.
    const int32_t parts = NumberOfTextPartesForEachParagraph_Array[size_t(randomParagraphsIIDsList[size_t(CurrentParagraphID)])];
    if (CurrentSubTextOfParagraphID < 0 || CurrentSubTextOfParagraphID >= (parts > 0 ? parts : 1))
        return "CurrentSubTextOfParagraphID " + n(CurrentSubTextOfParagraphID) + " is outside the " + n(parts) +
               " steps of the paragraph at display position " + n(CurrentParagraphID);
    if (parts > 0 && (CurrentStep < 1 || CurrentStep > TotalSteps))
        return "CurrentStep " + n(CurrentStep) + " is outside 1 to " + n(TotalSteps);
    // With three steps in the paragraphs shown before, getGurrentStep() has to give 4, so
    // sub-position 1 is step 5.
    if (CurrentStep != getGurrentStep() + CurrentSubTextOfParagraphID)
        return "CurrentStep " + n(CurrentStep) + " is not the step on screen (" +
               n(getGurrentStep() + CurrentSubTextOfParagraphID) + ")";
    return std::nullopt;
}

}  // namespace cb
