/*
 * Shows a book one page at a time. The turning methods settle currentPageID within its limits and
 * then call LoadPage, which brings picture, counter, frames and sound in line with it. Start shows
 * page 1 before the pages are counted; Update has them counted once, and on phones also picks the
 * container for the screen's shape. While totalPagesCounter is 0, NextPage and the forward swipe
 * do nothing, but OpenPage works until the count.
 */
#include "ebook/Ebook.h"

#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/device/Application.h"
#include "platform/device/Screen.h"
#include "platform/resources/Resources.h"
#include "platform/text/BidiText.h"
#include "platform/text/StringUtil.h"
#include "shell/OrientationModify.h"

namespace cb {

namespace {
void setActive(const Ref<Element>& e, bool on) {
    if (Element* el = e.get()) el->SetActive(on);
}
}  // namespace

// Page 3 with the default names is "ebook0/pages/p_3".
std::string Ebook::pagePath(int32_t n) const {
    return AllDataFolderName + "/" + PagesFolderName + "/" + PrefixPageName + std::to_string(n);
}

std::string Ebook::soundPath(int32_t n) const {
    return AllDataFolderName + "/" + SoundFolderName + "/" + PrefixSoundName + std::to_string(n);
}

// Before the count the first page is tried as the book's start; after it, only a book with
// pages has any to open.
bool Ebook::hasPages() const { return !IsCounted || totalPagesCounter > 0; }

void Ebook::Start() {
    // Cleared first, so a book without a Direction text reads from left to right.
    RightToLeft = false;
    if (auto direction = Resources::LoadText(AllDataFolderName + "/Direction"))
        RightToLeft = BidiText::saysRightToLeft(direction->text);
    OrientationModify::AutoRotation();
    const RuntimePlatform platform = Application::platform();
    // Anything but Android and iPhone counts as windows, other desktops included.
    _windows = platform != RuntimePlatform::Android && platform != RuntimePlatform::IPhone;
    Log::debug(std::string("is _windows: ") + (_windows ? "True" : "False"));
    firstTimeHide();
    changeWindowsLayOut();
    Log::debug("Ebook Started successfully");
    currentPageID = 1;
    LoadPage();
    // Each change starts its own wait: typing 12 fast starts two, and both open page 12, because
    // they read the text when they end.
    if (GotoInputField)
        GotoInputField->onValueChanged.AddListener([this](const std::string&) { StartCoroutine(ValueChangeCheck2()); });
}

void Ebook::Update() {
    UpdateLayout();
    if (!IsCounted) {
        --CountAter;
        if (CountAter >= 1) {
            // Goes up before the count, so an exception inside it does not lead to a new try on
            // each frame.
            IsCounted = true;
            CountAllPages();
        }
    }
}

void Ebook::firstTimeHide() {
    // On a phone this lasts until the first Update, where UpdateLayout picks by the real screen
    // shape.
    setActive(Contaner_Portrate_CurrentPageImage, _windows);
    setActive(Contaner_LandSceap_CurrentPageImage, !_windows);
}

void Ebook::changeWindowsLayOut() {
    Image* display = Portrate_CurrentPageImage.get();
    if (!display) return;
    Element& e = display->go();
    if (_windows) {
        // A vertical centre line: the fitter gives the width from the height.
        e.anchorMin = {0.5f, 0};
        e.anchorMax = {0.5f, 1};
    } else {
        // With the fitter off, anchors in the corners and a zero sizeDelta, the picture fills its
        // parent; an active fitter would force the ratio on it again.
        if (_AspectRatioFitter) _AspectRatioFitter->aspectMode = AspectRatioFitter::AspectMode::None;
        e.anchorMin = {0, 0};
        e.anchorMax = {1, 1};
        e.anchoredPosition = {0, 0};
        e.sizeDelta = {0, 0};
    }
}

void Ebook::UpdateLayout() {
    if (_windows) return;
    // A square screen counts as landscape.
    _portrate = Screen::width() < Screen::height();
    setActive(Contaner_Portrate_CurrentPageImage, _portrate);
    setActive(Contaner_LandSceap_CurrentPageImage, !_portrate);
}

void Ebook::NextPage() {
    if (currentPageID < totalPagesCounter) {
        ++currentPageID;
        LoadPage();
    }
}

void Ebook::PrevPage() {
    if (currentPageID > 1) {
        --currentPageID;
        LoadPage();
    }
}

void Ebook::OpenPage(int32_t PageID) {
    if (!hasPages()) {
        Log::debug("This book has no pages: no page " + std::to_string(PageID) + " to open");
        return;
    }
    // With 10 counted pages, 0 gives 1 and 25 gives 10. hasPages has ruled out a counted total of
    // 0, so the upper limit cannot push the page down to 0.
    if (PageID < 2) PageID = 1;
    if (IsCounted && PageID > totalPagesCounter) PageID = totalPagesCounter;
    currentPageID = PageID;
    LoadPage();
}

void Ebook::DragingCase(float Val, float Size, float VSize) {
    // With the defaults, sizes of 0.7 across and 0.5 down pass; exactly 0.8 or exactly 0.35 does
    // not.
    if (!(Size < FilpPageON && VSize > NotFilpOn_V)) return;
    // A right-to-left book has its next page on the left: the pull the other way turns to it.
    if (RightToLeft && (Val == 0.f || Val == 1.f)) Val = 1.f - Val;
    // Only the very ends of the bar turn a page: 0 goes forward, 1 goes back, and 0.99 does
    // nothing.
    if (Val == 0.f) {
        if (currentPageID < totalPagesCounter) {
            ++currentPageID;
            LoadPage();
        }
    } else if (Val == 1.f) {
        if (currentPageID >= 2) {
            --currentPageID;
            LoadPage();
        }
    }
}

void Ebook::LoadPage() {
    const std::string path = pagePath(currentPageID);
    std::shared_ptr<Sprite> page = Resources::LoadSprite(path);
    if (!page) Log::debug("Page picture not found: " + path);
    // Both containers get the picture, so a turned phone needs no new load; a missing one empties
    // both.
    if (Image* d = Portrate_CurrentPageImage.get()) d->sprite = page;
    if (Image* d = LandSceap_CurrentPageImage.get()) d->sprite = page;
    // The picture this page replaces is shown nowhere else: let it go.
    if (shownPage_ && shownPage_ != page) {
        Resources::Release(shownPage_->texture);
        Resources::Release(shownPage_);
    }
    shownPage_ = page;
    // A height of 0 would divide by zero; the ratio then stays as it was. A picture 600 by 800
    // gives 0.75.
    if (page && page->height() > 0 && _AspectRatioFitter)
        _AspectRatioFitter->aspectRatio = page->width() / page->height();
    if (Text* t = PageMissingText.get()) {
        t->text = page ? "" : "Page " + std::to_string(currentPageID);
        t->go().SetActive(!page);
    }
    UpdateTextPageCounter();
    for (auto& f : frames)
        if (Image* img = f.get()) img->go().SetActive(currentPageID != 1);
    tryToLoadSound();
}

void Ebook::CountAllPages() {
    const std::string folder = AllDataFolderName + "/" + PagesFolderName;
    totalPagesCounter = int32_t(Resources::SpritePathsUnder(folder).size());
    Resources::UnloadUnusedAssets();
    UpdateTextPageCounter();
    HideSoundPlayer();
    // saidNoPages_ keeps the log line and the label to the first empty count.
    if (totalPagesCounter == 0 && !saidNoPages_) {
        saidNoPages_ = true;
        Log::debug("This book has no pages: " + folder);
        if (Text* t = PageMissingText.get()) {
            t->text = "This book has no pages";
            t->go().SetActive(true);
        }
    }
}

void Ebook::UpdateTextPageCounter() {
    if (Text* t = CounterText.get())
        t->text = std::to_string(currentPageID) + " - " + std::to_string(totalPagesCounter);
}

void Ebook::tryToLoadSound() {
    const std::string path = soundPath(currentPageID);
    if (!ifSoundFileFound(path)) {
        HideSoundPlayer();
        return;
    }
    AudioPlayer* player = _AudioPlayer.get();
    if (!player) return;
    player->ShowGuiBoutton = true;
    player->TryToHideGui();
    player->AddToPlayList({path}, {"Sound"}, true);
    player->StartPlayList();
}

bool Ebook::ifSoundFileFound(const std::string& path) {
    auto clip = Resources::LoadAudioClip(path);
    if (!clip) return false;
    // The player loads it itself.
    clip->UnloadAudioData();
    return true;
}

void Ebook::HideSoundPlayer() {
    AudioPlayer* player = _AudioPlayer.get();
    if (!player) return;
    player->Stop();
    player->ShowGuiBoutton = false;
    player->TryToHideGui();
}

Routine Ebook::ValueChangeCheck2() {
    co_await WaitForSeconds(2);
    const std::string text = GotoTextField ? GotoTextField->text : std::string();
    if (text.empty()) co_return;
    Log::debug("Value Changed");
    // Text that is no number and anything OpenPage throws end in the same log line.
    try {
        std::optional<int32_t> page = parseInt(text);
        if (!page) throw std::invalid_argument(text);
        OpenPage(*page);
    } catch (...) {
        Log::debug("Cant Convert to int");
    }
}

void Ebook::writeState(Json& out) const {
    out["AllDataFolderName"] = AllDataFolderName;
    out["PagesFolderName"] = PagesFolderName;
    out["SoundFolderName"] = SoundFolderName;
    out["PrefixPageName"] = PrefixPageName;
    out["PrefixSoundName"] = PrefixSoundName;
    out["totalPagesCounter"] = totalPagesCounter;
    out["currentPageID"] = currentPageID;
    out["FilpPageON"] = FilpPageON;
    out["NotFilpOn_V"] = NotFilpOn_V;
    out["CountAter"] = CountAter;
    out["IsCounted"] = IsCounted;
    out["RightToLeft"] = RightToLeft;
    out["_portrate"] = _portrate;
    out["_windows"] = _windows;
    // Null while the page has no picture.
    out["page"] = shownPage_ ? Json(shownPage_->path) : Json();
}

}  // namespace cb
