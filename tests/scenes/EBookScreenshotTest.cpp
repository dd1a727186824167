// The e-book scene on the bundled pack, rendered headless and compared with committed
// pictures: page 2 (frames and the sound player shown) on the desktop and on a phone held
// upright. Regenerate after an intended change with COURSEBOOK_UPDATE_SCREENSHOTS=1 and look
// at the pictures before committing.

#include <gtest/gtest.h>

#include "ebook/Ebook.h"
#include "platform/backends/ScreenshotCompare.h"
#include "platform/backends/desktop/Renderer.h"
#include "platform/scene/Scene.h"
#include "scenes/SceneRegistry.h"
#include "support/TestEngine.h"

using namespace cb;

TEST(EBookScreenshotTest, PageTwoOnTheDesktopAndOnAPhoneHeldUpright) {
    struct Case {
        RuntimePlatform platform;
        int w, h;
        const char* fixture;
    } cases[] = {
        {RuntimePlatform::Desktop, 576, 360, "ebook-page2-desktop"},
        {RuntimePlatform::Android, 360, 576, "ebook-page2-phone-portrait"},
    };
    registerAppScenes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixture);
        test::TestEngine::Options o;
        o.platform = c.platform;
        o.width = c.w;
        o.height = c.h;
        o.contentDir = std::string(COURSEBOOK_SOURCE_DIR) + "/content";
        test::TestEngine t(o);
        ASSERT_TRUE(t.loadScene("EBook0"));
        t.runFrames(1);
        auto* book = t.scene().findComponent<Ebook>(true);
        ASSERT_TRUE(book);
        book->NextPage();
        t.runFrames(2);
        std::string error;
        auto img = Renderer::renderToImage(t.scene(), Screen::width(), Screen::height(), &error);
        ASSERT_TRUE(img) << error;
        EXPECT_EQ(test::matchReference(*img, c.fixture), "");
    }
}

// A book without pages says so on the white page, every letter of the message inside it (the
// message breaks onto a second line rather than run past the page's edges).
TEST(EBookScreenshotTest, ABookWithoutPagesSaysSoInsideThePage) {
    registerAppScenes();
    test::TestEngine t;  // an empty pack: no ebook0/pages
    ASSERT_TRUE(t.loadScene("EBook0"));
    t.runFrames(2);
    auto* book = t.scene().findComponent<Ebook>(true);
    ASSERT_TRUE(book);
    ASSERT_EQ(book->PageMissingText->text, "This book has no pages");
    std::string error;
    auto img = Renderer::renderToImage(t.scene(), Screen::width(), Screen::height(), &error);
    ASSERT_TRUE(img) << error;
    const Rect page = book->Portrate_CurrentPageImage->go().worldRect();
    // The message's colour, across the whole width of the screen.
    int left = img->width, right = -1;
    for (int y = 0; y < img->height; ++y)
        for (int x = 0; x < img->width; ++x) {
            const uint8_t* p = &img->pixels[(size_t(y) * size_t(img->width) + size_t(x)) * 4];
            if (std::abs(p[0] - 120) < 12 && std::abs(p[1] - 110) < 12 && std::abs(p[2] - 100) < 12) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    ASSERT_GE(right, left) << "no message drawn";
    EXPECT_GT(left, page.x);
    EXPECT_LT(right, page.max().x);
}
