// The keys of presenting on the headless engine: the e-book's pages, full screen, and nothing
// while an input field has the focus.
#include <gtest/gtest.h>

#include "app/PresenterKeys.h"
#include "platform/device/Input.h"
#include "platform/media/AudioSource.h"
#include "platform/device/Screen.h"
#include "platform/scene/Scene.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "scenes/SceneRegistry.h"
#include "support/TestEngine.h"

using namespace cb;

namespace {

class PresenterKeysTest : public ::testing::Test {
protected:
    PresenterKeysTest() : t(test::TestEngine::Options{.contentDir = std::string(COURSEBOOK_SOURCE_DIR) + "/content"}) {
        registerAppScenes();
        t.engine().addSystem(std::make_shared<PresenterKeys>());
    }
    // Holds the keys for one frame, then one frame let go.
    void key(unsigned bits) {
        t.backend().input().keys = bits;
        t.runFrames(1);
        t.backend().input().keys = 0;
        t.runFrames(1);
    }
    std::string counter() { return t.scene().find("CounterText")->get<Text>()->text; }
    test::TestEngine t;
};

TEST_F(PresenterKeysTest, TheEbookTurnsPagesWithTheSameKeys) {
    ASSERT_TRUE(t.loadScene("EBook0"));
    t.runFrames(2);
    ASSERT_EQ(counter(), "1 - 14");
    key(keyBit(KeyCode::RightArrow));
    EXPECT_EQ(counter(), "2 - 14");
    key(keyBit(KeyCode::PageDown));
    EXPECT_EQ(counter(), "3 - 14");
    key(keyBit(KeyCode::Control) | keyBit(KeyCode::RightArrow));
    EXPECT_EQ(counter(), "4 - 14");
    key(keyBit(KeyCode::LeftArrow));
    EXPECT_EQ(counter(), "3 - 14");
    key(keyBit(KeyCode::PageUp));
    key(keyBit(KeyCode::Control) | keyBit(KeyCode::PageUp));
    EXPECT_EQ(counter(), "1 - 14");
    // The previous-page button on page 1 does nothing, nor does its key.
    key(keyBit(KeyCode::LeftArrow));
    EXPECT_EQ(counter(), "1 - 14");
    // A key held for many frames is one press.
    t.backend().input().keys = keyBit(KeyCode::RightArrow);
    t.runFrames(30);
    t.backend().input().keys = 0;
    t.runFrames(1);
    EXPECT_EQ(counter(), "2 - 14");
}

TEST_F(PresenterKeysTest, SpacePlaysTheEbookPageSoundAgainFromTheStart) {
    ASSERT_TRUE(t.loadScene("EBook0"));
    t.runFrames(2);
    key(keyBit(KeyCode::RightArrow));  // page 2 has a sound
    ASSERT_EQ(counter(), "2 - 14");
    AudioSource* source = nullptr;
    for (AudioSource* s : AudioSource::all())
        if (s->isPlaying()) source = s;
    ASSERT_NE(source, nullptr);
    t.runSeconds(0.5);
    ASSERT_GT(source->time(), 0.4);
    key(keyBit(KeyCode::Space));
    EXPECT_TRUE(source->isPlaying());
    EXPECT_LT(source->time(), 0.1);
    // A page without a sound hides the player: Space does nothing there.
    key(keyBit(KeyCode::RightArrow));
    ASSERT_EQ(counter(), "3 - 14");
    key(keyBit(KeyCode::Space));
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(PresenterKeysTest, NoKeyActsWhileAnInputFieldHasTheFocus) {
    ASSERT_TRUE(t.loadScene("EBook0"));
    t.runFrames(2);
    auto* field = t.scene().find("GotoInputField")->get<InputField>();
    ASSERT_NE(field, nullptr);
    EventSystem::current()->setFocus(field);
    key(keyBit(KeyCode::RightArrow));
    key(keyBit(KeyCode::Space));
    key(keyBit(KeyCode::F11));
    EXPECT_EQ(counter(), "1 - 14");
    EXPECT_FALSE(Screen::fullScreen());

    EventSystem::current()->setFocus(nullptr);
    key(keyBit(KeyCode::RightArrow));
    EXPECT_EQ(counter(), "2 - 14");
}

TEST_F(PresenterKeysTest, F11SwitchesFullScreenOnAndOffAgain) {
    ASSERT_TRUE(t.loadScene("Main"));
    t.runFrames(2);
    ASSERT_FALSE(Screen::fullScreen());
    key(keyBit(KeyCode::F11));
    EXPECT_TRUE(Screen::fullScreen());
    key(keyBit(KeyCode::F11));
    EXPECT_FALSE(Screen::fullScreen());
    EXPECT_EQ(Screen::width(), 1440);
    EXPECT_EQ(Screen::height(), 900);
}

}  // namespace
