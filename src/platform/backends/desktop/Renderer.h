#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/resources/ImageDecoder.h"

struct SDL_Renderer;

namespace cb {

class Scene;

// Draws the element tree with SDL's 2-D renderer: the window's (hardware) renderer, or a
// software renderer on a surface of its own for screenshots, with no display needed. A
// window whose renderer is SDL's software one is drawn as such a surface: the window's own
// pixels, so that its frames take the same quick ways as a surface of our own.
// Draw order is the hierarchy order: depth first, later siblings over earlier, later roots
// over earlier. Device textures (pictures and text runs) are cached across frames.
class Renderer {
public:
    // Draws into a renderer it does not own (the window's).
    explicit Renderer(SDL_Renderer* target);
    // Draws in software into pixels of its own, width x height.
    static std::unique_ptr<Renderer> software(int width, int height);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Clears the target and draws the scene at the target's size. The scene's layout follows
    // Screen's size, which the caller keeps equal to the target's.
    void render(const Scene& scene);
    // The target's pixels as they are now.
    std::optional<RgbaImage> readPixels() const;
    int width() const;
    int height() const;

    struct Stats {
        int quads = 0;        // pictures and plain rectangles drawn in the last frame
        int texts = 0;        // text runs drawn in the last frame
        size_t cachedTextures = 0;
        size_t cachedTexts = 0;
        size_t scaledCopies = 0;  // pictures kept at the size they are drawn
    };
    Stats stats() const;

    // Renders the scene at width x height in software and writes a PNG. Screen's size is set
    // to that size for the render and put back afterwards.
    static bool renderToPng(const Scene& scene, int width, int height, const std::string& path,
                            std::string* error = nullptr);
    static std::optional<RgbaImage> renderToImage(const Scene& scene, int width, int height,
                                                  std::string* error = nullptr);

private:
    struct Impl;
    struct WindowPixels;
    std::unique_ptr<Impl> impl_;
    // A software window renderer: frames drawn straight into the window's pixels.
    std::unique_ptr<WindowPixels> window_;
    explicit Renderer(std::unique_ptr<Impl> impl);
    Impl& drawing() const;
};

// Makes HeadlessBackend::screenshot render through Renderer::renderToPng at Screen's size.
void installScreenshotRenderer();

}  // namespace cb
