#pragma once
#include <optional>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "media/AudioPlayer.h"
#include "platform/core/Routine.h"
#include "platform/resources/Sprite.h"
#include "platform/scene/Component.h"
#include "platform/scene/Element.h"
#include "platform/scene/Ref.h"
#include "platform/ui/AspectRatioFitter.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

namespace cb {

// The e-book reader: one page picture at a time from AllDataFolderName/PagesFolderName
// (PrefixPageName + n), a page counter, turning by buttons, by a swipe on the page's scroll
// view (OnStopDragHorizontal reports it) and by a typed page number, and the page's sound,
// if it has one, through the audio playlist player. It lays the page out for the desktop or,
// on phones and tablets, for the screen's shape, every frame.
//
// Beyond the plain reader rules: the picture a page change replaces is released, so paging
// through a book keeps memory flat; the pages are counted from the resource listing without
// decoding them; a missing page picture shows an empty page with its number
// (PageMissingText); a book without pages opens no page and says so once.
class Ebook : public ComponentOf<Ebook> {
public:
    Ref<Text> CounterText;
    std::string AllDataFolderName = "ebook0";
    std::string PagesFolderName = "pages";
    std::string SoundFolderName = "sounds";
    std::string PrefixPageName = "p_";
    std::string PrefixSoundName = "s_";
    Ref<InputField> GotoInputField;
    Ref<Text> GotoTextField;  // the input field's own text label
    int32_t totalPagesCounter = 0;
    int32_t currentPageID = 1;
    Ref<Element> Contaner_Portrate_CurrentPageImage;
    Ref<Image> Portrate_CurrentPageImage;
    Ref<Element> Contaner_LandSceap_CurrentPageImage;
    Ref<Image> LandSceap_CurrentPageImage;
    Ref<AspectRatioFitter> _AspectRatioFitter;
    Ref<AudioPlayer> _AudioPlayer;
    std::vector<Ref<Image>> frames;
    float FilpPageON = 0.8f;
    float NotFilpOn_V = 0.35f;
    int32_t CountAter = 5;
    bool IsCounted = false;
    bool _portrate = true;
    bool _windows = true;
    // Our addition: the book reads from right to left (a text file "Direction" in its folder
    // that says "rtl"). A swipe then turns the pages the other way; read when the scene starts.
    bool RightToLeft = false;
    // Our own: the label over the page that reads "Page n" when its picture is missing.
    Ref<Text> PageMissingText;

    void Start() override;
    void Update() override;

    void NextPage();
    void PrevPage();
    void OpenPage(int32_t PageID);
    void DragingCase(float Val, float Size, float VSize);

    void LoadPage();
    void CountAllPages();
    void UpdateTextPageCounter();
    void tryToLoadSound();
    bool ifSoundFileFound(const std::string& path);
    void HideSoundPlayer();
    void firstTimeHide();
    void changeWindowsLayOut();
    void UpdateLayout();
    Routine ValueChangeCheck2();

    // Paths of page n's picture and sound.
    std::string pagePath(int32_t n) const;
    std::string soundPath(int32_t n) const;

    void writeState(Json& out) const override;
    // Once the pages are counted, the page shown is one of them.
    std::optional<std::string> checkInvariants() const override;

private:
    bool hasPages() const;
    std::shared_ptr<Sprite> shownPage_;
    bool saidNoPages_ = false;
};

}  // namespace cb
