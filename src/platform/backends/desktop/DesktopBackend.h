#pragma once
#include <future>
#include <memory>
#include <string>

#include "platform/backends/Backend.h"
#include "platform/backends/WindowShape.h"
#include "platform/device/Screen.h"

namespace cb {

class AudioMixer;

struct DesktopOptions {
    int width = 1440, height = 900;  // the window's size at start
    int fps = 60;                    // the frame rate it is held to when vsync does not pace it
    std::string title = "coursebook";
};

// The desktop: an SDL2 window drawn by Renderer, mouse and touch as the primary pointer,
// Escape and the Android back key as the back key, the wheel, typing into the focused input
// field, one audio device fed by AudioMixer (which then owns the audio clock), video frames
// decoded on worker threads, and web addresses opened with xdg-open.
// Throws EngineSetupError when no window can be opened (no display).
class DesktopBackend : public Backend {
public:
    explicit DesktopBackend(const DesktopOptions& options = {});
    ~DesktopBackend() override;

    double beginFrame() override;
    void render(const Scene& scene) override;
    bool screenshot(const Scene& scene, const std::string& path) override;
    bool headless() const override { return false; }
    bool closeRequested() const override;

    // Null when no audio device could be opened (sources are then timed without sound).
    std::shared_ptr<AudioMixer> mixer() const;
    // The exit status of the last xdg-open started for Application::OpenURL, ready once it has
    // ended (not valid when none was started).
    std::shared_future<int> lastUrlOpening() const;
    // The window system's id of the window (for WindowEvents::resize).
    unsigned windowId() const;
    // Whether the desktop's screen saver may blank the screen: only Screen::NeverSleep keeps
    // it off.
    static bool screenSaverEnabled();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Opens a web address in the desktop's browser: xdg-open spawned with an argument vector,
// no shell, and reaped by a worker when it ends. The result holds its exit status (-1 when it
// did not exit normally) once it has ended; it is not valid when xdg-open could not be
// started (logged).
std::shared_future<int> openUrlWithDesktop(const std::string& url);

}  // namespace cb
