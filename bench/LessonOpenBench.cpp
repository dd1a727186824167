// Opening a lesson of 50 steps with 1440 x 900 pictures: the launch (document read with every
// step picture decoded in parallel, then step 1 presented) beside decoding the same files one
// after another with SDL_image (IMG_Load, as the app did before it read pictures itself), in
// the same process, alternately. Both sides keep every picture alive inside the timed part and
// free them outside it. `time_ratio` is the launch's time over the baseline's (goal <= 0.3 on
// two pinned cores). `rss_ratio` is what the first launch added to the resident size over the
// bytes of its decoded pictures (goal <= 1.1); run this benchmark alone for that figure, as
// memory freed earlier in the process would be reused.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <sched.h>
#include <unistd.h>

#include <chrono>
#include <vector>
#ifdef COURSEBOOK_BENCH_SDL_IMAGE
#include <SDL_image.h>
#endif

#include "lesson/LessonHanderl.h"
#include "media/SoundPlayer.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/core/Log.h"
#include "platform/media/MediaSystem.h"
#include "platform/resources/DirectoryProvider.h"
#include "platform/resources/ImageDecoder.h"
#include "platform/resources/Resources.h"
#include "platform/resources/Texture.h"
#include "platform/scene/Engine.h"
#include "platform/text/Xml.h"
#include "platform/ui/UiSystem.h"

using namespace cb;
namespace fs = std::filesystem;

namespace {

constexpr int kParagraphs = 10;
constexpr int kStepsPerParagraph = 5;  // 50 steps
constexpr int kWidth = 1440, kHeight = 900;

// A content pack in a temporary folder, made once and removed at exit.
struct GeneratedLesson {
    fs::path root;
    std::string documentText;
    std::vector<std::string> picturePaths;

    GeneratedLesson() {
        root = fs::temp_directory_path() / ("coursebook-lesson-bench-" + std::to_string(::getpid()));
        fs::path lesson = root / "xml" / "units" / "unit1" / "lesson1";
        fs::create_directories(lesson);
        std::string xml = "<Lesson>";
        for (int p = 1; p <= kParagraphs; ++p) {
            xml += "<Paragraph><Type>NRL</Type><Header>Paragraph " + std::to_string(p) +
                   "</Header><HeaderAnimation>none</HeaderAnimation><CulculateAns>no</CulculateAns>";
            for (int s = 1; s <= kStepsPerParagraph; ++s) {
                std::string n = std::to_string(s);
                xml += "<Text" + n + ">Step " + n + " of paragraph " + std::to_string(p) + "</Text" + n +
                       "><TextAnimation" + n + ">none</TextAnimation" + n + "><Ans" + n + ">x</Ans" + n + ">";
                writePicture(lesson / ("P_" + std::to_string(p) + "_" + n + ".png"), p * 31 + s * 7);
                picturePaths.push_back("xml/units/unit1/lesson1/P_" + std::to_string(p) + "_" + n);
            }
            xml += "</Paragraph>";
        }
        xml += "</Lesson>";
        documentText = xml;
        std::ofstream(lesson / "data.xml") << xml;
    }
    ~GeneratedLesson() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // Gradients with a few bands, so the file compresses like a drawing rather than like noise.
    static void writePicture(const fs::path& file, int seed) {
        RgbaImage img;
        img.width = kWidth;
        img.height = kHeight;
        img.pixels.resize(size_t(kWidth) * kHeight * 4);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                uint8_t* px = &img.pixels[(size_t(y) * kWidth + x) * 4];
                px[0] = uint8_t((x * 255) / kWidth);
                px[1] = uint8_t((y * 255) / kHeight);
                px[2] = uint8_t(((x / 40 + y / 40 + seed) % 7) * 36);
                px[3] = 255;
            }
        }
        std::string error;
        if (!writePng(file.string(), img, &error)) {
            std::fprintf(stderr, "cannot write %s: %s\n", file.c_str(), error.c_str());
            std::exit(1);
        }
    }
};

double residentMiB() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

int affinityCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return std::max(1, CPU_COUNT(&set));
}

double secondsSince(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

GeneratedLesson& lesson() {
    static GeneratedLesson l;
    return l;
}

// The baseline: every file decoded one after another, all kept until the timing ends.
// Returns the seconds taken, or a negative number when a picture did not decode.
double decodeOneAfterAnother(const GeneratedLesson& content) {
#ifdef COURSEBOOK_BENCH_SDL_IMAGE
    std::vector<SDL_Surface*> kept;
    kept.reserve(content.picturePaths.size());
    const auto t0 = std::chrono::steady_clock::now();
    for (const auto& path : content.picturePaths) {
        SDL_Surface* s = IMG_Load((content.root / (path + ".png")).c_str());
        if (!s) break;
        kept.push_back(s);
    }
    const double took = secondsSince(t0);
    const bool all = kept.size() == content.picturePaths.size();
    for (SDL_Surface* s : kept) SDL_FreeSurface(s);
#else
    std::vector<std::shared_ptr<Texture>> kept;
    kept.reserve(content.picturePaths.size());
    const auto t0 = std::chrono::steady_clock::now();
    for (const auto& path : content.picturePaths) {
        auto t = Resources::decodeTexture(path);
        if (!t) break;
        kept.push_back(std::move(t));
    }
    const double took = secondsSince(t0);
    const bool all = kept.size() == content.picturePaths.size();
    kept.clear();
#endif
    return all ? took : -1;
}

void BM_LessonLaunchBesideOneByOneDecode(benchmark::State& state) {
    GeneratedLesson& content = lesson();
    Log::setStderr(false);
    Resources::setProvider(std::make_shared<DirectoryProvider>(content.root.string()));
#ifdef COURSEBOOK_BENCH_SDL_IMAGE
    IMG_Init(IMG_INIT_PNG);
#endif
    Engine engine(std::make_unique<HeadlessBackend>(60));
    installUiSystems(engine);
    installMediaSystems(engine);
    Element* canvas = engine.scene().create("LessonCanavas");
    canvas->add<AudioSource>();
    auto* player = canvas->add<LessonHanderl>();
    canvas->add<SoundPlayer>();
    player->ImageFolderName = player->VideoFolderName = player->SoundFolderName = "xml";
    player->CurentStepText = canvas->addChild("CurentStepText")->add<Text>();
    player->HeaderTextObject = canvas->addChild("HeaderTextObject")->add<Text>();
    player->ParegraphSubTextObject = canvas->addChild("ParegraphSubTextObject")->add<Text>();
    Element* pic = canvas->addChild("ImageContainer");
    pic->add<RawImage>();
    pic->add<AspectRatioFitter>();
    player->ImageContainer = pic;
    engine.frame();

    auto doc = XmlDocument::parse(content.documentText);
    auto launch = [&] {
        player->UnitID = 1;
        player->lessonID = 1;
        player->StrartLesson(doc, "Unit 1");
        benchmark::DoNotOptimize(player->ImageForParagraphes_2D_List.data());
    };
    // The first launch, before anything else has freed memory that it could reuse.
    const double rssBefore = residentMiB();
    launch();
    const double lessonMiB = residentMiB() - rssBefore;
    const double picturesMiB = double(content.picturePaths.size()) * kWidth * kHeight * 4 / (1024.0 * 1024.0);

    double ours = 0, baseline = 0;
    for (auto _ : state) {
        player->UnloadLesson();
        Resources::clearCache();
        Log::clear();
        const double b = decodeOneAfterAnother(content);
        if (b < 0) {
            state.SkipWithError("a picture did not decode");
            break;
        }
        baseline += b;
        const auto t0 = std::chrono::steady_clock::now();
        launch();
        ours += secondsSince(t0);
    }
    if (player->TotalSteps != kParagraphs * kStepsPerParagraph || !player->ImageForParagraphes_2D_List[0][0])
        state.SkipWithError("the lesson did not load its pictures");
    // After every launch and baseline: what freed memory the allocator kept, beside one lesson.
    state.counters["rss_after_all_ratio"] = (residentMiB() - rssBefore) / picturesMiB;
    const double n = double(std::max<int64_t>(1, state.iterations()));
    state.counters["steps"] = double(player->TotalSteps);
    state.counters["cores"] = double(affinityCores());
    state.counters["launch_ms"] = ours / n * 1000;
    state.counters["one_by_one_ms"] = baseline / n * 1000;
    state.counters["time_ratio"] = baseline > 0 ? ours / baseline : 0;
    state.counters["lesson_rss_MiB"] = lessonMiB;
    state.counters["pictures_MiB"] = picturesMiB;
    state.counters["rss_ratio"] = lessonMiB / picturesMiB;
#ifdef COURSEBOOK_BENCH_SDL_IMAGE
    state.SetLabel("baseline: SDL_image");
#else
    state.SetLabel("baseline: Resources::decodeTexture (no SDL_image)");
#endif
    player->UnloadLesson();
    Resources::clearCache();
    Resources::setProvider(nullptr);
}
BENCHMARK(BM_LessonLaunchBesideOneByOneDecode)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
