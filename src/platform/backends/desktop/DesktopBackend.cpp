#include "platform/backends/desktop/DesktopBackend.h"

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <deque>
#include <future>
#include <optional>
#include <thread>

#include "platform/EngineSetup.h"
#include "platform/backends/desktop/AudioMixer.h"
#include "platform/backends/desktop/Renderer.h"
#include "platform/backends/desktop/VideoFeed.h"
#include "platform/core/Log.h"
#include "platform/scene/Canvas.h"
#include "platform/device/Application.h"
#include "platform/device/Input.h"
#include "platform/device/Screen.h"
#include "platform/media/AudioSource.h"
#include "platform/media/MediaSystem.h"
#include "platform/scene/Engine.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"

extern char** environ;

namespace cb {

namespace {

// A frame longer than this (a stall, a dragged window) counts as this long, so nothing jumps.
constexpr double kMaxFrameSeconds = 0.25;

// A press or release, applied one per frame so that a click shorter than a frame is still
// seen down in one frame and up in the next.
struct Transition {
    bool down;
    Vec2 position;
    bool newTouch = false;  // a finger landed: the pointer jumped there, it did not move
};

}  // namespace

std::shared_future<int> openUrlWithDesktop(const std::string& url) {
    std::string program = "xdg-open";
    std::vector<char*> argv = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        Log::debug("Cannot open " + url + ": xdg-open: " + std::strerror(rc));
        return {};
    }
    // Reap it when it ends so no zombie stays behind.
    std::promise<int> ended;
    std::shared_future<int> status = ended.get_future().share();
    std::thread([pid, ended = std::move(ended)]() mutable {
        int st = 0;
        pid_t got;
        do got = waitpid(pid, &st, 0);
        while (got < 0 && errno == EINTR);
        ended.set_value(got == pid && WIFEXITED(st) ? WEXITSTATUS(st) : -1);
    }).detach();
    return status;
}

// The keys of presenting; Escape is the back key.
static std::optional<KeyCode> presentingKey(SDL_Keycode k) {
    switch (k) {
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_PAGEDOWN: return KeyCode::PageDown;
        case SDLK_PAGEUP: return KeyCode::PageUp;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_F11: return KeyCode::F11;
        case SDLK_LCTRL:
        case SDLK_RCTRL: return KeyCode::Control;
        default: return std::nullopt;
    }
}

struct DesktopBackend::Impl {
    DesktopOptions options;
    SDL_Window* window = nullptr;
    SDL_Renderer* sdlRenderer = nullptr;
    std::unique_ptr<Renderer> renderer;
    std::shared_ptr<AudioMixer> mixer;
    VideoFeed videos;
    bool attached = false;
    bool quit = false;
    bool renderFailed = false;

    // Pointer and back key.
    Vec2 pointer{0, 0};
    bool pointerKnown = false;  // no position before the first mouse or touch event
    bool down = false, back = false;
    std::deque<Transition> pointerQueue;
    std::deque<bool> backQueue;
    // Presses and releases of the other keys, in order; a frame takes at most one per key.
    std::deque<std::pair<KeyCode, bool>> keyQueue;
    unsigned keys = 0;
    SDL_FingerID primaryFinger = -1;
    float wheel = 0;

    // Typing for the focused input field, in the order it came.
    struct Typed {
        enum Kind { Text, Backspace, Enter } kind;
        std::string text;
    };
    std::vector<Typed> typed;
    bool textInputOn = false;

    // The last xdg-open started, shared with the opener (which may outlive the backend).
    std::shared_ptr<std::shared_future<int>> lastOpening = std::make_shared<std::shared_future<int>>();

    int screenChanges = -1;
    // The sleep timeout last given to SDL; none before the first frame.
    std::optional<int> sleepTimeout;
    Uint64 lastFrame = 0;
    Uint64 lastPresent = 0;

    ~Impl() {
        renderer.reset();
        if (mixer) mixer->closeDevice();
        if (sdlRenderer) SDL_DestroyRenderer(sdlRenderer);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_AUDIO);
    }

    // Window points to screen pixels with the origin at the bottom left.
    Vec2 fromWindow(float x, float y) const {
        int ww = 1, wh = 1, pw = 1, ph = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        SDL_GetRendererOutputSize(sdlRenderer, &pw, &ph);
        float sx = ww > 0 ? float(pw) / float(ww) : 1.f, sy = wh > 0 ? float(ph) / float(wh) : 1.f;
        return {x * sx, float(ph) - y * sy};
    }
    Vec2 fromTouch(float nx, float ny) const {
        int pw = 1, ph = 1;
        SDL_GetRendererOutputSize(sdlRenderer, &pw, &ph);
        return {nx * float(pw), float(ph) - ny * float(ph)};
    }

    // Things that need the engine: the URL opener, the mixer as the audio clock.
    void attach() {
        attached = true;
        Application::setUrlOpener([last = lastOpening](const std::string& url) {
            Log::debug("Opening URL: " + url);
            *last = openUrlWithDesktop(url);
        });
        if (!mixer) return;
        Engine* engine = Engine::current();
        MediaSystem* media = engine ? engine->system<MediaSystem>() : nullptr;
        if (!media) return;
        media->setOutput(mixer);
        // Sources that started before the output was there.
        for (AudioSource* s : AudioSource::all())
            if (s->isPlaying() || s->isPaused()) mixer->voiceStarted(s->voice());
    }

    // The orientation keeps the window's shape, after a request as after the user's resize.
    void keepShape() {
        if (Screen::fullScreen()) return;
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        WindowSize size = orientedWindowSize(Screen::orientation(), w, h);
        if (size.width != w || size.height != h) SDL_SetWindowSize(window, size.width, size.height);
    }

    void applyScreenRequests() {
        if (Screen::changeCount() == screenChanges) return;
        bool first = screenChanges < 0;
        screenChanges = Screen::changeCount();
        if (first && Screen::requestedWidth() <= 0 && !Screen::fullScreen()) {
            keepShape();
            return;
        }
        if (Screen::fullScreen()) {
            SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        } else {
            SDL_SetWindowFullscreen(window, 0);
            if (Screen::requestedWidth() > 0 && Screen::requestedHeight() > 0)
                SDL_SetWindowSize(window, Screen::requestedWidth(), Screen::requestedHeight());
        }
        keepShape();
    }

    // SDL keeps the screen saver off unless told otherwise; only NeverSleep should. A desktop
    // has no per-app timeout, so any other value leaves the system's own setting in charge.
    void applySleepTimeout() {
        if (sleepTimeout == Screen::sleepTimeout()) return;
        sleepTimeout = Screen::sleepTimeout();
        if (*sleepTimeout == Screen::NeverSleep)
            SDL_DisableScreenSaver();
        else
            SDL_EnableScreenSaver();
    }

    void pump() {
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            switch (ev.type) {
                case SDL_QUIT: quit = true; break;
                case SDL_WINDOWEVENT:
                    if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) keepShape();
                    // A press held while the window loses the focus ends there: no release will come.
                    // Nor will the releases of keys held then.
                    if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                        for (unsigned k = 0; k < 32; ++k)
                            if (keys & (1u << k)) keyQueue.push_back({KeyCode(k), false});
                    if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST && primaryFinger < 0 &&
                        (pointerQueue.empty() ? down : pointerQueue.back().down))
                        pointerQueue.push_back({false, pointer});
                    break;
                case SDL_MOUSEMOTION:
                    if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
                    pointer = fromWindow(float(ev.motion.x), float(ev.motion.y));
                    pointerKnown = true;
                    break;
                case SDL_MOUSEBUTTONDOWN:
                case SDL_MOUSEBUTTONUP:
                    if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
                    pointer = fromWindow(float(ev.button.x), float(ev.button.y));
                    pointerKnown = true;
                    pointerQueue.push_back({ev.type == SDL_MOUSEBUTTONDOWN, pointer});
                    break;
                case SDL_FINGERDOWN:
                    if (primaryFinger >= 0) break;
                    primaryFinger = ev.tfinger.fingerId;
                    pointer = fromTouch(ev.tfinger.x, ev.tfinger.y);
                    pointerKnown = true;
                    pointerQueue.push_back({true, pointer, true});
                    break;
                case SDL_FINGERMOTION:
                    if (ev.tfinger.fingerId == primaryFinger) pointer = fromTouch(ev.tfinger.x, ev.tfinger.y);
                    break;
                case SDL_FINGERUP:
                    if (ev.tfinger.fingerId != primaryFinger) break;
                    primaryFinger = -1;
                    pointer = fromTouch(ev.tfinger.x, ev.tfinger.y);
                    pointerQueue.push_back({false, pointer});
                    break;
                case SDL_MOUSEWHEEL: {
                    float dy = ev.wheel.preciseY;
                    if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) dy = -dy;
                    wheel += dy;
                    break;
                }
                case SDL_KEYDOWN:
                case SDL_KEYUP: {
                    bool press = ev.type == SDL_KEYDOWN;
                    SDL_Keycode k = ev.key.keysym.sym;
                    if (k == SDLK_ESCAPE || k == SDLK_AC_BACK) {
                        if (!ev.key.repeat) backQueue.push_back(press);
                    } else if (auto key = presentingKey(k); key && !ev.key.repeat) {
                        keyQueue.push_back({*key, press});
                    }
                    if (k != SDLK_ESCAPE && k != SDLK_AC_BACK && press && textInputOn) {
                        if (k == SDLK_BACKSPACE) typed.push_back({Typed::Backspace, ""});
                        if (k == SDLK_RETURN || k == SDLK_KP_ENTER) typed.push_back({Typed::Enter, ""});
                    }
                    break;
                }
                case SDL_TEXTINPUT:
                    if (textInputOn) typed.push_back({Typed::Text, ev.text.text});
                    break;
                default: break;
            }
        }
    }

    InputState sample() {
        InputState s;
        s.position = pointer;
        s.tracked = pointerKnown;
        if (!pointerQueue.empty()) {
            Transition t = pointerQueue.front();
            pointerQueue.pop_front();
            down = t.down;
            if (t.newTouch) s.tracked = false;
            // While more transitions wait, the pointer stays where this one happened.
            if (!pointerQueue.empty()) s.position = t.position;
        }
        if (!backQueue.empty()) {
            back = backQueue.front();
            backQueue.pop_front();
        }
        // One change per key a frame, so a press and its release in one frame are both seen.
        unsigned changed = 0;
        while (!keyQueue.empty() && !(changed & keyBit(keyQueue.front().first))) {
            auto [key, press] = keyQueue.front();
            keyQueue.pop_front();
            changed |= keyBit(key);
            keys = press ? keys | keyBit(key) : keys & ~keyBit(key);
        }
        s.keys = keys;
        s.down = down;
        s.back = back;
        s.wheel = wheel;
        wheel = 0;
        return s;
    }

    static InputField* focusedField() {
        EventSystem* events = EventSystem::current();
        return events ? events->focusedInputField() : nullptr;
    }

    void deliverTyping() {
        InputField* field = focusedField();
        if (field && !textInputOn) {
            SDL_StartTextInput();
            textInputOn = true;
        } else if (!field && textInputOn) {
            SDL_StopTextInput();
            textInputOn = false;
        }
        if (!field) {
            typed.clear();
            return;
        }
        for (const Typed& t : typed) {
            if (!field->isFocused()) break;
            switch (t.kind) {
                case Typed::Text: field->appendText(t.text); break;
                case Typed::Backspace: field->backspace(); break;
                case Typed::Enter:
                    if (field->lineType == InputField::LineType::MultiLine)
                        field->appendText("\n");
                    else
                        field->submit();
                    break;
            }
        }
        typed.clear();
    }

    void syncScreenSize() {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(sdlRenderer, &w, &h);
        if (w > 0 && h > 0) Screen::setSize(w, h);
    }
};

DesktopBackend::DesktopBackend(const DesktopOptions& options) : impl_(std::make_unique<Impl>()) {
    Impl& d = *impl_;
    d.options = options;
    // Touch is read as touch; SDL need not turn it into mouse events too.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (!asked && !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY"))
        throw EngineSetupError("there is no display to open a window on; run with --headless");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw EngineSetupError(std::string("cannot open a window (") + SDL_GetError() +
                               "); without a display, run with --headless");
    // Without a display SDL falls back to drawing off screen; that is only wanted when asked for.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0) &&
        !(asked && SDL_strcasecmp(asked, driver) == 0)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw EngineSetupError("there is no display to open a window on; run with --headless");
    }
    int w = options.width > 0 ? options.width : 1440, h = options.height > 0 ? options.height : 900;
    d.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!d.window)
        throw EngineSetupError(std::string("cannot open a window (") + SDL_GetError() +
                               "); without a display, run with --headless");
    d.sdlRenderer = SDL_CreateRenderer(d.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!d.sdlRenderer) d.sdlRenderer = SDL_CreateRenderer(d.window, -1, SDL_RENDERER_SOFTWARE);
    if (!d.sdlRenderer)
        throw EngineSetupError(std::string("cannot draw in the window (") + SDL_GetError() + ")");
    d.renderer = std::make_unique<Renderer>(d.sdlRenderer);
    d.syncScreenSize();
    SDL_StopTextInput();

    d.mixer = std::make_shared<AudioMixer>();
    std::string why;
    if (!d.mixer->openDevice(&why)) {
        Log::debug("Sound: no audio device (" + why + "); sounds are timed without being heard");
        d.mixer.reset();
    }
    // The runner's screenshot command works on the desktop too.
    installScreenshotRenderer();
}

DesktopBackend::~DesktopBackend() {
    // The mixer stops being the clock before it goes.
    if (Engine* engine = Engine::current())
        if (MediaSystem* media = engine->system<MediaSystem>(); media && impl_->mixer && media->output() == impl_->mixer.get())
            media->setOutput(nullptr);
}

std::shared_ptr<AudioMixer> DesktopBackend::mixer() const { return impl_->mixer; }

std::shared_future<int> DesktopBackend::lastUrlOpening() const { return *impl_->lastOpening; }

unsigned DesktopBackend::windowId() const { return SDL_GetWindowID(impl_->window); }

bool DesktopBackend::screenSaverEnabled() { return SDL_IsScreenSaverEnabled() == SDL_TRUE; }

double DesktopBackend::beginFrame() {
    Impl& d = *impl_;
    if (!d.attached) d.attach();
    // Requests first: a resize event of an earlier request must not be taken for the user's.
    d.applyScreenRequests();
    d.applySleepTimeout();
    d.pump();
    d.syncScreenSize();
    Input::beginFrame(d.sample());
    d.deliverTyping();

    Uint64 now = SDL_GetPerformanceCounter();
    double fps = d.options.fps > 0 ? d.options.fps : 60;
    double dt = d.lastFrame ? double(now - d.lastFrame) / double(SDL_GetPerformanceFrequency()) : 1.0 / fps;
    d.lastFrame = now;
    return std::clamp(dt, 0.0, kMaxFrameSeconds);
}

void DesktopBackend::render(const Scene& scene) {
    Impl& d = *impl_;
    try {
        d.videos.update();
        d.renderer->render(scene);
    } catch (const std::exception& e) {
        // A frame that cannot be drawn is skipped; the app goes on.
        if (!d.renderFailed) Log::debug(std::string("Rendering failed: ") + e.what());
        d.renderFailed = true;
    }
    SDL_RenderPresent(d.sdlRenderer);
    // Vsync paces most displays; where it does not, sleep to the frame rate asked for.
    double fps = d.options.fps > 0 ? d.options.fps : 60;
    Uint64 freq = SDL_GetPerformanceFrequency();
    Uint64 now = SDL_GetPerformanceCounter();
    if (d.lastPresent) {
        double spent = double(now - d.lastPresent) / double(freq);
        double wait = 1.0 / fps - spent;
        if (wait > 0.001) SDL_Delay(Uint32(wait * 1000));
    }
    d.lastPresent = SDL_GetPerformanceCounter();
}

bool DesktopBackend::screenshot(const Scene& scene, const std::string& path) {
    std::string error;
    if (Renderer::renderToPng(scene, Screen::width(), Screen::height(), path, &error)) return true;
    Log::debug("Screenshot " + path + " failed: " + error);
    return false;
}

bool DesktopBackend::closeRequested() const { return impl_->quit; }

}  // namespace cb
