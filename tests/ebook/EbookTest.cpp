#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ebook/Ebook.h"
#include "ebook/OnStopDragHorizontal.h"
#include "media/AudioPlayer.h"
#include "platform/core/Log.h"
#include "platform/device/Screen.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Canvas.h"
#include "platform/scene/Scene.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/ScrollRect.h"
#include "scenes/EBookScene.h"
#include "scenes/SceneRegistry.h"
#include "support/TestEngine.h"

using namespace cb;

namespace {

bool contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}
size_t countOf(const std::vector<std::string>& lines, const std::string& line) {
    return size_t(std::count(lines.begin(), lines.end(), line));
}

// Reads the counter in its own Start, after the reader's and before any update.
struct CounterAtStart : ComponentOf<CounterAtStart> {
    Ref<Text> counter;
    std::string seen;
    void Start() override { seen = counter ? counter->text : "?"; }
};

// The scene "EBook0" on a book in memory: twelve 60 x 80 pages, sounds of 2 s on pages 1, 2,
// 4 and 12 (unless a test asks for another book).
class EbookTest : public ::testing::Test {
protected:
    explicit EbookTest(RuntimePlatform platform = RuntimePlatform::Desktop, int w = 1440, int h = 900)
        : t(options(platform, w, h)) {}
    static test::TestEngine::Options options(RuntimePlatform platform, int w, int h) {
        test::TestEngine::Options o;
        o.platform = platform;
        o.width = w;
        o.height = h;
        return o;
    }
    void addBook(int pages, std::vector<int> sounds = {1, 2, 4, 12}, std::vector<int> missing = {}) {
        for (int n = 1; n <= pages; ++n)
            if (std::find(missing.begin(), missing.end(), n) == missing.end())
                t.memory().addTexture("ebook0/pages/p_" + std::to_string(n) + ".png", 60, 80);
        for (int n : sounds) t.memory().addAudioClip("ebook0/sounds/s_" + std::to_string(n) + ".wav", 2.0, 8000);
    }
    void open(int pages = 12) {
        if (pages >= 0) addBook(pages);
        registerAppScenes();
        ASSERT_TRUE(t.loadScene("EBook0"));
        book = t.scene().findComponent<Ebook>(true);
        ASSERT_TRUE(book);
        probe = t.scene().create("Probe")->add<CounterAtStart>();
        probe->counter = book->CounterText;
        t.runFrames(1);
        player = book->_AudioPlayer.get();
        ASSERT_TRUE(player);
    }
    std::string counter() const { return book->CounterText->text; }
    std::string pageShown() const {
        auto& s = book->Portrate_CurrentPageImage->sprite;
        return s ? s->path : "";
    }
    bool playerShown() const { return player->ContorllerCopntainer->activeInHierarchy(); }
    bool playing() const { return player->auidoSource->isPlaying(); }
    void type(const std::string& text) {
        t.duringNextFrame([&] { book->GotoInputField->setText(text); });
    }
    // A drag on the page from `from` by `dx` reference pixels, released there.
    void swipe(Vec2 from, float dx) {
        t.press(from);
        t.moveTo({from.x + (dx > 0 ? 12.f : -12.f), from.y});
        t.moveTo({from.x + dx, from.y});
        t.release({from.x + dx, from.y});
    }

    test::TestEngine t;
    Ebook* book = nullptr;
    AudioPlayer* player = nullptr;
    CounterAtStart* probe = nullptr;
};

class EbookAndroidTest : public EbookTest {
protected:
    EbookAndroidTest() : EbookTest(RuntimePlatform::Android, 900, 1440) {}
};

}  // namespace

TEST_F(EbookTest, TheCounterReadsNoPagesUntilTheFirstFrameCountsThemOnce) {
    size_t mark = t.logMark();
    open();
    EXPECT_EQ(probe->seen, "1 - 0");
    EXPECT_EQ(counter(), "1 - 12");
    EXPECT_TRUE(book->IsCounted);
    EXPECT_EQ(book->CountAter, 4);
    auto lines = t.logSince(mark);
    EXPECT_EQ(lines[0], "is _windows: True");
    EXPECT_EQ(lines[1], "Ebook Started successfully");
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::AutoRotation);
    // Counted from the listing: only page 1's picture was ever decoded.
    for (int n = 2; n <= 12; ++n)
        EXPECT_FALSE(Resources::isCached(Resources::Kind::Texture, "ebook0/pages/p_" + std::to_string(n))) << n;
    t.runFrames(5);
    EXPECT_EQ(book->CountAter, 4);
    EXPECT_EQ(counter(), "1 - 12");
}

// Page 1's sound starts as the book opens and the count, in the first frame, stops it and hides
// the player; page 2's plays, page 3 has none, page 1 plays again when opened again.
TEST_F(EbookTest, PageSoundsAndPageOnesStoppedByTheCount) {
    size_t mark = t.logMark();
    open();
    auto lines = t.logSince(mark);
    EXPECT_TRUE(contains(lines, "Add to play list: ebook0/sounds/s_1"));
    EXPECT_FALSE(playing());
    EXPECT_FALSE(playerShown());
    EXPECT_FALSE(player->TitlePanel->activeInHierarchy());
    EXPECT_FALSE(player->TestSound);

    book->NextPage();
    EXPECT_EQ(counter(), "2 - 12");
    EXPECT_TRUE(playing());
    EXPECT_TRUE(playerShown());
    EXPECT_EQ(player->PlayListPathes, std::vector<std::string>{"ebook0/sounds/s_2"});
    EXPECT_EQ(player->PlayListNames, std::vector<std::string>{"Sound"});
    EXPECT_TRUE(player->IsAutoPlay->isOn());
    book->NextPage();
    EXPECT_FALSE(playing());
    EXPECT_FALSE(playerShown());
    book->OpenPage(1);
    EXPECT_TRUE(playing());
    EXPECT_TRUE(playerShown());
}

TEST_F(EbookTest, ButtonsStopAtTheFirstAndLastPageAndFramesShowFromPageTwo) {
    open();
    auto framesShown = [&] {
        std::vector<bool> v;
        for (auto& f : book->frames) v.push_back(f->go().activeInHierarchy());
        return v;
    };
    ASSERT_EQ(book->frames.size(), 2u);
    EXPECT_EQ(framesShown(), (std::vector<bool>{false, false}));
    Element* prev = t.scene().find("PrevPageButton");
    Element* next = t.scene().find("NextPageButton");
    EXPECT_TRUE(t.clickButton(prev));
    EXPECT_EQ(counter(), "1 - 12");
    EXPECT_TRUE(t.clickButton(next));
    EXPECT_EQ(counter(), "2 - 12");
    EXPECT_EQ(pageShown(), "ebook0/pages/p_2");
    EXPECT_EQ(framesShown(), (std::vector<bool>{true, true}));
    for (int i = 0; i < 12; ++i) EXPECT_TRUE(t.clickButton(next));  // shown and interactable on every page
    EXPECT_EQ(counter(), "12 - 12");
    EXPECT_EQ(pageShown(), "ebook0/pages/p_12");
    EXPECT_TRUE(t.clickButton(prev));
    EXPECT_EQ(counter(), "11 - 12");
    book->OpenPage(1);
    EXPECT_EQ(framesShown(), (std::vector<bool>{false, false}));
}

TEST_F(EbookTest, ATypedPageNumberOpensAfterTwoSecondsWithinTheBook) {
    open();
    struct Case {
        const char* typed;
        int page;        // expected afterwards (from page 5)
        const char* line;  // the wait's line, or "" for none
    } cases[] = {
        {"7", 7, "Value Changed"}, {"0", 1, "Value Changed"},   {"-3", 1, "Value Changed"},
        {"99", 12, "Value Changed"}, {"x2", 5, "Cant Convert to int"}, {"", 5, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        book->OpenPage(5);
        t.duringNextFrame([&] { book->GotoInputField->SetTextWithoutNotify("5"); });
        size_t mark = t.logMark();
        t.duringNextFrame([&] {
            book->GotoInputField->SetTextWithoutNotify(c.typed[0] ? "" : "5");
            book->GotoInputField->setText(c.typed);
        });
        EXPECT_EQ(book->GotoTextField->text, c.typed);  // the label the wait reads
        t.runSeconds(1.9);
        EXPECT_EQ(book->currentPageID, 5);
        t.runSeconds(0.2);
        EXPECT_EQ(book->currentPageID, c.page);
        auto lines = t.logSince(mark);
        if (*c.line) {
            EXPECT_TRUE(contains(lines, "Value Changed"));
            EXPECT_EQ(contains(lines, "Cant Convert to int"), std::string(c.line) == "Cant Convert to int");
        } else {
            EXPECT_FALSE(contains(lines, "Value Changed"));
        }
    }
}

// Typing 1 and then 12 starts two waits; each opens what the field shows when it ends.
TEST_F(EbookTest, TwoWaitsBothOpenWhatTheFieldShowsAtTheirEnd) {
    open();
    size_t mark = t.logMark();
    type("1");
    t.runSeconds(0.5);
    type("12");
    t.runSeconds(2);
    auto lines = t.logSince(mark);
    EXPECT_EQ(countOf(lines, "Value Changed"), 2u);
    EXPECT_EQ(countOf(lines, "Add to play list: ebook0/sounds/s_12"), 2u);
    EXPECT_EQ(book->currentPageID, 12);
}

TEST_F(EbookTest, TheSwipeRule) {
    open();
    struct Case {
        float value, size, vsize;
        int from, to;
    } cases[] = {
        {0, 0.75f, 1, 5, 6},     // pulled past the edge where the value rests at 0: forward
        {1, 0.75f, 1, 5, 4},     // the other edge: back
        {0, 0.85f, 1, 5, 5},     // not pulled far enough
        {0, 0.8f, 1, 5, 5},      // the threshold itself does not turn
        {0.5f, 0.7f, 1, 5, 5},   // not at an edge
        {0, 0.7f, 0.35f, 5, 5},  // pulled vertically (or enlarged) too far
        {0, 0.7f, 1, 12, 12},    // no page after the last
        {1, 0.7f, 1, 1, 1},      // none before the first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " " + std::to_string(c.size) + " " + std::to_string(c.vsize));
        book->OpenPage(c.from);
        book->DragingCase(c.value, c.size, c.vsize);
        EXPECT_EQ(book->currentPageID, c.to);
    }
}

// A real drag on the page: a pull right of about half the view turns forward, left back, a
// short one not at all. At rest the page fits its view and takes the screen's centre.
TEST_F(EbookTest, SwipingThePageTurnsItFromHalfTheViewsWidthOn) {
    open();
    auto* scroll = t.scene().find("PageScrollView")->get<ScrollRect>();
    ASSERT_TRUE(scroll);
    auto* swipeEnd = scroll->go().get<OnStopDragHorizontal>();
    ASSERT_TRUE(swipeEnd);
    EXPECT_EQ(swipeEnd->_Ebook->go().name, "_Ebook");
    EXPECT_EQ(swipeEnd->Hscrollbar.get(), scroll->horizontalScrollbar.get());
    EXPECT_EQ(swipeEnd->Vscrollbar.get(), scroll->verticalScrollbar.get());
    EXPECT_EQ(swipeEnd->Hscrollbar->go().name, "Hscrollbar");
    EXPECT_EQ(book->_AudioPlayer->go().name, "_AudioPlayer");
    EXPECT_EQ(scroll->horizontalScrollbar->size(), 1.f);
    EXPECT_EQ(scroll->verticalScrollbar->size(), 1.f);
    const Vec2 centre{720, 450};
    EXPECT_EQ(EventSystem::raycast(t.scene(), Canvas::referenceToScreen(centre)),
              &book->Portrate_CurrentPageImage->go());

    size_t mark = t.logMark();
    swipe({300, 450}, 800);
    EXPECT_EQ(book->currentPageID, 2);
    auto lines = t.logSince(mark);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].rfind("Drag ended: 0 0.", 0), 0u) << lines[0];
    t.runSeconds(1);  // springs back
    EXPECT_EQ(scroll->horizontalScrollbar->size(), 1.f);
    EXPECT_EQ(EventSystem::raycast(t.scene(), Canvas::referenceToScreen(centre)),
              &book->Portrate_CurrentPageImage->go());  // over page 2 the player is shown: still the page

    swipe({1100, 450}, -800);
    EXPECT_EQ(book->currentPageID, 1);
    t.runSeconds(1);
    swipe({500, 450}, 400);  // 0.28 of the view: no turn
    EXPECT_EQ(book->currentPageID, 1);
}

TEST_F(EbookTest, PagingReleasesThePictureItReplaces) {
    open();
    for (int i = 0; i < 4; ++i) book->NextPage();
    for (int n = 1; n <= 4; ++n) {
        std::string path = "ebook0/pages/p_" + std::to_string(n);
        EXPECT_FALSE(Resources::isCached(Resources::Kind::Sprite, path)) << n;
        EXPECT_FALSE(Resources::isCached(Resources::Kind::Texture, path)) << n;
    }
    EXPECT_TRUE(Resources::isCached(Resources::Kind::Sprite, "ebook0/pages/p_5"));
}

TEST_F(EbookTest, DesktopShowsOnlyThePortraitContainerOnACentreLineWhateverTheShape) {
    open();
    Element& display = book->Portrate_CurrentPageImage->go();
    EXPECT_EQ(display.anchorMin, Vec2(0.5f, 0));
    EXPECT_EQ(display.anchorMax, Vec2(0.5f, 1));
    EXPECT_EQ(book->_AspectRatioFitter->aspectMode, AspectRatioFitter::AspectMode::HeightControlsWidth);
    EXPECT_FLOAT_EQ(book->_AspectRatioFitter->aspectRatio, 0.75f);
    EXPECT_EQ(book->_AspectRatioFitter->go().name, "Portrate_CurrentPageImage");
    EXPECT_TRUE(book->Contaner_Portrate_CurrentPageImage->activeInHierarchy());
    EXPECT_FALSE(book->Contaner_LandSceap_CurrentPageImage->activeInHierarchy());
    Rect r = display.worldRect();
    EXPECT_NEAR(r.width / r.height, 0.75f, 0.01f);
    t.backend().turn();
    t.runFrames(2);
    EXPECT_EQ(Screen::width(), 900);
    // A window higher than wide: the page, still a centre line, is as wide as the window at most.
    Rect upright = display.worldRect();
    EXPECT_LE(upright.width, float(Screen::width()) + 0.5f);
    EXPECT_NEAR(upright.width / upright.height, 0.75f, 0.01f);
    EXPECT_NEAR(upright.center().x, float(Screen::width()) / 2, 0.5f);
    EXPECT_TRUE(book->Contaner_Portrate_CurrentPageImage->activeInHierarchy());
    EXPECT_FALSE(book->Contaner_LandSceap_CurrentPageImage->activeInHierarchy());
}

// On a phone the fitter is off, the display fills its container, and the container follows
// the screen's shape every frame: the portrait one upright, the landscape one turned.
TEST_F(EbookAndroidTest, APhoneFollowsTheScreensShapeAndFillsTheContainer) {
    size_t mark = t.logMark();
    open();
    EXPECT_EQ(t.logSince(mark)[0], "is _windows: False");
    EXPECT_EQ(book->_AspectRatioFitter->aspectMode, AspectRatioFitter::AspectMode::None);
    Element& display = book->Portrate_CurrentPageImage->go();
    EXPECT_EQ(display.anchorMin, Vec2(0, 0));
    EXPECT_EQ(display.anchorMax, Vec2(1, 1));
    EXPECT_EQ(display.worldRect(), book->Contaner_Portrate_CurrentPageImage->worldRect());
    EXPECT_TRUE(book->_portrate);
    EXPECT_TRUE(book->Contaner_Portrate_CurrentPageImage->activeInHierarchy());
    EXPECT_FALSE(book->Contaner_LandSceap_CurrentPageImage->activeInHierarchy());
    Vec2 centre = Canvas::screenToReference({450, 720});
    EXPECT_EQ(EventSystem::raycast(t.scene(), Canvas::referenceToScreen(centre)), &display);

    t.backend().turn();
    t.runFrames(1);
    EXPECT_FALSE(book->_portrate);
    EXPECT_FALSE(book->Contaner_Portrate_CurrentPageImage->activeInHierarchy());
    EXPECT_TRUE(book->Contaner_LandSceap_CurrentPageImage->activeInHierarchy());
    book->NextPage();
    t.runFrames(1);
    EXPECT_EQ(book->LandSceap_CurrentPageImage->sprite->path, "ebook0/pages/p_2");
    EXPECT_EQ(EventSystem::raycast(t.scene(), {720, 450}), &book->LandSceap_CurrentPageImage->go());

    t.backend().turn();
    t.runFrames(1);
    EXPECT_TRUE(book->Contaner_Portrate_CurrentPageImage->activeInHierarchy());
    EXPECT_EQ(book->Portrate_CurrentPageImage->sprite->path, "ebook0/pages/p_2");
}

TEST_F(EbookTest, AMissingPagePictureShowsAnEmptyPageWithItsNumber) {
    addBook(4, {}, {3});  // p_1, p_2, p_4: three pictures, so three pages counted
    open(-1);
    EXPECT_EQ(counter(), "1 - 3");
    size_t mark = t.logMark();
    book->OpenPage(3);
    EXPECT_EQ(pageShown(), "");
    EXPECT_TRUE(book->PageMissingText->go().activeInHierarchy());
    EXPECT_EQ(book->PageMissingText->text, "Page 3");
    EXPECT_TRUE(contains(t.logSince(mark), "Page picture not found: ebook0/pages/p_3"));
    book->PrevPage();
    EXPECT_FALSE(book->PageMissingText->go().activeInHierarchy());
    EXPECT_EQ(pageShown(), "ebook0/pages/p_2");
}

TEST_F(EbookTest, ABookWithoutPagesOpensNoPageAndSaysSoOnce) {
    size_t mark = t.logMark();
    open(0);
    t.runFrames(3);
    auto lines = t.logSince(mark);
    EXPECT_EQ(countOf(lines, "This book has no pages: ebook0/pages"), 1u);
    EXPECT_EQ(counter(), "1 - 0");
    EXPECT_EQ(book->PageMissingText->text, "This book has no pages");
    book->NextPage();
    book->DragingCase(0, 0.5f, 1);
    type("4");
    t.runSeconds(2.1);
    EXPECT_EQ(book->currentPageID, 1);
    EXPECT_EQ(counter(), "1 - 0");
    EXPECT_EQ(book->PageMissingText->text, "This book has no pages");
}
