/*
 * Runs the desktop backend against SDL's dummy video driver and checks what the rest of the engine
 * sees of it. The fixture chooses SDL's drivers through environment variables, builds an engine on
 * the backend and installs the UI and media systems. A test then queues events through
 * WindowEvents, lets engine->frame() deliver them, and reads the outcome from Input, Screen or a
 * widget. Environment, Log, Screen and Application are shared by the whole process, so the
 * environment is restored after a test and the others are cleared before one. The size rule and
 * the missing display are tested without the fixture.
 */
#include "platform/backends/desktop/DesktopBackend.h"

#include <SDL.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <future>

#include "platform/EngineSetup.h"
#include "platform/backends/desktop/WindowEvents.h"
#include "platform/core/Log.h"
#include "platform/device/Application.h"
#include "platform/device/Input.h"
#include "platform/device/Screen.h"
#include "platform/backends/desktop/AudioMixer.h"
#include "platform/backends/desktop/Renderer.h"
#include "platform/media/AudioSource.h"
#include "platform/media/MediaSystem.h"
#include "platform/resources/ImageDecoder.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace cb {
namespace {

// Sets environment variables for one test and puts them back after it.
class ScopedEnv {
public:
    // A null value removes the variable. The former value is recorded before the change, so the
    // destructor can undo any sequence of calls.
    void set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        // The old value is copied into a string because the pointer from getenv may not survive
        // the setenv below. An empty optional means the variable was not set at all, which differs
        // from set but empty.
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        // Undone newest first, so a name set twice ends at its first value. If PATH was P and was
        // set to A and then B, the list holds P, A; going backwards restores A and then P.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }

private:
    // Name and former value, one entry per call to set, in call order.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Uses no fixture, since the backend's constructor itself has to throw. SDL_VIDEODRIVER is removed
// along with the display variables: a dummy driver named there would open a window without any
// display.
TEST(DesktopBackendNoDisplayTest, StopsWithAClearMessage) {
    ScopedEnv env;
    env.set("DISPLAY", nullptr);
    env.set("WAYLAND_DISPLAY", nullptr);
    env.set("SDL_VIDEODRIVER", nullptr);
    try {
        DesktopBackend backend;
        FAIL() << "a window opened without a display";
    } catch (const EngineSetupError& e) {
        EXPECT_STREQ(e.what(), "there is no display to open a window on; run with --headless");
    }
}

// The real backend on SDL's dummy video driver: events are pushed into SDL's queue as the
// window system would, and read back through Input and the UI. No sound device.
class DesktopBackendTest : public ::testing::Test {
protected:
    // The window is half the reference size in each direction, so one window pixel is two
    // reference pixels. Elements are placed in reference pixels while the pointer helpers take
    // window pixels: a 200 x 100 button covers 100 x 50 of the window.
    static constexpr int W = 720, H = 450;
    void SetUp() override {
        // Both driver variables must be set before the backend is constructed below, because SDL
        // picks its drivers when it is initialised.
        env.set("SDL_VIDEODRIVER", "dummy");
        env.set("SDL_AUDIODRIVER", audioDriver);
        Log::setStderr(false);
        Log::clear();
        Screen::reset();
        Application::reset();
        DesktopOptions o;
        o.width = W;
        o.height = H;
        o.fps = 200;  // keep the frame pacing short
        engine = std::make_unique<Engine>(std::make_unique<DesktopBackend>(o));
        installUiSystems(*engine);
        installMediaSystems(*engine);
        // Owned by the engine's scene; the pointer is valid only until TearDown.
        root = engine->scene().create("Canvas");
    }
    // The engine goes while the driver variables are still in place; env restores them later, when
    // the fixture object is destroyed.
    void TearDown() override { engine.reset(); }

    // Positions are window pixels from the top left, as SDL counts them, not the bottom-left
    // pixels Input reports. A failed ASSERT in these helpers returns from the helper only; the
    // test goes on, marked as failed.
    static void mouseMove(int x, int y) { ASSERT_TRUE(WindowEvents::mouseMove(x, y)); }
    static void mouseButton(bool down, int x, int y) { ASSERT_TRUE(WindowEvents::mouseButton(down, x, y)); }
    static void key(bool down, WindowEvents::Key k) { ASSERT_TRUE(WindowEvents::key(down, k)); }
    // Dropped by SDL while text input is off, as typed keys would be.
    static void typed(const char* utf8) { WindowEvents::text(utf8); }

    // Declared before the engine, so it is destroyed after it even if TearDown did not run.
    ScopedEnv env;
    // Read by SetUp, so a derived fixture has to change it in its constructor. With "none" no
    // sound device opens and the backend has no mixer.
    const char* audioDriver = "none";
    std::unique_ptr<Engine> engine;
    Element* root = nullptr;
};

// SDL's dummy sound device: it pulls from the mixer in real time, heard by no one.
class DesktopBackendSoundTest : public DesktopBackendTest {
protected:
    // The constructor runs before SetUp, which passes this name on to SDL.
    DesktopBackendSoundTest() { audioDriver = "dummy"; }
};

TEST_F(DesktopBackendSoundTest, TheMixerBecomesTheAudioClock) {
    auto mixer = static_cast<DesktopBackend&>(engine->backend()).mixer();
    ASSERT_TRUE(mixer);
    EXPECT_TRUE(mixer->deviceOpen());
    engine->frame();
    EXPECT_TRUE(engine->system<MediaSystem>()->outputOwnsClock());
    PcmAudio pcm;
    pcm.channels = 1;
    pcm.sampleRate = 8000;
    pcm.samples.assign(8000 * 60, 0.f);  // a minute: it cannot end during the test
    auto* source = root->addChild("Sound")->add<AudioSource>();
    source->setClip(AudioClip::fromPcm("minute", std::move(pcm)));
    source->Play();
    // Counted with no frame or wait after Play and Stop: both must change the mixer's voices
    // themselves, whether or not the device has asked for a buffer yet.
    EXPECT_EQ(mixer->voiceCount(), 1u);
    source->Stop();
    EXPECT_EQ(mixer->voiceCount(), 0u);
}

TEST_F(DesktopBackendTest, OpensTheWindowWithoutSoundWhenThereIsNoDevice) {
    EXPECT_FALSE(engine->backend().headless());
    EXPECT_FALSE(static_cast<DesktopBackend&>(engine->backend()).mixer());
    ASSERT_GE(Log::count(), 1u);
    // rfind with position 0 tests for a prefix; the reason that follows in the parentheses is not
    // compared.
    EXPECT_EQ(Log::line(0).rfind("Sound: no audio device (", 0), 0u) << Log::line(0);
    EXPECT_TRUE(engine->frame());
    EXPECT_EQ(Screen::width(), W);
    EXPECT_EQ(Screen::height(), H);
    EXPECT_FALSE(engine->system<MediaSystem>()->outputOwnsClock());
}

TEST_F(DesktopBackendTest, ThePointerIsInScreenPixelsFromTheBottomLeft) {
    mouseMove(100, 50);
    engine->frame();
    // The y axis is flipped: 450 - 50 = 400.
    EXPECT_EQ(Input::mousePosition(), Vec2(100, 400));
    EXPECT_FALSE(Input::GetMouseButton(0));
    // A click quicker than a frame is still down for one frame and up in the next.
    mouseButton(true, 110, 60);
    // Press and release are both queued before the next frame. Delivering both at once would lose
    // the click for code that polls once a frame, so the release has to wait for the frame after.
    mouseButton(false, 110, 60);
    engine->frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), Vec2(110, 390));
    engine->frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    engine->frame();
    EXPECT_FALSE(Input::GetMouseButton(0));
    // Horizontal movement: reference pixels (x2 at this size) times 0.1.
    mouseMove(160, 60);
    engine->frame();
    // From x 110 to 160 is 50 window pixels, thus 100 reference pixels, and times 0.1 gives 10.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 10.f);
}

TEST_F(DesktopBackendTest, TheFirstFingerIsThePrimaryPointer) {
    // Fractions of the 720 x 450 window.
    ASSERT_TRUE(WindowEvents::finger(true, 7, 0.5f, 0.2f));
    engine->frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // 0.5 x 720 = 360 across; 0.2 x 450 = 90 down from the top, which is 450 - 90 = 360 from the
    // bottom.
    EXPECT_EQ(Input::mousePosition(), Vec2(360, 360));
    // A second finger neither moves nor lifts the pointer.
    ASSERT_TRUE(WindowEvents::finger(true, 8, 0.9f, 0.9f));
    // Both moves arrive in one frame. Only finger 7 counts, so x becomes 0.25 x 720 = 180 although
    // finger 8 moved too.
    ASSERT_TRUE(WindowEvents::fingerMove(8, 0.8f, 0.8f));
    ASSERT_TRUE(WindowEvents::fingerMove(7, 0.25f, 0.2f));
    engine->frame();
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), Vec2(180, 360));
    // Lifting the second finger must not end the press that the first one still holds.
    ASSERT_TRUE(WindowEvents::finger(false, 8, 0.8f, 0.8f));
    engine->frame();
    EXPECT_TRUE(Input::GetMouseButton(0));
    ASSERT_TRUE(WindowEvents::finger(false, 7, 0.25f, 0.2f));
    engine->frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    // A new touch far from the last one is a jump, not a horizontal movement.
    ASSERT_TRUE(WindowEvents::finger(true, 9, 0.9f, 0.2f));
    engine->frame();
    EXPECT_EQ(Input::mousePosition(), Vec2(648, 360));
    // The pointer went from x 180 to 648. Taken as a movement that would be 468 x 2 x 0.1 = 93.6,
    // and anything turned by this axis would spin at each new touch.
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.f);
    ASSERT_TRUE(WindowEvents::finger(false, 9, 0.9f, 0.2f));
    engine->frame();
}

TEST_F(DesktopBackendTest, TheFirstPointerPositionIsNotAMovement) {
    mouseMove(600, 60);
    engine->frame();
    // There is no earlier position to measure from; counting from x 0 would report 600 x 2 x 0.1 =
    // 120.
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.f);
    mouseMove(610, 60);
    engine->frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 2.f);  // 10 window pixels are 20 reference pixels
}

TEST_F(DesktopBackendTest, ClicksReachButtons) {
    Element* e = root->addChild("OkButton");
    e->place({0.5f, 0.5f}, {0, 0}, {200, 100});
    e->add<Image>();
    auto* button = e->add<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    engine->frame();
    // The window centre is the button's centre.
    mouseMove(W / 2, H / 2);
    mouseButton(true, W / 2, H / 2);
    mouseButton(false, W / 2, H / 2);
    // The press arrives in the first frame and the release in the second, so one frame would not
    // complete the click.
    for (int i = 0; i < 3; ++i) engine->frame();
    EXPECT_EQ(clicks, 1);
    // Released off the button: no click.
    mouseButton(true, W / 2, H / 2);
    engine->frame();
    // The button covers x 310 to 410 and y 200 to 250 of the window, so this point is well outside
    // it.
    mouseMove(10, 10);
    mouseButton(false, 10, 10);
    for (int i = 0; i < 3; ++i) engine->frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(DesktopBackendTest, BackKeysAndWheel) {
    for (auto k : {WindowEvents::Key::Escape, WindowEvents::Key::AndroidBack}) {
        SCOPED_TRACE(int(k));
        key(true, k);
        // Released before any frame has run, yet the next frame must still report the key as
        // pressed.
        key(false, k);
        engine->frame();
        EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
        engine->frame();
        EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    }
    // Other keys are not the back key.
    key(true, WindowEvents::Key::Letter);
    engine->frame();
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    ASSERT_TRUE(WindowEvents::wheel(2));
    engine->frame();
    EXPECT_FLOAT_EQ(Input::wheelDelta(), 2.f);
    // The wheel is a per-frame amount: without new events it falls back to 0 instead of keeping
    // its last value.
    engine->frame();
    EXPECT_FLOAT_EQ(Input::wheelDelta(), 0.f);
}

TEST_F(DesktopBackendTest, TypingGoesToTheFocusedInputField) {
    Element* e = root->addChild("NameField");
    e->place({0.5f, 0.5f}, {0, 0}, {400, 80});
    e->add<Image>();
    auto* label = e->addChild("Text")->add<Text>();
    auto* field = e->add<InputField>();
    field->textComponent = label;
    std::vector<std::string> ended;
    field->onEndEdit.AddListener([&](std::string s) { ended.push_back(s); });
    // Nothing is focused: typing goes nowhere.
    engine->frame();
    typed("x");
    engine->frame();
    EXPECT_EQ(field->text(), "");
    // Click to focus, then type, correct and press Enter.
    mouseButton(true, W / 2, H / 2);
    mouseButton(false, W / 2, H / 2);
    // Two frames, one for the press and one for the release, complete the click that gives the
    // field its focus.
    engine->frame();
    engine->frame();
    ASSERT_TRUE(field->isFocused());
    // An h and an e with an acute accent, which takes two bytes in UTF-8. Backspace has to remove
    // the whole character: dropping one byte would leave a broken sequence before the y. The three
    // events also share one frame, so their order must be kept.
    typed("h\xc3\xa9");
    key(true, WindowEvents::Key::Backspace);
    typed("y");
    engine->frame();
    EXPECT_EQ(field->text(), "hy");
    key(true, WindowEvents::Key::Enter);
    engine->frame();
    // Enter reports the final text exactly once and gives up the focus.
    EXPECT_EQ(ended, std::vector<std::string>{"hy"});
    EXPECT_FALSE(field->isFocused());
}

TEST_F(DesktopBackendTest, TheWheelScrollsAndTheMouseDragsASlider) {
    // A scroll view on the left half, its content twice as high as the view.
    Element* view = root->addChild("ScrollView");
    view->place({0.25f, 0.5f}, {0, 0}, {600, 600});
    view->add<Image>();
    view->add<RectMask2D>();
    Element* content = view->addChild("Content");
    // Tied to the view's top edge and stretched over its width, so sizeDelta.y is the full height,
    // 1200, and a positive anchored y moves the content up.
    content->anchorMin = {0, 1};
    content->anchorMax = {1, 1};
    content->pivot = {0.5f, 1};
    content->sizeDelta = {0, 1200};
    content->add<Image>();
    auto* scroll = view->add<ScrollRect>();
    scroll->content = content;
    scroll->horizontal = false;
    // Clamping without inertia makes the position after a wheel step exact, with no easing or
    // coasting in later frames.
    scroll->movementType = ScrollRect::MovementType::Clamped;
    scroll->inertia = false;
    // A slider on the right half, 400 reference pixels long.
    Element* track = root->addChild("Slider");
    track->place({0.75f, 0.5f}, {0, 0}, {400, 60});
    track->add<Image>();
    auto* slider = track->add<Slider>();
    engine->frame();
    ASSERT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.f);

    // The view is 300 window pixels square around x 180, so the pointer is over it when the wheel
    // turns.
    mouseMove(W / 4, H / 2);
    ASSERT_TRUE(WindowEvents::wheel(-2));
    engine->frame();
    engine->frame();
    // Two steps down move the content up by two wheel steps, of the 1200 - 600 it can move;
    // the second frame gets no wheel and leaves it there.
    const float moved = 2 * ScrollRect::wheelStepPixels * scroll->scrollSensitivity;
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.f - moved / (1200 - 600));  // 0.9
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, moved);

    // Press at the slider's left end, drag to its middle (window x 540 is the centre).
    mouseMove(540 - 100, H / 2);
    // The track is 400 reference pixels, 200 in the window, and runs from x 440 to 640. A press at
    // 440 is therefore value 0, and 540 is the middle, 0.5.
    mouseButton(true, 540 - 100, H / 2);
    engine->frame();
    EXPECT_NEAR(slider->value(), 0.f, 0.02f);
    // One move per frame, so the slider follows a drag in steps of 20 pixels rather than a single
    // jump.
    for (int x = 440; x <= 540; x += 20) {
        mouseMove(x, H / 2);
        engine->frame();
    }
    mouseButton(false, 540, H / 2);
    engine->frame();
    EXPECT_NEAR(slider->value(), 0.5f, 0.02f);
}

TEST_F(DesktopBackendTest, OrientationAndResolutionShapeTheWindow) {
    engine->frame();
    Screen::setOrientation(ScreenOrientation::Portrait);
    engine->frame();
    EXPECT_EQ(Screen::width(), H);
    EXPECT_EQ(Screen::height(), W);
    Screen::setOrientation(ScreenOrientation::LandscapeLeft);
    engine->frame();
    EXPECT_EQ(Screen::width(), W);
    EXPECT_EQ(Screen::height(), H);
    // The landscape lock has to go first: it would turn the upright 400 x 600 on its side.
    Screen::setOrientation(ScreenOrientation::AutoRotation);
    Screen::SetResolution(400, 600, false);
    engine->frame();
    EXPECT_EQ(Screen::width(), 400);
    EXPECT_EQ(Screen::height(), 600);
}

TEST_F(DesktopBackendTest, OnlyNeverSleepKeepsTheScreenSaverOff) {
    // SDL's own default is off: the system's setting must turn it back on.
    ASSERT_EQ(Screen::sleepTimeout(), Screen::SystemSetting);
    engine->frame();
    EXPECT_TRUE(DesktopBackend::screenSaverEnabled());
    Screen::setSleepTimeout(Screen::NeverSleep);
    engine->frame();
    EXPECT_FALSE(DesktopBackend::screenSaverEnabled());
    // A timeout in seconds still lets the screen go dark eventually, so the saver must come back
    // on, just as with the system's setting.
    Screen::setSleepTimeout(30);
    engine->frame();
    EXPECT_TRUE(DesktopBackend::screenSaverEnabled());
    Screen::setSleepTimeout(Screen::NeverSleep);
    engine->frame();
    EXPECT_FALSE(DesktopBackend::screenSaverEnabled());
}

TEST(OrientedWindowSizeTest, LandscapeIsWiderAndPortraitHigher) {
    using O = ScreenOrientation;
    // A size already lying the right way is kept, a wrong one is swapped, and a square has its
    // shorter side cut to 900/1440 of the longer, rounded: 500 gives 312.5, so 313. For 1 the cut
    // rounds back to 1, still a square, so the longer side grows to 2 instead. AutoRotation leaves
    // the size alone.
    struct Case {
        O orientation;
        int w, h;
        WindowSize expected;
    } cases[] = {
        {O::LandscapeLeft, 720, 450, {720, 450}},
        {O::LandscapeLeft, 450, 720, {720, 450}},   // the wrong way round: swapped
        {O::LandscapeLeft, 800, 800, {800, 500}},   // a square: 1440:900
        {O::LandscapeLeft, 500, 500, {500, 313}},
        {O::LandscapeLeft, 1, 1, {2, 1}},           // too small to shrink: one wider
        {O::LandscapeLeft, 2, 2, {2, 1}},
        {O::Portrait, 450, 720, {450, 720}},
        {O::Portrait, 720, 450, {450, 720}},
        {O::Portrait, 800, 800, {500, 800}},
        {O::Portrait, 1, 1, {1, 2}},
        {O::AutoRotation, 450, 720, {450, 720}},
        {O::AutoRotation, 600, 600, {600, 600}},
        {O::AutoRotation, 720, 450, {720, 450}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.orientation)) + ": " + std::to_string(c.w) + "x" + std::to_string(c.h));
        WindowSize got = orientedWindowSize(c.orientation, c.w, c.h);
        EXPECT_EQ(got.width, c.expected.width);
        EXPECT_EQ(got.height, c.expected.height);
    }
}

TEST_F(DesktopBackendTest, UserResizesKeepTheOrientedShape) {
    // SDL's window events name their window by this id.
    unsigned id = static_cast<DesktopBackend&>(engine->backend()).windowId();
    Screen::setOrientation(ScreenOrientation::LandscapeLeft);
    engine->frame();
    struct Case {
        ScreenOrientation orientation;
        int w, h;
        int expectedW, expectedH;
    } cases[] = {
        {ScreenOrientation::LandscapeLeft, 500, 600, 600, 500},
        {ScreenOrientation::LandscapeLeft, 640, 640, 640, 400},
        {ScreenOrientation::LandscapeLeft, 900, 300, 900, 300},
        {ScreenOrientation::Portrait, 640, 640, 400, 640},
        {ScreenOrientation::Portrait, 600, 500, 500, 600},
        {ScreenOrientation::AutoRotation, 640, 640, 640, 640},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        // The orientation is applied in a frame of its own, so the resize that follows is judged
        // by the new orientation. Cases sharing an orientation run on from the size the previous
        // one left.
        if (Screen::orientation() != c.orientation) {
            Screen::setOrientation(c.orientation);
            engine->frame();
        }
        ASSERT_TRUE(WindowEvents::resize(id, c.w, c.h));
        // One frame has to take in the user's size, correct it and publish the result: 640 x 640
        // in landscape becomes 640 x 400. 900 x 300 stays, because only the orientation is
        // enforced, not a fixed ratio.
        engine->frame();
        EXPECT_EQ(Screen::width(), c.expectedW);
        EXPECT_EQ(Screen::height(), c.expectedH);
    }
}

// With SDL's software renderer (the dummy driver has no other) the frame is drawn into the
// window's own pixels: they are the pixels of a software render of the same scene, also after
// the window changes size and SDL makes its pixels anew.
TEST_F(DesktopBackendTest, ASoftwareWindowShowsTheSoftwareRenderersPixels) {
    Element* back = root->addChild("Background");
    back->stretch();
    back->add<Image>()->color = Color::rgba8(30, 60, 90);
    Element* panel = root->addChild("Panel");
    panel->place({0.5f, 0.5f}, {0, 0}, {1000, 500});
    panel->add<Image>()->color = Color::rgba8(240, 230, 200);
    Element* glass = root->addChild("Glass");
    glass->place({0.5f, 0.5f}, {-300, 0}, {600, 300});
    // Half transparent and overlapping both the panel and the background, so blending is compared
    // as well as plain fills; the label adds glyph edges.
    glass->add<Image>()->color = Color{0.2f, 0.4f, 1.f, 0.5f};
    Element* label = root->addChild("Label");
    label->place({0.5f, 0.5f}, {0, 0}, {1000, 200});
    auto* text = label->add<Text>();
    text->text = "Hello";
    text->fontSize = 80;
    text->color = Color::black();
    text->alignment = TextAnchor::MiddleCenter;

    SDL_Window* window = SDL_GetWindowFromID(static_cast<DesktopBackend&>(engine->backend()).windowId());
    ASSERT_TRUE(window);
    struct Size {
        int w, h;
    } sizes[] = {{W, H}, {800, 500}};
    for (const Size& size : sizes) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        if (size.w != Screen::width()) ASSERT_TRUE(WindowEvents::resize(SDL_GetWindowID(window), size.w, size.h));
        ASSERT_TRUE(engine->frame());
        ASSERT_TRUE(engine->frame());  // the second frame draws from what the first one cached
        ASSERT_EQ(Screen::width(), size.w);
        // Fetched again for each size, since a surface obtained before a resize is no longer
        // valid.
        SDL_Surface* shown = SDL_GetWindowSurface(window);
        ASSERT_TRUE(shown);
        ASSERT_EQ(shown->w, size.w);
        auto expected = Renderer::renderToImage(engine->scene(), size.w, size.h);
        ASSERT_TRUE(expected);
        // Counted rather than asserted per pixel: a mismatch gives one number instead of up to
        // 400000 failures at 800 x 500.
        size_t differing = 0;
        for (int y = 0; y < size.h; ++y)
            for (int x = 0; x < size.w; ++x) {
                Uint8 r, g, b;
                // The pitch is in bytes and a row may be padded, so it is divided by the 4 bytes
                // of a pixel to step through rows. SDL_GetRGB sorts out the surface's channel
                // order.
                SDL_GetRGB(static_cast<const Uint32*>(shown->pixels)[size_t(y) * size_t(shown->pitch / 4) + size_t(x)],
                           shown->format, &r, &g, &b);
                // The expected image has rows without padding, 4 bytes a pixel; the fourth byte is
                // not compared, as the window shows only colour.
                const uint8_t* want = &expected->pixels[(size_t(y) * size_t(size.w) + size_t(x)) * 4];
                if (r != want[0] || g != want[1] || b != want[2]) ++differing;
            }
        EXPECT_EQ(differing, 0u);
    }
}

TEST_F(DesktopBackendTest, ScreenshotsAndClosingTheWindow) {
    Element* e = root->addChild("TopLeft");
    // Covers 360 x 225 window pixels, the top left quarter. The first pixel of the image must then
    // be red and the last one must not, which also catches a picture saved upside down or
    // mirrored.
    e->place({0, 1}, {0, 0}, {720, 450}, {0, 1});
    e->add<Image>()->color = Color::red();
    EXPECT_TRUE(engine->frame());
    // The process id keeps test runs going on at the same time from sharing a file.
    auto path = std::filesystem::temp_directory_path() / ("coursebook-desktop-shot-" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(engine->backend().screenshot(engine->scene(), path.string()));
    auto img = decodeImageFile(path.string());
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, W);
    EXPECT_EQ(img->height, H);
    EXPECT_EQ(img->pixels[0], 255);
    EXPECT_EQ(img->pixels[(size_t(H - 1) * W + (W - 1)) * 4], 0);
    std::filesystem::remove(path);
    ASSERT_TRUE(WindowEvents::quit());
    // A quit request makes frame() return false, which is how a main loop learns to stop.
    EXPECT_FALSE(engine->frame());
    EXPECT_TRUE(engine->backend().closeRequested());
}

TEST_F(DesktopBackendTest, WebAddressesGoToXdgOpenAsOneArgument) {
    // A stand-in xdg-open that writes its arguments, one a line.
    auto dir = std::filesystem::temp_directory_path() / ("coursebook-xdg-open-test-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    auto out = dir / "args.txt";
    {
        // The inner block closes the script before it is run: its text is flushed by then, and
        // Linux refuses to execute a file still open for writing.
        std::ofstream script(dir / "xdg-open");
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" << out.string() << "\"\n";
    }
    std::filesystem::permissions(dir / "xdg-open", std::filesystem::perms::owner_all);
    const char* path = std::getenv("PATH");
    // Put in front of the existing PATH, so this xdg-open is found before an installed one.
    env.set("PATH", (dir.string() + ":" + (path ? path : "/usr/bin:/bin")).c_str());
    engine->frame();
    // A shell would split this at the space and the semicolon, run the part in $( ) and strip the
    // quotes. Getting it back unchanged on a single line shows that no shell came between.
    const std::string url = "https://example.org/a b;$(touch x)&c='1'";
    ASSERT_TRUE(Application::OpenURL(url));
    EXPECT_EQ(Log::line(Log::count() - 1), "Opening URL: " + url);
    std::shared_future<int> ended = static_cast<DesktopBackend&>(engine->backend()).lastUrlOpening();
    ASSERT_TRUE(ended.valid());
    // A generous bound, only so that a hung stand-in fails instead of blocking the run.
    ASSERT_EQ(ended.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    // Only once the script has ended with status 0 is its output file complete enough to read.
    EXPECT_EQ(ended.get(), 0);
    std::ifstream in(out);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(all, url + "\n");
    std::filesystem::remove_all(dir);

    // No xdg-open at all: nothing starts, and it says why.
    env.set("PATH", dir.string().c_str());
    Log::clear();
    // Called directly rather than through Application, whose own "Opening URL" line would
    // otherwise be in the log. An invalid future means that no process was started.
    EXPECT_FALSE(openUrlWithDesktop(url).valid());
    EXPECT_EQ(Log::lines(), std::vector<std::string>{"Cannot open " + url + ": xdg-open: No such file or directory"});
}

}  // namespace
}  // namespace cb
