// Drawing a lesson-like screen at 1440 x 900 and 1920 x 1080 with the software renderer (what
// screenshots use; the window's hardware renderer is faster), beside the 16.7 ms a frame has at
// 60 fps: steady frames, the first frame of a new step's picture, a wide picture drawn smaller
// than it is, and the headless engine frame of the same screen without drawing;
// and decoding the sample video on the worker, beside the clip's own frame rate; and playing
// it through the engine's VideoPlayer (every frame decoded into its texture) beside a plain
// FFmpeg decode loop of the same file, in the same run.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>

#include "platform/backends/desktop/Renderer.h"
#include "platform/backends/desktop/VideoStream.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/core/Log.h"
#include "platform/device/Screen.h"
#include "platform/media/MediaSystem.h"
#include "platform/media/VideoDecoder.h"
#include "platform/media/VideoPlayer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}
#include "platform/resources/DirectoryProvider.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Engine.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Outline.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "scenes/SceneRegistry.h"

namespace cb {
constexpr int kWidth = 1440, kHeight = 900;
}
using namespace cb;

namespace {

constexpr double kBudgetMs = 1000.0 / 60.0;

// A 1440 x 900 photo-like picture (smooth colours), the size of the larger step pictures.
std::shared_ptr<Texture> photo(int w, int h) {
    std::vector<uint8_t> px(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[(size_t(y) * w + x) * 4];
            p[0] = uint8_t(128 + 120 * std::sin(x * 0.01));
            p[1] = uint8_t(128 + 120 * std::cos(y * 0.013));
            p[2] = uint8_t((x + y) / 12);
            p[3] = 255;
        }
    return std::make_shared<Texture>(w, h, std::move(px));
}

Text* addText(Element* parent, const char* name, std::string s, int size, TextAnchor a) {
    Element* e = parent->addChild(name);
    e->stretch({16, 8}, {-16, -8});
    auto* t = e->add<Text>();
    t->text = std::move(s);
    t->fontSize = size;
    t->alignment = a;
    t->color = Color::rgba8(30, 30, 30);
    return t;
}

Element* addPanel(Element* parent, const char* name, Vec2 anchor, Vec2 pos, Vec2 size, Color c) {
    Element* e = parent->addChild(name);
    e->place(anchor, pos, size);
    e->add<Image>()->color = c;
    return e;
}

// A lesson step: background, title bar with buttons, header, a large picture, the step text,
// four answer buttons with outlines, and a navigation bar of seven buttons.
struct LessonLayout {
    Engine engine;
    Text* body = nullptr;
    Image* stepImage = nullptr;
    std::shared_ptr<Texture> picture;

    explicit LessonLayout(int kWidth = cb::kWidth, int kHeight = cb::kHeight, int pictureW = 1440, int pictureH = 900)
        : engine(std::make_unique<HeadlessBackend>(60, kWidth, kHeight)), picture(photo(pictureW, pictureH)) {
        Log::setStderr(false);
        Screen::setSize(kWidth, kHeight);
        installUiSystems(engine);
        Element* root = engine.scene().create("Canvas");
        Element* back = root->addChild("Background");
        back->stretch();
        back->add<Image>()->color = Color::rgba8(250, 248, 240);
        Element* bar = addPanel(root, "TitleBar", {0.5f, 1}, {0, -45}, {1440, 90}, Color::rgba8(38, 70, 83));
        for (int i = 0; i < 3; ++i) {
            Element* b = addPanel(bar, "BarButton", {0, 0.5f}, {100 + 180.f * i, 0}, {160, 60}, Color::rgba8(66, 104, 124));
            b->add<Button>();
            addText(b, "Text", i == 0 ? "< Back" : i == 1 ? "Units" : "Stop", 28, TextAnchor::MiddleCenter)->color =
                Color::white();
        }
        Element* header = root->addChild("HeaderTextObject");
        header->place({0.5f, 1}, {0, -140}, {1300, 80});
        addText(header, "Text", "Paragraph 2: Animals on the farm", 44, TextAnchor::MiddleCenter);

        Element* view = addPanel(root, "StepPanel", {0.5f, 0.5f}, {0, -20}, {1360, 560}, Color::white());
        view->add<RectMask2D>();
        Element* pic = view->addChild("StepImage");
        pic->place({0, 0.5f}, {340, 0}, {640, 480});
        auto* img = pic->add<Image>();
        img->sprite = std::make_shared<Sprite>(picture);
        img->preserveAspect = true;
        stepImage = img;
        Element* textBox = view->addChild("SubText");
        textBox->stretch({700, 260}, {-20, -20});
        body = addText(textBox, "Text",
                       "The cow lives on the farm with the hens, the pigs and the sheep. Every morning the farmer "
                       "milks her, and in the afternoon she eats grass in the green field beside the river.",
                       34, TextAnchor::UpperLeft);
        for (int i = 0; i < 4; ++i) {
            Element* choice = addPanel(view, "ChoosesTextBTNArray", {0, 0}, {830 + 280.f * (i % 2), 70 + 110.f * (i / 2)},
                                       {260, 90}, Color::rgba8(233, 196, 106));
            choice->add<Button>();
            auto* outline = choice->add<Outline>();
            outline->effectColor = Color::rgba8(0, 0, 0, 80);
            outline->effectDistance = {4, -4};
            addText(choice, "Text", "Answer " + std::to_string(i + 1), 30, TextAnchor::MiddleCenter);
        }
        Element* nav = addPanel(root, "NavBar", {0.5f, 0}, {0, 50}, {1440, 100}, Color::rgba8(233, 228, 214));
        const char* labels[] = {"Previous lesson", "<< Paragraph", "< Back", "Repeat", "Next >", "Paragraph >>", "Next lesson"};
        for (int i = 0; i < 7; ++i) {
            Element* b = addPanel(nav, "NavButton", {0, 0.5f}, {110 + 203.f * i, 0}, {190, 64}, Color::rgba8(42, 157, 143));
            b->add<Button>();
            addText(b, "Text", labels[i], 26, TextAnchor::MiddleCenter)->color = Color::white();
        }
        engine.frame();
    }
};

// Milliseconds a frame took, beside the budget.
void reportFrame(benchmark::State& state, std::chrono::steady_clock::time_point start) {
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    state.counters["frame_ms"] = state.iterations() ? ms / double(state.iterations()) : 0;
    state.counters["budget_ms"] = kBudgetMs;
}

// Steady frames: pictures and text runs come from the caches. Arguments: the window's size.
void BM_RenderLessonLayoutSoftware(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    LessonLayout lesson(w, h);
    auto renderer = Renderer::software(w, h);
    renderer->render(lesson.engine.scene());
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) renderer->render(lesson.engine.scene());
    reportFrame(state, start);
    state.counters["frame_share"] = state.counters["frame_ms"] / kBudgetMs;
    state.counters["quads"] = renderer->stats().quads;
    state.counters["texts"] = renderer->stats().texts;
}
BENCHMARK(BM_RenderLessonLayoutSoftware)->Args({1440, 900})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

// The first frame of a new step: every frame shows a picture the renderer has not seen (a
// new 1440 x 900 picture, as a step change brings), beside the steady frame of the same screen.
void BM_RenderStepChangeBesideSteadyFrame(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    LessonLayout lesson(w, h);
    auto renderer = Renderer::software(w, h);
    // A few pictures taken in turn, each as a new object, as a new step's loaded picture is.
    std::vector<std::shared_ptr<Texture>> pictures;
    for (int i = 0; i < 4; ++i) pictures.push_back(photo(1440, 900));
    renderer->render(lesson.engine.scene());
    double changeMs = 0, steadyMs = 0, worstChangeMs = 0;
    int n = 0;
    for (auto _ : state) {
        auto fresh = std::make_shared<Texture>(1440, 900, pictures[size_t(n) % pictures.size()]->pixels);
        lesson.stepImage->sprite = std::make_shared<Sprite>(fresh);
        auto t0 = std::chrono::steady_clock::now();
        renderer->render(lesson.engine.scene());
        const double change = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        t0 = std::chrono::steady_clock::now();
        renderer->render(lesson.engine.scene());
        steadyMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        changeMs += change;
        worstChangeMs = std::max(worstChangeMs, change);
        ++n;
    }
    state.counters["change_ms"] = changeMs / n;
    state.counters["change_worst_ms"] = worstChangeMs;
    state.counters["steady_ms"] = steadyMs / n;
    state.counters["change_over_steady"] = steadyMs > 0 ? changeMs / steadyMs : 0;
    state.counters["change_share"] = changeMs / n / kBudgetMs;
}
BENCHMARK(BM_RenderStepChangeBesideSteadyFrame)->Args({1440, 900})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

// A wide picture (1800 x 450, as the sample lessons have) drawn smaller than it is, steady.
void BM_RenderWidePictureSoftware(benchmark::State& state) {
    const int w = int(state.range(0)), h = int(state.range(1));
    LessonLayout lesson(w, h, 1800, 450);
    auto renderer = Renderer::software(w, h);
    renderer->render(lesson.engine.scene());
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) renderer->render(lesson.engine.scene());
    reportFrame(state, start);
    state.counters["frame_share"] = state.counters["frame_ms"] / kBudgetMs;
}
BENCHMARK(BM_RenderWidePictureSoftware)->Args({1440, 900})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

// The same screen's engine frame on the headless backend, nothing drawn.
void BM_HeadlessFrameOfTheLessonLayout(benchmark::State& state) {
    LessonLayout lesson(1920, 1080);
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) lesson.engine.frame();
    reportFrame(state, start);
    state.counters["frame_share"] = state.counters["frame_ms"] / kBudgetMs;
}
BENCHMARK(BM_HeadlessFrameOfTheLessonLayout)->Unit(benchmark::kMicrosecond);

// A new step every frame: the body text is laid out and rasterised again.
void BM_RenderLessonLayoutNewTextEveryFrame(benchmark::State& state) {
    LessonLayout lesson;
    auto renderer = Renderer::software(kWidth, kHeight);
    std::string base = lesson.body->text;
    int n = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        lesson.body->text = base + " (" + std::to_string(++n) + ")";
        renderer->render(lesson.engine.scene());
    }
    reportFrame(state, start);
}
BENCHMARK(BM_RenderLessonLayoutNewTextEveryFrame)->Unit(benchmark::kMillisecond);

// Presses the first button whose label reads `caption`; false when there is none.
bool press(Engine& engine, const std::string& caption) {
    for (Button* b : engine.scene().findComponents<Button>())
        if (Text* label = b->element()->findInChildren<Text>(); label && label->text == caption) {
            b->Press();
            return true;
        }
    return false;
}

// The app's own lesson scene on the bundled content, a step of "Farm animals" with its
// picture, as `--screenshot` draws it.
void BM_RenderInterActiveScene(benchmark::State& state) {
    Log::setStderr(false);
    Log::setStdout(false);
    registerAppScenes();
    Engine engine{std::make_unique<HeadlessBackend>(60, kWidth, kHeight)};
    installUiSystems(engine);
    Resources::setProvider(std::make_shared<DirectoryProvider>(std::string(COURSEBOOK_SOURCE_DIR) + "/content"));
    if (!engine.loadScene("InterActive0")) {
        state.SkipWithError("no InterActive scene");
        return;
    }
    for (int i = 0; i < 3; ++i) engine.frame();
    bool opened = press(engine, "3. Animals");
    for (int i = 0; i < 3; ++i) engine.frame();
    opened = opened && press(engine, "1. Farm animals");
    for (int i = 0; i < 120; ++i) engine.frame();
    if (!opened) {
        state.SkipWithError("the lesson could not be opened");
        return;
    }
    auto renderer = Renderer::software(kWidth, kHeight);
    renderer->render(engine.scene());
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) renderer->render(engine.scene());
    reportFrame(state, start);
    state.counters["quads"] = renderer->stats().quads;
    state.counters["texts"] = renderer->stats().texts;
}
BENCHMARK(BM_RenderInterActiveScene)->Unit(benchmark::kMillisecond);

// Every frame of the sample video through the worker, in order, as playback asks for them.
void BM_DecodeSampleVideoOnTheWorker(benchmark::State& state) {
    const std::string file = std::string(COURSEBOOK_SOURCE_DIR) + "/content/videos/01.mp4";
    auto info = probeVideo(file);
    if (!info) {
        state.SkipWithError("no sample video");
        return;
    }
    int64_t frames = 0;
    std::vector<uint8_t> rgba;
    for (auto _ : state) {
        VideoStream stream(file);
        for (int64_t f = 0; f < info->frameCount; ++f) {
            stream.request(f);
            if (!stream.waitFor(f, std::chrono::seconds(30)) || !stream.take(f, rgba)) {
                state.SkipWithError(("frame " + std::to_string(f) + " not decoded: " + stream.error()).c_str());
                return;
            }
            ++frames;
        }
    }
    state.counters["decoded_fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["clip_fps"] = info->frameRate;
    state.counters["frames"] = double(info->frameCount);
}
BENCHMARK(BM_DecodeSampleVideoOnTheWorker)->Unit(benchmark::kMillisecond)->UseRealTime();

// The sample video played through VideoPlayer on a clock at the clip's frame rate, so every
// frame moves the picture on and decodes it into the output texture.
void BM_PlaySampleVideoThroughVideoPlayer(benchmark::State& state) {
    Log::setStderr(false);
    Resources::setProvider(std::make_shared<DirectoryProvider>(std::string(COURSEBOOK_SOURCE_DIR) + "/content"));
    auto clip = Resources::LoadVideoClip("videos/01");
    if (!clip) {
        state.SkipWithError("no sample video");
        return;
    }
    VideoPlayer::setDecodePictures(true);
    int64_t frames = 0;
    for (auto _ : state) {
        Engine engine(std::make_unique<HeadlessBackend>(int(std::lround(clip->frameRate))));
        installMediaSystems(engine);
        auto* player = engine.scene().create("Video")->add<VideoPlayer>();
        player->setClip(clip);
        player->Play();
        engine.frame();  // prepared
        uint64_t lastVersion = 0;
        while (player->isPlaying()) {
            engine.frame();
            if (player->texture() && player->texture()->version != lastVersion) {
                lastVersion = player->texture()->version;
                ++frames;
            }
        }
    }
    VideoPlayer::setDecodePictures(false);
    Resources::setProvider(nullptr);
    state.counters["decoded_fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["clip_fps"] = clip->frameRate;
    state.counters["frames"] = double(clip->frameCount);
}
BENCHMARK(BM_PlaySampleVideoThroughVideoPlayer)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same file decoded by a bare FFmpeg loop into RGBA: the floor the player is measured against.
void BM_DecodeSampleVideoPlainFfmpeg(benchmark::State& state) {
    const std::string file = std::string(COURSEBOOK_SOURCE_DIR) + "/content/videos/01.mp4";
    int64_t frames = 0;
    double rate = 0;
    for (auto _ : state) {
        AVFormatContext* fmt = nullptr;
        if (avformat_open_input(&fmt, file.c_str(), nullptr, nullptr) < 0 || avformat_find_stream_info(fmt, nullptr) < 0) {
            state.SkipWithError("cannot open the sample video");
            return;
        }
        const AVCodec* codec = nullptr;
        int index = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
        AVStream* stream = index >= 0 ? fmt->streams[index] : nullptr;
        AVCodecContext* ctx = codec ? avcodec_alloc_context3(codec) : nullptr;
        if (!stream || !ctx || avcodec_parameters_to_context(ctx, stream->codecpar) < 0 ||
            avcodec_open2(ctx, codec, nullptr) < 0) {
            avcodec_free_context(&ctx);
            avformat_close_input(&fmt);
            state.SkipWithError("no video decoder");
            return;
        }
        rate = av_q2d(stream->avg_frame_rate);
        SwsContext* sws = nullptr;
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        std::vector<uint8_t> rgba(size_t(ctx->width) * ctx->height * 4);
        auto drain = [&] {
            while (avcodec_receive_frame(ctx, frame) == 0) {
                sws = sws_getCachedContext(sws, frame->width, frame->height, AVPixelFormat(frame->format), frame->width,
                                           frame->height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
                uint8_t* dst[1] = {rgba.data()};
                int stride[1] = {frame->width * 4};
                sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, stride);
                ++frames;
            }
        };
        while (av_read_frame(fmt, packet) >= 0) {
            if (packet->stream_index == index && avcodec_send_packet(ctx, packet) == 0) drain();
            av_packet_unref(packet);
        }
        avcodec_send_packet(ctx, nullptr);
        drain();
        benchmark::DoNotOptimize(rgba.data());
        sws_freeContext(sws);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&ctx);
        avformat_close_input(&fmt);
    }
    state.counters["decoded_fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["clip_fps"] = rate;
}
BENCHMARK(BM_DecodeSampleVideoPlainFfmpeg)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
