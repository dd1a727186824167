#include "scenes/EBookScene.h"

#include "ebook/Ebook.h"
#include "ebook/OnStopDragHorizontal.h"
#include "media/AudioPlayer.h"
#include "platform/device/Application.h"
#include "platform/scene/Scene.h"
#include "platform/ui/AspectRatioFitter.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Scrollbar.h"
#include "scenes/DrawingOverlay.h"
#include "scenes/MediaControls.h"
#include "scenes/SceneKit.h"
#include "scenes/Theme.h"

namespace cb {

using namespace kit;

namespace {

constexpr float kPageTop = theme::topBarHeight + 6;  // below the top bar
constexpr float kPageBottom = 8 + theme::mediaBarHeight + 6;  // above the sound's controls
constexpr float kPageMessageWidth = 440;  // "This book has no pages" takes two lines
constexpr float kBarThickness = 10;

// An invisible bar along an edge of the view: the swipe rule reads it, nobody needs to see it.
Scrollbar* edgeBar(Element* view, const std::string& name, bool horizontal) {
    Element* e = view->addChild(name);
    if (horizontal) {
        e->anchorMin = {0, 0};
        e->anchorMax = {1, 0};
        e->pivot = {0.5f, 0};
        e->sizeDelta = {0, kBarThickness};
    } else {
        e->anchorMin = {1, 0};
        e->anchorMax = {1, 1};
        e->pivot = {1, 0.5f};
        e->sizeDelta = {kBarThickness, 0};
    }
    fill(e, theme::clearBar);
    Element* area = e->addChild("Sliding Area");
    area->stretch();
    Element* handle = area->addChild("Handle");
    handle->stretch();
    fill(handle, theme::clearBar);
    auto* bar = e->add<Scrollbar>();
    bar->handleRect = handle;
    bar->direction = horizontal ? Scrollbar::Direction::LeftToRight : Scrollbar::Direction::BottomToTop;
    bar->setSize(1);
    return bar;
}

// On the desktop the portrait container takes the page's shape inside the space for the page,
// so the page, as high as its container, is never wider than the window; a phone fills the
// space (the page keeps its shape inside it).
class PageShape : public ComponentOf<PageShape> {
public:
    Ref<AspectRatioFitter> page;       // the reader's fitter: the page picture's shape
    Ref<AspectRatioFitter> container;  // on the portrait container
    void Update() override {
        if (!container || !page) return;
        container->aspectMode = Application::isMobilePlatform() ? AspectRatioFitter::AspectMode::None
                                                                 : AspectRatioFitter::AspectMode::FitInParent;
        container->aspectRatio = page->aspectRatio;
    }
};

Element* pageContainer(Element* content, const std::string& name) {
    Element* c = content->addChild(name);
    c->stretch({0, kPageBottom}, {0, -kPageTop});
    return c;
}

Image* pageDisplay(Element* container, const std::string& name) {
    Element* e = container->addChild(name);
    e->stretch();
    auto* img = fill(e, theme::ebookPage);
    img->preserveAspect = true;
    return img;
}

// A right-to-left book (the reader has read its Direction file) turns its screen round once:
// the next-page button on the left, the previous-page one on the right, the top bar's ends
// swapped.
class BookDirection : public ComponentOf<BookDirection> {
public:
    Ref<Ebook> book;
    std::vector<Ref<Element>> mirrored;
    std::vector<Ref<Text>> captions;

    void Update() override {
        if (applied_ || !book || !book->RightToLeft) return;
        applied_ = true;
        for (const auto& r : mirrored)
            if (Element* e = r.get()) mirrorAcross(e);
        for (const auto& c : captions)
            if (Text* t = c.get()) t->text = t->text == "<" ? ">" : t->text == ">" ? "<" : t->text;
    }

private:
    bool applied_ = false;
};

}  // namespace

void buildEBookScene(Scene& scene, int number) {
    Element* canvas = kit::screenCanvas(scene, "EBookCanvas", theme::ebookBackground);
    // The player is made first: the reader hands it the first page's sound as it starts.
    AudioPlayer* player = buildAudioPlayer(scene.create("PageSound"), "_AudioPlayer");
    Element* reader = canvas->addChild("_Ebook");
    reader->stretch();
    auto* book = reader->add<Ebook>();
    book->AllDataFolderName = "ebook" + std::to_string(number);
    book->_AudioPlayer = player;

    // The page's scroll view fills the screen; its content is exactly the view, so at rest
    // both handles are 1 and a pull past an edge shrinks the horizontal one.
    Element* view = canvas->addChild("PageScrollView");
    view->stretch();
    fill(view, Color::clear());  // a press anywhere on it starts a drag
    view->add<RectMask2D>();
    auto* scroll = view->add<ScrollRect>();
    Element* content = view->addChild("PageContent");
    content->stretch();
    scroll->content = content;
    scroll->horizontalScrollbar = edgeBar(view, "Hscrollbar", true);
    scroll->verticalScrollbar = edgeBar(view, "Vscrollbar", false);
    auto* swipe = view->add<OnStopDragHorizontal>();
    swipe->_Ebook = book;
    swipe->Hscrollbar = scroll->horizontalScrollbar;
    swipe->Vscrollbar = scroll->verticalScrollbar;

    Element* portraitArea = pageContainer(content, "PortraitPageArea");
    Element* portrait = portraitArea->addChild("Contaner_Portrate_CurrentPageImage");
    portrait->stretch();
    book->Contaner_Portrate_CurrentPageImage = portrait;
    book->Portrate_CurrentPageImage = pageDisplay(portrait, "Portrate_CurrentPageImage");
    auto* fitter = book->Portrate_CurrentPageImage->go().add<AspectRatioFitter>();
    fitter->aspectMode = AspectRatioFitter::AspectMode::HeightControlsWidth;
    fitter->aspectRatio = 0.75f;
    book->_AspectRatioFitter = fitter;
    auto* shape = portraitArea->add<PageShape>();
    shape->page = fitter;
    shape->container = portrait->add<AspectRatioFitter>();
    Element* landscape = pageContainer(content, "Contaner_LandSceap_CurrentPageImage");
    book->Contaner_LandSceap_CurrentPageImage = landscape;
    book->LandSceap_CurrentPageImage = pageDisplay(landscape, "LandSceap_CurrentPageImage");
    Element* missing = pageContainer(content, "PageMissingText");
    // Narrower than a portrait page, so a long message breaks onto a second line inside it.
    missing->anchorMin = {0.5f, 0};
    missing->anchorMax = {0.5f, 1};
    missing->setOffsetMin({-kPageMessageWidth / 2, kPageBottom});
    missing->setOffsetMax({kPageMessageWidth / 2, -kPageTop});
    book->PageMissingText = textOn(missing, "", theme::ebookMissingFont, theme::ebookMissingText);
    missing->SetActive(false);

    // Frames: bands down both sides of the screen, shown from page 2 on; drawing only.
    for (int i = 0; i < kEbookFrameCount; ++i) {
        const bool left = i == 0;
        Element* f = canvas->addChild("frames" + std::to_string(i + 1));
        f->anchorMin = {left ? 0.f : 1.f, 0};
        f->anchorMax = {left ? 0.f : 1.f, 1};
        f->pivot = {left ? 0.f : 1.f, 0.5f};
        f->anchoredPosition = {0, 0};
        f->sizeDelta = {14, -(kPageTop + kPageBottom)};
        f->anchoredPosition = {0, (kPageBottom - kPageTop) / 2};
        auto* img = fill(f, theme::ebookFrame);
        img->raycastTarget = false;
        book->frames.emplace_back(img);
    }

    // Top bar: back to the menu on the left, the counter in the middle, the page-number field
    // on the right.
    Element* bar = topStrip(canvas, "EBookTopBar", theme::topBarHeight, theme::bar);
    backToMainButton(bar);
    Element* counter = box(bar, "CounterText", {0.5f, 0.5f}, {0, 0}, {300, 52});
    book->CounterText = textOn(counter, "", theme::ebookCounterFont, theme::barText);
    Element* field = box(bar, "GotoInputField", {1, 0.5f}, {-theme::margin - 110, 0}, {220, theme::barButtonHeight});
    fill(field, theme::inputField);
    auto* input = field->add<InputField>();
    input->contentType = InputField::ContentType::IntegerNumber;
    input->characterLimit = 6;
    Text* typed = label(field, "GotoTextField", "", theme::barFont, theme::text, TextAnchor::MiddleLeft);
    input->textComponent = typed;
    Text* hint = label(field, "Placeholder", "Go to page", theme::barFont, theme::mutedText, TextAnchor::MiddleLeft);
    hint->fontStyle = FontStyle::Italic;
    input->placeholder = hint;
    book->GotoInputField = input;
    book->GotoTextField = typed;

    // Turning buttons at the sides, half way up.
    Button* prev = button(canvas, "PrevPageButton", "<", {0, 0.5f}, {theme::margin + 36, 0}, {72, 160},
                          theme::ebookTurnButton, theme::barText, theme::ebookTurnFont);
    prev->onClick.AddPersistentListener([book] { book->PrevPage(); });
    Button* next = button(canvas, "NextPageButton", ">", {1, 0.5f}, {-theme::margin - 36, 0}, {72, 160},
                          theme::ebookTurnButton, theme::barText, theme::ebookTurnFont);
    next->onClick.AddPersistentListener([book] { book->NextPage(); });

    // The drawing board lies over everything, so its root is made last; its pen button sits
    // on the top bar, left of the page-number field.
    drawingPenButton(bar, buildDrawingOverlay(scene), {1, 0.5f},
                     {-theme::margin - 220 - 16 - theme::drawPenWidth / 2, 0});

    auto* direction = reader->add<BookDirection>();
    direction->book = book;
    for (Element* e : {&prev->go(), &next->go()}) {
        direction->mirrored.emplace_back(e);
        if (Text* t = e->findInChildren<Text>(true)) direction->captions.emplace_back(t);
    }
    for (size_t i = 0; i < bar->childCount(); ++i) direction->mirrored.emplace_back(bar->child(i));
}

}  // namespace cb
