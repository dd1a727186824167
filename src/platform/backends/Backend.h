#pragma once
#include <string>

namespace cb {

class Scene;

// What differs between the desktop and the headless run: the clock, the devices, the screen.
class Backend {
public:
    virtual ~Backend() = default;
    // Pumps the devices into Input and Screen; returns this frame's unscaled time step.
    virtual double beginFrame() = 0;
    // Draws the scene (headless draws nothing unless a screenshot is asked for).
    virtual void render(const Scene& scene) { (void)scene; }
    // Renders the scene into a PNG; false when this backend cannot.
    virtual bool screenshot(const Scene& scene, const std::string& path) {
        (void)scene;
        (void)path;
        return false;
    }
    virtual bool headless() const = 0;
    // The user closed the window.
    virtual bool closeRequested() const { return false; }
};

}  // namespace cb
