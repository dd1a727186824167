// `coursebook lint` on a pack of 100 lessons of 50 steps (a picture and a narration a step):
// the check beside its floor, parsing every document and decoding every picture and sound the
// pack holds, one after another, in the same process, alternately. `time_ratio` is the check's
// time over the floor's; the goal is about 1 (the check reads the pack once, with the same
// decoders, and its rules cost next to nothing).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/PackLint.h"
#include "platform/core/Log.h"
#include "platform/media/AudioDecoder.h"
#include "platform/resources/DirectoryProvider.h"
#include "platform/resources/ImageDecoder.h"
#include "platform/resources/Resources.h"
#include "platform/text/Xml.h"

using namespace cb;
namespace fs = std::filesystem;

namespace {

// Builds a throwaway content pack on disk, then times two ways of reading it. The first call to
// pack() writes the files, before the timing loop starts, and the same pack serves every
// iteration. Each iteration runs lintSeconds, which reaches the files through the global resource
// provider, and then floorSeconds, which opens them by path. Only the lint's time goes to the
// library as the iteration time; the floor's appears through the counters.
constexpr int kLessons = 100, kParagraphs = 10, kSteps = 5;

struct GeneratedPack {
    fs::path root;
    // Only floorSeconds walks these lists; the lint is given nothing but the root folder, through
    // the provider.
    std::vector<fs::path> documents, pictures, sounds;

    GeneratedPack() {
        // The process id keeps two simultaneous runs apart, which matters because copy_file below
        // fails when its target already exists.
        root = fs::temp_directory_path() / ("coursebook-lint-bench-" + std::to_string(::getpid()));
        fs::create_directories(root / "xml");
        RgbaImage img{320, 200, std::vector<uint8_t>(320 * 200 * 4)};
        // Every fourth byte is alpha and stays opaque; the others rise by one every 97 bytes and
        // wrap at 251, so byte 970 holds 10.
        for (size_t i = 0; i < img.pixels.size(); ++i) img.pixels[i] = uint8_t(i % 4 == 3 ? 255 : (i / 97) % 251);
        const fs::path pictureFile = root / "picture.png";
        writePng(pictureFile.string(), img);
        const fs::path soundFile = fs::path(COURSEBOOK_SOURCE_DIR) / "content/audio/rightAns.ogg";

        std::string catalogue = "<UnitsData><Unit><U_Name>Big</U_Name>";
        for (int l = 1; l <= kLessons; ++l) {
            const std::string n = std::to_string(l);
            catalogue += "<Lesson" + n + ">Lesson " + n + "</Lesson" + n + ">";
            const fs::path folder = root / "xml/units/unit1" / ("lesson" + n);
            fs::create_directories(folder);
            std::string xml = "<Lesson>";
            for (int p = 1; p <= kParagraphs; ++p) {
                xml += "<Paragraph><Type>NRL</Type><Header>Paragraph " + std::to_string(p) +
                       "</Header><HeaderAnimation>a</HeaderAnimation><CulculateAns>no</CulculateAns>";
                for (int s = 1; s <= kSteps; ++s) {
                    // Paragraph 3, step 2 gives "3_2", hence P_3_2.png and S_3_2.ogg, while the
                    // XML tags carry the step number alone, as in Text2.
                    const std::string k = std::to_string(s), ps = std::to_string(p) + "_" + k;
                    xml += "<Text" + k + ">Step " + k + "</Text" + k + "><TextAnimation" + k + ">a</TextAnimation" +
                           k + "><Ans" + k + ">x</Ans" + k + ">";
                    pictures.push_back(folder / ("P_" + ps + ".png"));
                    fs::copy_file(pictureFile, pictures.back());
                    sounds.push_back(folder / ("S_" + ps + ".ogg"));
                    fs::copy_file(soundFile, sounds.back());
                }
                xml += "</Paragraph>";
            }
            documents.push_back(folder / "data.xml");
            // The temporary stream closes at the end of this statement, so the document is flushed
            // before anything reads it.
            std::ofstream(documents.back()) << xml << "</Lesson>";
        }
        std::ofstream(root / "xml/UnitsData.xml") << catalogue << "</Unit></UnitsData>";
        // The template has been copied into every step by now; removing it leaves only the xml
        // tree under the root.
        fs::remove(pictureFile);
    }
    ~GeneratedPack() {
        // Taking an error code keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

GeneratedPack& pack() {
    static GeneratedPack p;
    return p;
}

std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The floor: every document parsed, every picture and sound decoded, one after another.
double floorSeconds(const GeneratedPack& p) {
    const auto t0 = std::chrono::steady_clock::now();
    size_t ok = 0;
    // Each success adds one to the tally, and each decoded result is destroyed before the next
    // file is read, so freeing is timed too.
    for (const auto& d : p.documents) ok += bool(XmlDocument::parse(read(d)));
    for (const auto& f : p.pictures) ok += bool(decodeImageFile(f.string()));
    for (const auto& f : p.sounds) ok += bool(decodeAudioFile(f.string()));
    benchmark::DoNotOptimize(ok);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double lintSeconds(const GeneratedPack& p) {
    const auto t0 = std::chrono::steady_clock::now();
    // The provider must be in place before the run; installing and removing it both fall inside
    // the timed span.
    Resources::setProvider(std::make_shared<DirectoryProvider>(p.root.string()));
    LintReport r = PackLint::run();
    Resources::setProvider(nullptr);
    benchmark::DoNotOptimize(r.findings.size());
    // 100 x 10 x 5 = 5000 steps must be counted, or the process stops rather than report a time
    // for a partly read pack.
    if (r.counts.steps != kLessons * kParagraphs * kSteps) std::abort();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_LintBigPack(benchmark::State& state) {
    Log::setStderr(false);
    Log::setStdout(false);
    GeneratedPack& p = pack();
    double lint = 0, floor = 0;
    for (auto _ : state) {
        const double l = lintSeconds(p);
        floor += floorSeconds(p);
        lint += l;
        state.SetIterationTime(l);
    }
    // Both sums cover the same iterations, so the ratio of totals equals the ratio of means.
    state.counters["time_ratio"] = floor > 0 ? lint / floor : 0;
    state.counters["floor_s"] = floor / double(state.iterations());
}
// Manual time makes the library use the value from SetIterationTime, leaving the floor's run out
// of the reported time.
BENCHMARK(BM_LintBigPack)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
