#pragma once
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Element.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "shell/InstantiateResources.h"

namespace cb {

// Owns a trace board: makes it from its template when it starts, shows one letter of it
// (CurrentLetterID, from 1), one of its titles and the repeat control.
class TraceBoardControler : public ComponentOf<TraceBoardControler> {
public:
    Ref<Button> RepeateButton;
    std::vector<Ref<Text>> Titels;
    int32_t currentBoardID = 1;
    Ref<Element> CurrentBoard;
    int32_t CurrentLetterID = 1;
    std::string BoardPerfex_name = "ItemTrace";
    Ref<InstantiateResources> _InstantiateResources;
    int32_t CurrentTraceCount = 26;

    // Runs the first time the board's container is shown.
    void Start() override;

    void ChangeCurrentLetter();
    void NextLetter();
    void PrevLetter();
    void RepeateTrace();

    void HideOtherTitels();
    void InstantiateResourcesCurrentTraceBoard();
    void HideOtherLetters();
    void AddRepeateListener();

    // Whether the board (once made) has a letter of that number.
    bool HasLetter(int32_t letterId) const;

    void writeState(Json& out) const override;
};

}  // namespace cb
