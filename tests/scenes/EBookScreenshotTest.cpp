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
