// Opening a lesson of 50 steps with 1440 x 900 pictures: the launch (document read with every
// step picture decoded in parallel, then step 1 presented) beside decoding the same pictures
// one after another. Both run in the same process on the same files.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

#include "lesson/LessonHanderl.h"
#include "media/SoundPlayer.h"
#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/core/Log.h"
#include "platform/media/MediaSystem.h"
#include "platform/resources/DirectoryProvider.h"
#include "platform/resources/ImageDecoder.h"
#include "platform/resources/Resources.h"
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

GeneratedLesson& lesson() {
    static GeneratedLesson l;
    return l;
}

void BM_LessonLaunch(benchmark::State& state) {
    GeneratedLesson& content = lesson();
    Log::setStderr(false);
    Resources::setProvider(std::make_shared<DirectoryProvider>(content.root.string()));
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
    for (auto _ : state) {
        state.PauseTiming();
        player->UnloadLesson();
        Resources::clearCache();
        Log::clear();
        state.ResumeTiming();
        player->UnitID = 1;
        player->lessonID = 1;
        player->StrartLesson(doc, "Unit 1");
        benchmark::DoNotOptimize(player->ImageForParagraphes_2D_List.data());
    }
    if (player->TotalSteps != kParagraphs * kStepsPerParagraph || !player->ImageForParagraphes_2D_List[0][0])
        state.SkipWithError("the lesson did not load its pictures");
    state.counters["steps"] = double(player->TotalSteps);
    state.counters["threads"] = double(std::max(1u, std::thread::hardware_concurrency()));
    Resources::setProvider(nullptr);
}
BENCHMARK(BM_LessonLaunch)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

void BM_DecodePicturesOneAfterAnother(benchmark::State& state) {
    GeneratedLesson& content = lesson();
    Log::setStderr(false);
    Resources::setProvider(std::make_shared<DirectoryProvider>(content.root.string()));
    for (auto _ : state) {
        for (const auto& path : content.picturePaths) {
            auto t = Resources::decodeTexture(path);
            if (!t) state.SkipWithError("a picture did not decode");
            benchmark::DoNotOptimize(t.get());
        }
    }
    state.counters["pictures"] = double(content.picturePaths.size());
    Resources::setProvider(nullptr);
}
BENCHMARK(BM_DecodePicturesOneAfterAnother)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

}  // namespace
