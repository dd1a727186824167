#include "platform/backends/desktop/Renderer.h"

#include <unistd.h>

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/backends/ScreenshotCompare.h"
#include "platform/backends/desktop/TextLayout.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/core/Log.h"
#include "platform/device/Screen.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Outline.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace cb {
namespace {

// Channels run from 0 to 255, and alpha defaults to opaque, so {255, 0, 0} is solid red.
// makeTexture narrows each channel to a byte, so 256 would wrap to 0.
struct Rgba {
    int r = 0, g = 0, b = 0, a = 255;
};

// A texture of w x h pixels, each given by f(x, row from the top).
template <class F>
std::shared_ptr<Texture> makeTexture(int w, int h, F f) {
    // Four bytes a pixel; the casts come before the multiplication so that the size is worked out
    // in size_t, not in int.
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Rgba c = f(x, y);
            // Rows follow each other from the top: in a texture 2 wide, pixel (1, 1) starts at
            // byte (1 * 2 + 1) * 4 = 12.
            uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
            p[0] = uint8_t(c.r), p[1] = uint8_t(c.g), p[2] = uint8_t(c.b), p[3] = uint8_t(c.a);
        }
    return std::make_shared<Texture>(w, h, std::move(px));
}

// Every texel is the same, so stretching and filtering cannot change the sampled colour, and the
// tests can expect it almost exactly.
std::shared_ptr<Texture> flatTexture(Rgba c) {
    return makeTexture(2, 2, [c](int, int) { return c; });
}

// Renders small scenes headless. The screen is 288 x 180: reference pixels / 5.
class RendererTest : public ::testing::Test {
protected:
    // Both sides divide evenly, 1440 / 5 and 900 / 5, so squares stay square. Many expected
    // positions below are plain numbers worked out from this size and would have to change with
    // it.
    static constexpr int W = 288, H = 180;
    void SetUp() override {
        // Log and Screen are reached through static calls, so what an earlier test left there
        // would carry over into this one. The empty log matters to the test that compares all
        // logged lines, and the screen size to all that turn reference pixels into screen pixels.
        Log::setStderr(false);
        Log::clear();
        Screen::reset();
        Screen::setSize(W, H);
        installUiSystems(engine);
        root = engine.scene().create("Canvas");
    }

    // The anchor is a fraction of the parent, with (0, 0) at its bottom left; pos leads from there
    // to the pivot in reference pixels, y upwards. With the default pivot, anchor {0.5, 0.5}, pos
    // {-400, 0} and size {200, 200} give a box centred at x 144 - 80 = 64 on screen and 40 pixels
    // wide.
    Element* box(Element* parent, const char* name, Vec2 anchor, Vec2 pos, Vec2 size, Vec2 pivot = {0.5f, 0.5f}) {
        Element* e = parent->addChild(name);
        e->place(anchor, pos, size, pivot);
        return e;
    }
    // Without a texture the image has no sprite and is drawn as a plain rectangle in its colour.
    // The returned pointer is for changing the image later and must not be used once its element
    // has been destroyed and collected.
    Image* image(Element* e, Color c, std::shared_ptr<Texture> tex = nullptr) {
        auto* img = e->add<Image>();
        img->color = c;
        if (tex) img->sprite = std::make_shared<Sprite>(tex);
        return img;
    }

    // SDL's own software renderer drawing (the part `part` of) the picture, linear scaling, at
    // `where` (null: the whole target) with this alpha, over the target cleared to 20, 40, 60.
    static RgbaImage sdlDrawing(const Texture& tex, Uint8 alpha, const SDL_Rect* part, const SDL_FRect* where) {
        RgbaImage out;
        SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* sdl = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
        EXPECT_TRUE(sdl) << SDL_GetError();
        if (!sdl) return out;
        SDL_SetRenderDrawColor(sdl, 20, 40, 60, 255);
        SDL_RenderClear(sdl);
        SDL_Surface* rgba = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(tex.pixels.data()), tex.width,
                                                               tex.height, 32, tex.width * 4, SDL_PIXELFORMAT_RGBA32);
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(rgba, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_Texture* device = SDL_CreateTextureFromSurface(sdl, argb);
        SDL_SetTextureBlendMode(device, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(device, SDL_ScaleModeLinear);
        SDL_SetTextureAlphaMod(device, alpha);
        SDL_RenderCopyF(sdl, device, part, where);
        out.width = W;
        out.height = H;
        out.pixels.resize(size_t(W) * H * 4);
        SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_RGBA32, out.pixels.data(), W * 4);
        SDL_DestroyTexture(device);
        SDL_FreeSurface(argb);
        SDL_FreeSurface(rgba);
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(target);
        return out;
    }

    // The scene gives these bytes on every frame: the first, before a picture drawn at another
    // size has a copy kept at that size (its buffer is made on another thread), and the
    // frames after, until that copy is kept and is drawn from. A picture larger than the
    // window never has one (`copies` 0).
    void expectSameBytesEachFrame(Renderer& renderer, const RgbaImage& expected, size_t copies = 1) {
        size_t kept = 0;
        for (int frame = 0; frame < 2 || (kept < copies && frame < 100000); ++frame) {
            renderer.render(engine.scene());
            if (frame == 0) EXPECT_EQ(renderer.stats().scaledCopies, 0u) << "kept on the frame that first shows it";
            kept = renderer.stats().scaledCopies;
            auto shown = renderer.readPixels();
            ASSERT_TRUE(shown);
            ASSERT_EQ(shown->pixels.size(), expected.pixels.size());
            size_t differing = 0;
            for (size_t i = 0; i < shown->pixels.size(); ++i) differing += shown->pixels[i] != expected.pixels[i];
            ASSERT_EQ(differing, 0u) << "frame " << frame;
        }
        EXPECT_EQ(kept, copies);
        // Drawn from the kept copy once more.
        renderer.render(engine.scene());
        auto shown = renderer.readPixels();
        ASSERT_TRUE(shown);
        EXPECT_TRUE(shown->pixels == expected.pixels) << "from the kept copy";
    }

    // Draws the scene as it stands, without running a frame first. A failed render is recorded
    // with the renderer's message and gives an empty image, so width 0 tells the caller that there
    // are no pixels.
    RgbaImage shot() {
        std::string error;
        auto img = Renderer::renderToImage(engine.scene(), W, H, &error);
        EXPECT_TRUE(img) << error;
        // With DEBUG_SHOT set to a file path, each picture is also written there for looking at;
        // all shots of a run share that one path.
        if (img && std::getenv("DEBUG_SHOT")) writePng(std::getenv("DEBUG_SHOT"), *img);
        return img ? *img : RgbaImage{};
    }
    // (x, y) in screen pixels from the top left.
    static Rgba at(const RgbaImage& img, int x, int y) {
        // The caller keeps x below the width and y below the height; the position is not checked
        // here.
        const uint8_t* p = &img.pixels[(size_t(y) * size_t(img.width) + size_t(x)) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    // Alpha is not compared, so expected colours can leave it out. The tolerance holds for each
    // channel by itself.
    static void expectNear(Rgba actual, Rgba expected, int tolerance, const std::string& where) {
        EXPECT_NEAR(actual.r, expected.r, tolerance) << where;
        EXPECT_NEAR(actual.g, expected.g, tolerance) << where;
        EXPECT_NEAR(actual.b, expected.b, tolerance) << where;
    }
    // Bounding box of pixels brighter than the black background: x0, y0, x1, y1 (from the top).
    static std::array<int, 4> inkBounds(const RgbaImage& img) {
        // Starts inside out, so the first lit pixel sets all four sides. If nothing is lit the far
        // sides stay at -1, which callers test with b[2] >= 0. The bounds are inclusive.
        std::array<int, 4> b{img.width, img.height, -1, -1};
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                Rgba c = at(img, x, y);
                // The sum can reach 765. A grey of 67 counts (201) and one of 66 does not (198),
                // so the faintest edge pixels of smoothed glyphs are left out of the box.
                if (c.r + c.g + c.b > 200) {
                    b[0] = std::min(b[0], x), b[1] = std::min(b[1], y);
                    b[2] = std::max(b[2], x), b[3] = std::max(b[3], y);
                }
            }
        return b;
    }

    // The held device has the same size as the screen set in SetUp, because running a frame
    // derives the screen from the device.
    Engine engine{std::make_unique<HeadlessBackend>(60, W, H)};
    Element* root = nullptr;
};

TEST_F(RendererTest, EnginePositionsAreBottomUpAndScaledToTheScreen) {
    // Top-left quarter of the reference canvas (anchored at the top left corner).
    image(box(root, "TopLeft", {0, 1}, {0, 0}, {720, 450}, {0, 1}), Color::red());
    // 100 x 100 reference pixels at (100, 100) from the bottom left: 20 x 20 screen pixels.
    image(box(root, "Low", {0, 0}, {100, 100}, {100, 100}, {0, 0}), Color::green());
    RgbaImage img = shot();
    // Stops here if the render failed, before any pixel is read from an empty image.
    ASSERT_EQ(img.width, W);
    expectNear(at(img, 10, 10), {255, 0, 0, 255}, 0, "top left");
    // 720 x 450 reference pixels are 144 x 90 on screen, columns 0..143 and rows 0..89, so this is
    // the last pixel inside.
    expectNear(at(img, 143, 89), {255, 0, 0, 255}, 0, "inside the quarter");
    expectNear(at(img, 145, 10), {0, 0, 0, 255}, 0, "right of the quarter");
    expectNear(at(img, 10, 100), {0, 0, 0, 255}, 0, "below the quarter");
    // Green spans x 20..39 and, from the top, y 180-40..180-21.
    expectNear(at(img, 20, 140), {0, 255, 0, 255}, 0, "green corner");
    expectNear(at(img, 39, 159), {0, 255, 0, 255}, 0, "green far corner");
    expectNear(at(img, 19, 150), {0, 0, 0, 255}, 0, "left of green");
    // The bottom edge lies 100 / 5 = 20 pixels above the bottom of the screen, so row 180 - 20 =
    // 160 is the first one below the box.
    expectNear(at(img, 30, 160), {0, 0, 0, 255}, 0, "below green");
}

TEST_F(RendererTest, ColoursMultiplyTexturesAndBlendByAlpha) {
    struct Case {
        const char* name;
        Rgba texel;        // sprite pixel (none: a plain rectangle)
        bool sprite;
        Color color;       // the image colour
        float opacity;     // rendered opacity
        Rgba expected;     // over a white background
    };
    // Texel and colour multiply: 200 * 0.5 = 100 for the tinted red. What is left of the white
    // shows through by 1 - alpha: black at opacity 0.25 gives 255 * 0.75 = 191, and a black texel
    // of alpha 128 gives 255 - 128 = 127.
    const Case cases[] = {
        {"plain colour", {}, false, Color(0.2f, 0.4f, 0.6f), 1, {51, 102, 153}},
        {"tinted sprite", {200, 100, 50, 255}, true, Color(0.5f, 1, 1), 1, {100, 100, 50}},
        {"half transparent colour", {}, false, Color(0, 0, 0, 0.5f), 1, {128, 128, 128}},
        {"half transparent texel", {0, 0, 0, 128}, true, Color::white(), 1, {127, 127, 127}},
        {"rendered opacity", {}, false, Color(0, 0, 0), 0.25f, {191, 191, 191}},
        {"fully transparent", {}, false, Color(1, 0, 0, 0), 1, {255, 255, 255}},
    };
    // Made once, ahead of the loop, so it lies under the box of every case.
    image(box(root, "Back", {0.5f, 0.5f}, {0, 0}, {1440, 900}), Color::white());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* img = image(box(root, c.name, {0.5f, 0.5f}, {0, 0}, {500, 500}), c.color,
                          c.sprite ? flatTexture(c.texel) : nullptr);
        // This opacity is set apart from the alpha in the colour; the "rendered opacity" case has
        // an opaque colour and fades through this value alone.
        img->setAlpha(c.opacity);
        RgbaImage out = shot();
        // The tolerance of 2 leaves room for rounding, both in turning colours into bytes and in
        // blending: half of 255 is 127.5.
        expectNear(at(out, W / 2, H / 2), c.expected, 2, c.name);
        // Without this the box would stay in the scene and show through the half transparent ones
        // of later cases, where plain white is expected.
        img->element()->destroy();
        engine.scene().collectGarbage();
    }
}

TEST_F(RendererTest, DrawOrderIsHierarchyOrder) {
    // 80 x 80 pixels in the middle of the screen, large enough to lie under both the child and the
    // later sibling.
    Element* a = box(root, "A", {0.5f, 0.5f}, {0, 0}, {400, 400});
    image(a, Color::red());
    image(box(a, "ChildOverParent", {0.5f, 0.5f}, {-100, 0}, {100, 100}), Color::green());
    image(box(root, "LaterSibling", {0.5f, 0.5f}, {100, 0}, {100, 100}), Color::blue());
    Element* second = engine.scene().create("SecondRoot");
    image(box(second, "LaterRoot", {0.5f, 0.5f}, {0, 150}, {100, 100}), Color::white());
    // The first root's later child is drawn over the first, but under the later root.
    image(box(root, "Under", {0.5f, 0.5f}, {0, 150}, {100, 100}), Color::red());
    RgbaImage img = shot();
    // An offset of 100 reference pixels is 20 on screen. The y offset of 150 goes up by 30 pixels,
    // which is a smaller row number because rows count from the top.
    expectNear(at(img, W / 2 - 20, H / 2), {0, 255, 0}, 0, "child over its parent");
    expectNear(at(img, W / 2 + 20, H / 2), {0, 0, 255}, 0, "later sibling over the parent");
    // "Under" was created after "LaterRoot" at the same spot, yet white wins: the order of the
    // roots decides, not the order of creation.
    expectNear(at(img, W / 2, H / 2 - 30), {255, 255, 255}, 0, "later root over everything before");
}

TEST_F(RendererTest, HiddenScaledAndInactiveElementsAreNotDrawn) {
    image(box(root, "Back", {0.5f, 0.5f}, {0, 0}, {1440, 900}), Color::white());
    Element* zero = box(root, "ZeroScale", {0.5f, 0.5f}, {-400, 0}, {200, 200});
    // Only the width is zero, which is enough to hide the box. Its child below has a scale of its
    // own of 1 and vanishes through its parent's.
    zero->localScale = {0, 1, 1};
    image(zero, Color::red());
    image(box(zero, "ChildOfZero", {0.5f, 0.5f}, {0, 0}, {200, 200}), Color::red());
    Element* off = box(root, "Inactive", {0.5f, 0.5f}, {0, 0}, {200, 200});
    image(off, Color::red());
    off->SetActive(false);
    Element* disabled = box(root, "DisabledImage", {0.5f, 0.5f}, {400, 0}, {200, 200});
    image(disabled, Color::red())->enabled = false;
    Element* half = box(root, "HalfScale", {0.5f, 0.5f}, {0, 300}, {200, 200});
    half->localScale = {0.5f, 0.5f, 1};
    image(half, Color::blue());
    RgbaImage img = shot();
    // Columns 64, 144 and 224 are the centres of the zero-scaled, the inactive and the disabled
    // box: offsets of -400, 0 and 400, divided by 5. Only the white behind them may show.
    for (int x : {W / 2 - 80, W / 2, W / 2 + 80}) expectNear(at(img, x, H / 2), {255, 255, 255}, 0, "hidden");
    // Half scale: 100 reference pixels wide about its pivot = 20 screen pixels.
    expectNear(at(img, W / 2, H / 2 - 60), {0, 0, 255}, 0, "half scale centre");
    // The scaled box reaches 10 pixels from its centre and the unscaled one would reach 20, so 12
    // tells them apart.
    expectNear(at(img, W / 2 + 12, H / 2 - 60), {255, 255, 255}, 0, "outside the half-scale box");
}

TEST_F(RendererTest, RectMaskClipsItsChildrenOnly) {
    Element* view = box(root, "Viewport", {0.5f, 0.5f}, {0, 0}, {400, 400});
    // The mask has no image beside it, so the viewport itself paints nothing and the probes see
    // only the content or the black background.
    view->add<RectMask2D>();
    image(box(view, "Content", {0.5f, 0.5f}, {0, 0}, {1000, 200}), Color::green());
    image(box(root, "Outside", {0.5f, 0.5f}, {0, -350}, {1000, 100}), Color::blue());
    RgbaImage img = shot();
    // The viewport is 80 pixels wide and ends 40 from the centre, while the content reaches out to
    // 100. The probes at 38 and 42 lie on either side of the cut.
    expectNear(at(img, W / 2 + 38, H / 2), {0, 255, 0}, 0, "inside the viewport");
    expectNear(at(img, W / 2 + 42, H / 2), {0, 0, 0}, 0, "clipped off");
    // The blue bar also reaches 100 pixels out, so at 90 it would be missing if the mask applied
    // to more than its own children.
    expectNear(at(img, W / 2 + 90, H / 2 + 70), {0, 0, 255}, 0, "a sibling is not clipped");
}

TEST_F(RendererTest, OutlineDrawsTheShapeAtItsDiagonalsBehind) {
    Element* e = box(root, "Framed", {0.5f, 0.5f}, {0, 0}, {200, 200});
    image(e, Color::white());
    auto* outline = e->add<Outline>();
    outline->effectColor = Color::red();
    outline->effectDistance = {25, -25};
    RgbaImage img = shot();
    // The box spans 40 screen pixels; the outline reaches 5 pixels beyond each side.
    expectNear(at(img, W / 2, H / 2), {255, 255, 255}, 0, "the graphic on top");
    // The box ends 20 pixels from its centre and the outline at 25, so 22 lies in the red rim and
    // 27 past it.
    expectNear(at(img, W / 2 + 22, H / 2), {255, 0, 0}, 0, "outline on the right");
    // The distance points right and down, yet this corner is red too. Only a copy moved 5 pixels
    // left and up covers it, so the probe shows that the opposite diagonal is drawn as well.
    expectNear(at(img, W / 2 - 23, H / 2 - 23), {255, 0, 0}, 0, "outline at the top left");
    expectNear(at(img, W / 2 + 27, H / 2), {0, 0, 0}, 0, "beyond the outline");
    // Hidden the way the lessons hide it: no offset.
    outline->effectDistance = {0, 0};
    img = shot();
    // With no offset the copies lie exactly beneath the box, and the former rim shows the
    // background.
    expectNear(at(img, W / 2 + 22, H / 2), {0, 0, 0}, 0, "outline at zero offset");
}

// A matching slot's button tints its picture teal; the outline around it keeps its own colour
// whatever the tint.
TEST_F(RendererTest, AnOutlineIsDrawnInItsOwnColourUnderAnyTint) {
    Element* e = box(root, "Framed", {0.5f, 0.5f}, {0, 0}, {200, 200});
    auto* img = image(e, Color::white());
    auto* outline = e->add<Outline>();
    outline->effectColor = Color::rgba8(244, 162, 97);
    outline->effectDistance = {25, -25};
    for (Color tint : {Color::white(), Color(0, 0.57f, 0.655f, 1), Color::rgba8(185, 185, 185)}) {
        // The tint is set on the graphic only; effectColor stays untouched, and the rim has to
        // come out the same on each pass.
        img->setTint(tint);
        RgbaImage shot_ = shot();
        expectNear(at(shot_, W / 2 + 22, H / 2), {244, 162, 97}, 1, "outline on the right");
        Rgba inside = at(shot_, W / 2, H / 2);
        // The graphic is white, so its pixels equal the tint itself: for the teal, 0.57 * 255
        // rounds to 145 and 0.655 * 255 to 167.
        expectNear(inside, {int(std::lround(tint.r * 255)), int(std::lround(tint.g * 255)), int(std::lround(tint.b * 255))},
                   1, "the tinted graphic");
    }
}

TEST_F(RendererTest, OutlinesOfPicturesAreSilhouettesAndOfTextGlyphs) {
    image(box(root, "Back", {0.5f, 0.5f}, {0, 0}, {1440, 900}), Color::white());
    // 8 x 8 texels on 40 x 40 screen pixels: the top half white with its two right columns
    // black, the bottom half transparent.
    auto tex = makeTexture(8, 8, [](int x, int y) {
        // One texel covers 5 x 5 screen pixels. The picture therefore spans 20 pixels each way
        // from the centre, and its black columns start 10 to the right of it.
        if (y >= 4) return Rgba{0, 0, 0, 0};
        return x >= 6 ? Rgba{0, 0, 0, 255} : Rgba{255, 255, 255, 255};
    });
    const Rgba red{255, 0, 0}, white{255, 255, 255}, black{0, 0, 0};
    // Image and RawImage are separate components holding the picture differently, a sprite and a
    // bare texture; both must give the same outline.
    for (bool raw : {false, true}) {
        SCOPED_TRACE(raw ? "raw image" : "image");
        Element* e = box(root, "Picture", {0.5f, 0.5f}, {0, 0}, {200, 200});
        if (raw)
            e->add<RawImage>()->texture = tex;
        else
            image(e, Color::white(), tex);
        auto* outline = e->add<Outline>();
        outline->effectColor = Color::red();
        outline->effectDistance = {25, -25};
        RgbaImage img = shot();
        expectNear(at(img, W / 2 - 10, H / 2 - 10), white, 0, "the picture itself");
        expectNear(at(img, W / 2 + 17, H / 2 - 10), black, 0, "its black columns");
        // Beyond the black columns the outline is the plain effect colour, no dark marks.
        expectNear(at(img, W / 2 + 22, H / 2 - 10), red, 0, "right of the black columns");
        // A copy of the picture merely multiplied by red would be black here, since black times
        // any colour stays black. The outline has to take the picture's alpha and leave its
        // colours out.
        expectNear(at(img, W / 2 + 17, H / 2 - 23), red, 0, "above the black columns");
        expectNear(at(img, W / 2 - 23, H / 2 - 10), red, 0, "left");
        // No outline beside the transparent half.
        expectNear(at(img, W / 2 + 22, H / 2 + 12), white, 0, "beside the transparent half");
        // The opaque half ends at the centre row and its copies move 5 pixels at most, so none
        // reaches past H / 2 + 5. The probes at 12 and 23 lie below that, where a rectangular
        // outline would still show.
        expectNear(at(img, W / 2 - 10, H / 2 + 23), white, 0, "below the transparent half");
        // The second pass needs the bare white background again, or the first picture's outline
        // could pass for its own.
        e->destroy();
        engine.scene().collectGarbage();
    }
    // A text's outline follows its glyphs: an "I" in a wide box leaves the box's corners bare.
    Element* e = box(root, "Label", {0.5f, 0.5f}, {0, 0}, {600, 400});
    auto* text = e->add<Text>();
    text->text = "I";
    text->fontSize = 200;
    text->color = Color::black();
    text->alignment = TextAnchor::MiddleCenter;
    auto* outline = e->add<Outline>();
    outline->effectColor = Color::red();
    // Two pixels on screen, a thin rim around a glyph of 40 pixels font size.
    outline->effectDistance = {10, -10};
    RgbaImage img = shot();
    // The loops scan the whole box of 120 x 80 pixels. Only strong red counts: white fails on
    // green and blue, black on red, and smoothed edges mostly fall between.
    int reds = 0;
    for (int y = H / 2 - 40; y < H / 2 + 40; ++y)
        for (int x = W / 2 - 60; x < W / 2 + 60; ++x) {
            Rgba c = at(img, x, y);
            reds += c.r > 200 && c.g < 60 && c.b < 60;
        }
    EXPECT_GT(reds, 10) << "the glyph's outline";
    // Both corner probes lie 2 pixels inside the box, so they would be red if the outline were
    // made from the box instead of the glyph.
    expectNear(at(img, W / 2 - 58, H / 2 - 38), white, 0, "top left corner of the box");
    expectNear(at(img, W / 2 + 58, H / 2 + 38), white, 0, "bottom right corner of the box");
}

// An opaque picture's outline is its rectangle in the outline's colour at each diagonal
// offset, under the picture: exactly the colour, up to the rectangle's edge and no further.
TEST_F(RendererTest, AnOpaquePicturesOutlineIsItsRectangleInTheOutlineColour) {
    image(box(root, "Back", {0.5f, 0.5f}, {0, 0}, {1440, 900}), Color::white());
    auto tex = makeTexture(8, 8, [](int x, int y) { return Rgba{x * 30, y * 30, 90, 255}; });
    const Rgba red{200, 10, 20, 255}, white{255, 255, 255, 255};
    for (bool raw : {false, true}) {
        SCOPED_TRACE(raw ? "raw image" : "image");
        Element* e = box(root, "Picture", {0.5f, 0.5f}, {0, 0}, {200, 200});  // 40 x 40 pixels
        if (raw)
            e->add<RawImage>()->texture = tex;
        else
            image(e, Color::white(), tex);
        auto* outline = e->add<Outline>();
        outline->effectColor = Color::rgba8(200, 10, 20);
        outline->effectDistance = {25, -25};  // 5 pixels
        RgbaImage img = shot();
        const int x0 = W / 2 - 20, y0 = H / 2 - 20;  // the picture's top left pixel
        for (int y = y0 - 7; y < y0 + 47; ++y)
            for (int x = x0 - 7; x < x0 + 47; ++x) {
                if (x >= x0 && x < x0 + 40 && y >= y0 && y < y0 + 40) continue;  // the picture
                // Red where one of the four shifted copies of the rectangle lies, white elsewhere.
                bool covered = false;
                for (int dx : {-5, 5})
                    for (int dy : {-5, 5})
                        covered |= x >= x0 + dx && x < x0 + dx + 40 && y >= y0 + dy && y < y0 + dy + 40;
                expectNear(at(img, x, y), covered ? red : white, 0, std::to_string(x) + "," + std::to_string(y));
            }
        expectNear(at(img, x0, y0), {0, 0, 90, 255}, 0, "the picture's first texel");
        e->destroy();
        engine.scene().collectGarbage();
    }
}

TEST_F(RendererTest, RotatedAndMirroredElements) {
    // A 600 x 100 bar turned a quarter: 20 wide and 120 high on screen.
    Element* bar = box(root, "Bar", {0.5f, 0.5f}, {0, 0}, {600, 100});
    bar->rotationDegrees = 90;
    image(bar, Color::green());
    // Mirrored picture: left half red, right half blue; scale -1 shows blue on the left.
    auto halves = makeTexture(2, 1, [](int x, int) { return x == 0 ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 255}; });
    // Centred 200 / 5 = 40 pixels from the left and from the bottom, and 40 wide. It turns over
    // about its middle, so mirroring leaves it in the same place.
    Element* mirror = box(root, "Mirror", {0, 0}, {200, 200}, {200, 200});
    mirror->localScale = {-1, 1, 1};
    image(mirror, Color::white(), halves);
    RgbaImage img = shot();
    expectNear(at(img, W / 2, H / 2 - 50), {0, 255, 0}, 0, "rotated bar, high");
    // Unturned, the bar would reach 60 pixels to the side; turned, it reaches 10, so 30 must be
    // bare.
    expectNear(at(img, W / 2 + 30, H / 2), {0, 0, 0}, 0, "rotated bar is narrow");
    // The probes sit 18 of 20 pixels out, away from the middle where the two stretched texels
    // blend; the tolerance covers the blending that is left.
    expectNear(at(img, 40 - 18, H - 40), {0, 0, 255}, 30, "mirrored: blue on the left");
    expectNear(at(img, 40 + 18, H - 40), {255, 0, 0}, 30, "mirrored: red on the right");
}

TEST_F(RendererTest, HugeElementsDrawOnlyTheirVisiblePartInPlace) {
    // A 41 x 41 picture, blue with a green 3 x 3 middle, stretched to 41 screens: the screen
    // shows the middle texel, so it is all green.
    auto tex = makeTexture(41, 41, [](int x, int y) {
        // The middle is texel 20 of 0..40. Its neighbours are green as well because filtering
        // mixes them in towards the edges of the screen; a single green texel would fade to blue
        // there.
        return std::abs(x - 20) <= 1 && std::abs(y - 20) <= 1 ? Rgba{0, 255, 0, 255} : Rgba{0, 0, 255, 255};
    });
    image(box(root, "Mask", {0.5f, 0.5f}, {0, 0}, {1440 * 41, 900 * 41}), Color::white(), tex);
    RgbaImage img = shot();
    // The corners matter most: a visible part cut out slightly wrong, or put in the wrong place,
    // would bring blue in from one side.
    for (auto [x, y] : {std::pair{1, 1}, {W - 2, 1}, {W / 2, H / 2}, {1, H - 2}, {W - 2, H - 2}})
        expectNear(at(img, x, y), {0, 255, 0}, 8, "pixel " + std::to_string(x) + "," + std::to_string(y));
}

TEST_F(RendererTest, TextSitsWhereItsAlignmentSays) {
    Element* e = box(root, "Label", {0.5f, 0.5f}, {0, 0}, {1400, 860});
    auto* text = e->add<Text>();
    text->text = "MMMM";
    text->fontSize = 100;
    text->color = Color::white();
    // The box spans x 4..284 and y 4..176 on screen.
    for (int a = 0; a < 9; ++a) {
        // The nine values run row by row from the upper left, which the column and row sums below
        // rely on.
        text->alignment = TextAnchor(a);
        SCOPED_TRACE(textAnchorName(text->alignment));
        auto b = inkBounds(shot());
        ASSERT_GE(b[2], 0) << "no text drawn";
        float cx = (b[0] + b[2]) / 2.f, cy = (b[1] + b[3]) / 2.f;
        // For a = 5 this gives column 2 and row 1, the middle right: the ink's centre must lie in
        // x 190.7..284 and y 61.3..118.7.
        int column = a % 3, row = a / 3;
        // The ink's centre lies in the matching third of the box.
        EXPECT_GE(cx, 4 + 280 * column / 3.f) << cx;
        EXPECT_LE(cx, 4 + 280 * (column + 1) / 3.f) << cx;
        EXPECT_GE(cy, 4 + 172 * row / 3.f) << cy;
        EXPECT_LE(cy, 4 + 172 * (row + 1) / 3.f) << cy;
        // Besides lying in the right third, the text has to touch its side: within about 4 pixels
        // of the left edge at 4, or of the right edge at 284, which leaves room for the glyphs'
        // own margins.
        if (column == 0) {
            EXPECT_LE(b[0], 8);
        }
        if (column == 2) {
            EXPECT_GE(b[2], 279);
        }
    }
}

TEST_F(RendererTest, TextWrapsInsideItsBoxOrOverflowsWhenTold) {
    Element* e = box(root, "Label", {0.5f, 0.5f}, {0, 0}, {300, 800});
    auto* text = e->add<Text>();
    text->text = "one two three four five six seven";
    text->fontSize = 60;
    text->color = Color::white();
    text->alignment = TextAnchor::UpperLeft;
    // The box spans x 114..174 on screen.
    auto wrapped = inkBounds(shot());
    EXPECT_GE(wrapped[0], 114);
    EXPECT_LE(wrapped[2], 174);
    // The font size is 60 / 5 = 12 pixels, so ink more than 36 high cannot be a single line; one
    // line stays under 16.
    EXPECT_GT(wrapped[3] - wrapped[1], 3 * 12) << "several lines";
    text->horizontalOverflow = HorizontalWrapMode::Overflow;
    auto single = inkBounds(shot());
    EXPECT_GT(single[2], 174) << "one line past the box";
    EXPECT_LT(single[3] - single[1], 16) << "one line";
    // Lines that do not fit the height are dropped (truncate), or drawn past it (overflow).
    text->horizontalOverflow = HorizontalWrapMode::Wrap;
    // 90 / 5 = 18 pixels of height hold one line of this font but not two.
    e->sizeDelta = {300, 90};
    auto truncated = inkBounds(shot());
    EXPECT_LT(truncated[3] - truncated[1], 16) << "only the first line fits";
    text->verticalOverflow = VerticalWrapMode::Overflow;
    auto overflowing = inkBounds(shot());
    EXPECT_GT(overflowing[3] - overflowing[1], 3 * 12);
}

TEST_F(RendererTest, TextTooHighForItsBoxKeepsItsFirstLines) {
    // 500 reference pixels wide: 100 text pixels, three lines at font size 60 (12 pixels).
    const std::string words = "A rather long right answer here";
    // The same layout done directly, in screen pixels: size 60 / 5 = 12 and width 500 / 5 = 100.
    // It tells where the lines break, so the expected pictures can be built from its lines.
    TextBlock laid = FontLibrary::instance().layout(words, "", 12, TextStyle::Normal, 100, 100, 1000, 1, 0);
    // The lines are read by index below, so the test stops if there are fewer.
    ASSERT_EQ(laid.lines.size(), 3u);
    // Each call adds one label, takes the picture and removes the label again, so two results can
    // be compared byte for byte without traces of an earlier one.
    auto render = [&](const std::string& s, TextAnchor a, float height) {
        Element* e = box(root, "Label", {0.5f, 0.5f}, {0, 0}, {500, height});
        auto* text = e->add<Text>();
        text->text = s;
        text->fontSize = 60;
        text->color = Color::white();
        text->alignment = a;
        RgbaImage img = shot();
        e->destroy();
        engine.scene().collectGarbage();
        return img;
    };
    // Refers into laid, and the cases point to this string, so laid has to outlive the loop.
    const std::string& first = laid.lines[0].text;
    // The line feed forces the break where wrapping put it, so the expected picture has the same
    // two lines.
    const std::string firstTwo = first + "\n" + laid.lines[1].text;
    struct Case {
        TextAnchor alignment;
        float height;              // reference pixels
        const std::string* shown;  // the lines that show, from the top of the box
    } cases[] = {
        {TextAnchor::MiddleCenter, 80, &first},
        {TextAnchor::LowerCenter, 80, &first},
        {TextAnchor::UpperCenter, 80, &first},
        {TextAnchor::MiddleLeft, 150, &firstTwo},
        {TextAnchor::LowerRight, 150, &firstTwo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(textAnchorName(c.alignment)) + " " + std::to_string(int(c.height)));
        // LowerCenter is 7, and 7 % 3 = 1 is UpperCenter. Text that is too high starts at the top
        // of its box whatever its row, and only the column still counts.
        int column = int(c.alignment) % 3;  // the same column, at the top
        // A height of 80 is 16 pixels, room for one line; 150 is 30 pixels, room for two.
        RgbaImage got = render(words, c.alignment, c.height);
        RgbaImage expected = render(*c.shown, TextAnchor(column), c.height);
        // Two blank pictures would be equal, so the expected one must have ink before the
        // comparison means anything.
        ASSERT_GE(inkBounds(expected)[2], 0) << "no text drawn";
        EXPECT_TRUE(got.pixels == expected.pixels) << "not the first lines, from the top";
        EXPECT_FALSE(got.pixels == render(laid.lines[1].text, TextAnchor(column), c.height).pixels);
    }
    // Lines that fit keep their alignment: three lines centred in a box for four.
    RgbaImage centred = render(words, TextAnchor::MiddleCenter, 300);
    RgbaImage top = render(words, TextAnchor::UpperCenter, 300);
    // The box is 60 pixels high here and has room to spare, so the centred text must start lower
    // than the one at the top.
    EXPECT_GT(inkBounds(centred)[1], inkBounds(top)[1]);
    // Equal ink heights show that no line was dropped in either picture.
    EXPECT_EQ(inkBounds(centred)[3] - inkBounds(centred)[1], inkBounds(top)[3] - inkBounds(top)[1]);
}

TEST_F(RendererTest, BestFitShrinksTheTextIntoItsBox) {
    // 600 x 200 reference pixels: x 84..204, y 70..110 on screen.
    Element* e = box(root, "Label", {0.5f, 0.5f}, {0, 0}, {600, 200});
    auto* text = e->add<Text>();
    text->text = "Hello world";
    text->fontSize = 300;
    text->color = Color::white();
    text->alignment = TextAnchor::MiddleCenter;
    text->horizontalOverflow = HorizontalWrapMode::Overflow;
    text->verticalOverflow = VerticalWrapMode::Overflow;
    auto big = inkBounds(shot());
    // At 300 / 5 = 60 pixels font size, with overflow allowed both ways, the text must stick out
    // on both sides; otherwise the fitting below would prove nothing.
    EXPECT_LT(big[0], 84);
    EXPECT_GT(big[2], 204);
    // Overflow stays allowed, so it is the smaller font that brings the text inside and not
    // clipping or wrapping. The limits below are font sizes in reference pixels, like fontSize.
    text->resizeTextForBestFit = true;
    text->resizeTextMinSize = 10;
    text->resizeTextMaxSize = 300;
    auto fitted = inkBounds(shot());
    EXPECT_GE(fitted[0], 84);
    EXPECT_LE(fitted[2], 204);
    EXPECT_GE(fitted[1], 70);
    EXPECT_LE(fitted[3], 110);
    // As large as fits: it fills most of the width.
    EXPECT_GT(fitted[2] - fitted[0], 90);
}

TEST_F(RendererTest, AFocusedInputFieldShowsACaretAfterItsText) {
    Element* e = box(root, "NameField", {0.5f, 0.5f}, {0, 0}, {1000, 200});
    auto* label = box(e, "Text", {0.5f, 0.5f}, {0, 0}, {1000, 200})->add<Text>();
    label->fontSize = 80;
    label->color = Color::white();
    auto* field = e->add<InputField>();
    // The field shows its text through this label, so ink measured before and after focusing
    // differs only by what the field adds.
    field->textComponent = label;
    field->setText("abc");
    engine.frame();
    // After one frame the label must hold the field's text; without it there would be no text edge
    // to compare the caret with.
    ASSERT_EQ(label->text, "abc");
    auto unfocused = inkBounds(shot());
    field->ActivateInputField();
    ASSERT_TRUE(field->isFocused());
    // No frame runs between focusing and this picture, so the caret has to show at once.
    auto focused = inkBounds(shot());
    EXPECT_GT(focused[2], unfocused[2]) << "a bar right of the text";
    // The caret stands close behind the text, at most 4 pixels further right. The left edge must
    // not move, so focusing does not shift the text.
    EXPECT_LE(focused[2], unfocused[2] + 4);
    EXPECT_EQ(focused[0], unfocused[0]);
}

TEST(TextLayoutTest, TabsAreFourSpacesAndControlCharactersAreLeftOut) {
    FontLibrary& fonts = FontLibrary::instance();
    TextBlock tabbed = fonts.layout("a\tb\r\x01", "", 20, TextStyle::Normal, 0, 400, 100, 0, 0);
    TextBlock spaced = fonts.layout("a    b", "", 20, TextStyle::Normal, 0, 400, 100, 0, 0);
    ASSERT_EQ(tabbed.lines.size(), 1u);
    EXPECT_EQ(tabbed.lines[0].text, "a    b");
    // Equal widths show that the dropped characters take up no room either.
    EXPECT_FLOAT_EQ(tabbed.lines[0].width, spaced.lines[0].width);
    // Lines break at line feeds and, when wrapping, at spaces; a long word is cut.
    TextBlock wrapped = fonts.layout("one two\nthree abcdefghijklmnopqrstuvwxyz", "", 20, TextStyle::Normal, 120,
                                     120, 400, 0, 0);
    std::vector<std::string> lines;
    for (auto& l : wrapped.lines) {
        lines.push_back(l.text);
        EXPECT_LE(l.width, 120.f) << l.text;
    }
    // The alphabet is too wide for 120 and needs at least two lines, which with "one two" and
    // "three" makes four.
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "one two");
    EXPECT_EQ(lines[1], "three");
    // Joining the pieces must give back the whole word: cutting loses no letter and adds no
    // hyphen.
    std::string joined;
    for (size_t i = 2; i < lines.size(); ++i) joined += lines[i];
    EXPECT_EQ(joined, "abcdefghijklmnopqrstuvwxyz");
    // A line's y counts down from the first line, so the second sits exactly one line height below
    // it.
    EXPECT_FLOAT_EQ(wrapped.lines[1].y, wrapped.lineHeight);
}

// Fonts asked for ahead are handed over whether their thread is done with them, busy with
// them or has not come to them yet, and measure as a font opened there and then does.
TEST(TextLayoutTest, FontsPreparedAheadMeasureAsFontsOpenedNow) {
    FontLibrary& fonts = FontLibrary::instance();
    const std::string line = "Hello, World! 123 - (quick) brown fox";
    for (int size = 61; size <= 76; ++size)
        for (TextStyle style : {TextStyle::Normal, TextStyle::Bold}) fonts.warm("", size, style);
    for (int size = 76; size >= 61; --size) {
        for (TextStyle style : {TextStyle::Normal, TextStyle::Bold}) {
            std::string file = fonts.defaultFace();
            if (style == TextStyle::Bold) {
                std::string bold = file.substr(0, file.size() - 4) + "-Bold.ttf";
                if (std::filesystem::exists(bold)) file = bold;
            }
            TTF_Font* own = TTF_OpenFont(file.c_str(), size);
            ASSERT_TRUE(own) << TTF_GetError();
            if (file == fonts.defaultFace() && style == TextStyle::Bold) TTF_SetFontStyle(own, TTF_STYLE_BOLD);
            int w = 0, h = 0;
            TTF_SizeUTF8(own, line.c_str(), &w, &h);
            TTF_CloseFont(own);
            ASSERT_TRUE(fonts.font("", size, style));
            EXPECT_EQ(fonts.measure(line, "", size, style), float(w)) << size << " px, style " << int(style);
            EXPECT_EQ(fonts.font("", size, style), fonts.font("", size, style)) << "opened once";
        }
    }
}

TEST(RichTextTest, KnownTagsAreTakenOutOthersStay) {
    // A name must match in full, so "bold" is not taken for "b". Opening and closing tags are
    // judged separately: the colour tag with an empty value stays while its closing tag is
    // removed. A bracket without a known tag is ordinary text.
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},
        {"<b>bold</b> and <i>slanted</i>", "bold and slanted"},
        {"<color=#ff0000>red</color> <size=40>big</size>", "red big"},
        {"a < b and c > d", "a < b and c > d"},
        {"<bold>not a tag</bold>", "<bold>not a tag</bold>"},
        {"<color=>empty value</color>", "<color=>empty value"},
        {"unclosed <b", "unclosed <b"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(stripRichText(in), out) << in;
}

TEST_F(RendererTest, TexturesAreCachedUntilChangedOrGone) {
    auto renderer = Renderer::software(W, H);
    ASSERT_TRUE(renderer);
    // Drawn at its own size: a picture drawn larger or smaller may be stretched afresh until
    // its scaled copy is kept.
    auto tex = makeTexture(W, H, [](int, int) { return Rgba{255, 0, 0, 255}; });
    auto* img = image(box(root, "Pic", {0.5f, 0.5f}, {0, 0}, {1440, 900}), Color::white(), tex);
    renderer->render(engine.scene());
    EXPECT_EQ(renderer->stats().cachedTextures, 1u);
    expectNear(at(*renderer->readPixels(), 5, 5), {255, 0, 0}, 0, "first upload");
    // New pixels are drawn once the version says so.
    std::fill(tex->pixels.begin(), tex->pixels.end(), uint8_t(255));
    renderer->render(engine.scene());
    expectNear(at(*renderer->readPixels(), 5, 5), {255, 0, 0}, 0, "same version: cached");
    ++tex->version;
    renderer->render(engine.scene());
    expectNear(at(*renderer->readPixels(), 5, 5), {255, 255, 255}, 0, "new version");
    // The device texture goes with the picture.
    img->sprite.reset();
    tex.reset();
    renderer->render(engine.scene());
    EXPECT_EQ(renderer->stats().cachedTextures, 0u);
}

// A picture known to be opaque when made is copied without blending; once its pixels change
// (a new version) what was known no longer holds and transparent pixels blend again.
TEST_F(RendererTest, OpacityKnownAtAnEarlierVersionIsNotTrusted) {
    auto renderer = Renderer::software(W, H);
    ASSERT_TRUE(renderer);
    image(box(root, "Back", {0.5f, 0.5f}, {0, 0}, {1440, 900}), Color::rgba8(0, 0, 200));
    auto tex = flatTexture({255, 0, 0, 255});
    tex->opaqueVersion = tex->version;
    image(box(root, "Pic", {0.5f, 0.5f}, {0, 0}, {1440, 900}), Color::white(), tex);
    renderer->render(engine.scene());
    expectNear(at(*renderer->readPixels(), 5, 5), {255, 0, 0}, 0, "opaque");
    for (size_t i = 3; i < tex->pixels.size(); i += 4) tex->pixels[i] = 0;
    ++tex->version;
    renderer->render(engine.scene());
    expectNear(at(*renderer->readPixels(), 5, 5), {0, 0, 200}, 0, "now transparent: the background shows");
}

// A background stretched over the canvas reaches the last column and row at window sizes
// whose canvas scale is not exact in floats (1920 x 1080 ended a pixel short, black).
TEST_F(RendererTest, AStretchedBackgroundCoversTheWholeWindowAtAnySize) {
    struct Size {
        int w, h;
    } sizes[] = {{1920, 1080}, {1366, 768}, {1280, 800}, {1024, 768}, {800, 1280}};
    Element* back = root->addChild("Background");
    back->stretch();
    image(back, Color::rgba8(200, 100, 50));
    for (const Size& size : sizes) {
        const std::string where = std::to_string(size.w) + "x" + std::to_string(size.h);
        Screen::setSize(size.w, size.h);
        auto renderer = Renderer::software(size.w, size.h);
        ASSERT_TRUE(renderer);
        renderer->render(engine.scene());
        RgbaImage out = *renderer->readPixels();
        for (auto [x, y] : {std::pair{0, 0}, {size.w - 1, 0}, {0, size.h - 1}, {size.w - 1, size.h - 1},
                            {size.w - 1, size.h / 2}, {size.w / 2, size.h - 1}})
            expectNear(at(out, x, y), {200, 100, 50}, 0, where + " at " + std::to_string(x) + "," + std::to_string(y));
    }
}

// Only what the frame's first opaque drawing leaves is cleared, and it is cleared on every
// frame: what an earlier frame drew there does not stay, whether that first drawing is a
// colour or a picture copied as it is.
TEST_F(RendererTest, WhatTheFirstOpaqueDrawingLeavesIsClearedOnEveryFrame) {
    Element* first = box(root, "First", {0.5f, 0.5f}, {0, 0}, {1440, 900});
    Image* img = image(first, Color::rgba8(200, 100, 50));
    auto renderer = Renderer::software(W, H);
    ASSERT_TRUE(renderer);
    renderer->render(engine.scene());
    expectNear(at(*renderer->readPixels(), W - 1, H - 1), {200, 100, 50}, 0, "the whole screen at first");

    struct Case {
        const char* what;
        std::shared_ptr<Texture> picture;
    } cases[] = {{"a colour", nullptr}, {"a picture", flatTexture({10, 220, 30, 255})}};
    for (const Case& c : cases) {
        // 1440 x 900 reference pixels are 288 x 180 here: this leaves 5 pixels on each side.
        first->place({0.5f, 0.5f}, {0, 0}, {1390, 850});
        img->sprite = c.picture ? std::make_shared<Sprite>(c.picture) : nullptr;
        img->color = c.picture ? Color::white() : Color::rgba8(200, 100, 50);
        renderer->render(engine.scene());
        RgbaImage out = *renderer->readPixels();
        const Rgba inside = c.picture ? Rgba{10, 220, 30, 255} : Rgba{200, 100, 50, 255};
        expectNear(at(out, W / 2, H / 2), inside, 0, std::string(c.what) + ": inside");
        for (auto [x, y] : {std::pair{2, H / 2}, {W - 3, H / 2}, {W / 2, 2}, {W / 2, H - 3}, {0, 0}, {W - 1, H - 1}})
            expectNear(at(out, x, y), {0, 0, 0, 255}, 0,
                       std::string(c.what) + ": cleared at " + std::to_string(x) + "," + std::to_string(y));
        // Back to the whole screen for the next case.
        first->place({0.5f, 0.5f}, {0, 0}, {1440, 900});
        renderer->render(engine.scene());
    }
}

// A picture drawn smaller than it is is scaled once and kept at that size: the pixels are
// those of SDL scaling it itself on every frame, on the first frame and on later ones, and a
// fading picture (alpha below 1) blends as SDL blends it.
TEST_F(RendererTest, APictureDrawnSmallerIsScaledOnceWithSdlsOwnPixels) {
    auto tex = makeTexture(2 * W, 2 * H, [](int x, int y) {
        return Rgba{(x * 7) % 256, (y * 5) % 256, (x * y) % 256, (x + y) % 3 ? 255 : (x * 3) % 256};
    });
    Element* back = root->addChild("Background");
    back->stretch();
    image(back, Color::rgba8(20, 40, 60));
    Element* pic = root->addChild("Picture");
    pic->stretch();
    auto* img = image(pic, Color{1, 1, 1, 0.6f}, tex);

    // SDL's own drawing of the same: the picture scaled (linear) onto the cleared target.
    RgbaImage expected = sdlDrawing(*tex, 153, nullptr, nullptr);

    auto renderer = Renderer::software(W, H);
    ASSERT_TRUE(renderer);
    expectSameBytesEachFrame(*renderer, expected);
    // Opaque and unfaded it is copied as it is; the picture's own change makes a new copy.
    img->color = Color::white();
    std::fill(tex->pixels.begin(), tex->pixels.end(), uint8_t(255));
    ++tex->version;
    renderer->render(engine.scene());
    expectNear(at(*renderer->readPixels(), W / 2, H / 2), {255, 255, 255}, 0, "new version");
    EXPECT_EQ(renderer->stats().cachedTextures, 1u);
}

// A picture drawn larger than the window (a spotlight's mask) is cut to the texels that show,
// and that part stretched as SDL stretches it (to its whole size, then cut to the target): the
// pixels are SDL's own drawing of the same part, frame after frame.
TEST_F(RendererTest, APictureLargerThanTheWindowGivesSdlsPixelsForThePartThatShows) {
    auto tex = makeTexture(16, 16, [](int x, int y) {
        return Rgba{(x * 37) % 256, (y * 23) % 256, (x * y * 7) % 256, (x + y) % 4 ? 255 : (x * 40) % 256};
    });
    image(box(root, "Background", {0.5f, 0.5f}, {0, 0}, {1440, 900}), Color::rgba8(20, 40, 60));
    // 576 x 360 pixels, its left edge at x -134 and its top at y -80: 36 x 22.5 pixels a texel.
    image(box(root, "Mask", {0.5f, 0.5f}, {50, -50}, {2880, 1800}), Color{1, 1, 1, 0.6f}, tex);
    // The texels that show: columns 3 to 11 from x -26, rows 3 to 11 from y -12.5.
    const SDL_Rect part{3, 3, 9, 9};
    const SDL_FRect where{-134 + 3 * 36.f, -80 + 3 * 22.5f, 9 * 36.f, 9 * 22.5f};
    RgbaImage expected = sdlDrawing(*tex, 153, &part, &where);

    auto renderer = Renderer::software(W, H);
    ASSERT_TRUE(renderer);
    expectSameBytesEachFrame(*renderer, expected, 0);
}

// SDL copies pictures with int byte offsets: one of more than 2^31 bytes crashed the scaled
// upload. Pictures past the decoder's limits are not drawn; the limit itself is drawn.
TEST_F(RendererTest, PicturesPastThePictureLimitsAreNotDrawnWithOneLine) {
    auto renderer = Renderer::software(W, H);
    ASSERT_TRUE(renderer);
    // One pixel past the limit but only one row high, so it takes 16385 * 4 = 65540 bytes: the
    // side alone rules it out, not the amount of memory.
    auto wide = makeTexture(kMaxPictureSide + 1, 1, [](int, int) { return Rgba{255, 0, 0, 255}; });
    // The logged line names the picture by this path.
    wide->path = "pics/wide";
    auto fits = makeTexture(kMaxPictureSide, 1, [](int, int) { return Rgba{0, 0, 255, 255}; });
    // Each box is 120 pixels wide, centred 360 / 5 = 72 pixels to the left or right of the middle.
    // That puts the centres at W / 4 and W * 3 / 4, where the probes are.
    image(box(root, "Wide", {0.5f, 0.5f}, {-360, 0}, {600, 600}), Color::white(), wide);
    image(box(root, "Fits", {0.5f, 0.5f}, {360, 0}, {600, 600}), Color::white(), fits);
    // Several frames, because the picture must be refused on each one but reported only on the
    // first.
    for (int frame = 0; frame < 3; ++frame) {
        renderer->render(engine.scene());
        const RgbaImage shot = *renderer->readPixels();
        expectNear(at(shot, W / 4, H / 2), {0, 0, 0}, 0, "too wide: nothing drawn");
        expectNear(at(shot, W * 3 / 4, H / 2), {0, 0, 255}, 0, "at the limit: drawn");
    }
    ++wide->version;  // a new version of the same picture is no news
    renderer->render(engine.scene());
    // Compares the whole log, so a second report, or a line from anything else, fails the test
    // too.
    EXPECT_EQ(Log::lines(), (std::vector<std::string>{
                                "Renderer: cannot draw pics/wide: 16385 x 1 pixels, past the limit of 16384 pixels a side"}));
}

TEST_F(RendererTest, HeadlessScreenshotsWriteThePicture) {
    installScreenshotRenderer();
    image(box(root, "TopLeft", {0, 1}, {0, 0}, {720, 450}, {0, 1}), Color::red());
    // The process id keeps test runs that go on at the same time from writing to one file.
    auto path = std::filesystem::temp_directory_path() / ("coursebook-renderer-test-" + std::to_string(::getpid()) + ".png");
    // A file left from before could otherwise be read back as this run's picture. Removing one
    // that does not exist is no error.
    std::filesystem::remove(path);
    ASSERT_TRUE(engine.backend().screenshot(engine.scene(), path.string()));
    auto img = decodeImageFile(path.string());
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, W);
    EXPECT_EQ(img->height, H);
    expectNear(at(*img, 5, 5), {255, 0, 0}, 0, "top left");
    expectNear(at(*img, W - 5, H - 5), {0, 0, 0}, 0, "bottom right");
    std::filesystem::remove(path);
    // The folder does not exist, so the file cannot be written: the call returns false and the
    // reason goes to the log.
    EXPECT_FALSE(engine.backend().screenshot(engine.scene(), "/no/such/folder/shot.png"));
    // Makes sure there is a last line before count() - 1 is used as an index.
    ASSERT_GE(Log::count(), 1u);
    // rfind with position 0 only looks at the start, so this checks the beginning of the line and
    // leaves the reason after the colon open.
    EXPECT_EQ(Log::line(Log::count() - 1).rfind("Screenshot /no/such/folder/shot.png failed: ", 0), 0u)
        << Log::line(Log::count() - 1);
}

}  // namespace
}  // namespace cb
