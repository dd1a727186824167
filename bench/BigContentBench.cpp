// Content far past any book, at the sizes the readers take: the shuffles of a step and of a
// lesson's paragraphs, and the lookup of numbered children (Lesson1, Lesson2, ...) in a unit
// of 50,000 lessons. Each should stay well within one frame (16.7 ms) at the caps, and grow
// with the size, not its square, past them.

#include <benchmark/benchmark.h>

#include <string>

#include "lesson/LessonText.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/text/Xml.h"

using namespace cb;

namespace {

void quiet() {
    Log::setStderr(false);
    Log::clear();
}

void BM_StepShuffle(benchmark::State& state) {
    quiet();
    Random::seed(1);
    for (auto _ : state) benchmark::DoNotOptimize(GenerateRandomIntArray(int32_t(state.range(0)), -1));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_StepShuffle)->Arg(maxAnswerPieces)->Arg(100000)->Complexity();

void BM_ParagraphOrder(benchmark::State& state) {
    quiet();
    Random::seed(1);
    for (auto _ : state) benchmark::DoNotOptimize(paragraphDisplayOrder(int32_t(state.range(0)), true));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ParagraphOrder)->Arg(maxLessonParagraphs)->Arg(100000)->Complexity();

void BM_NumberedChildren(benchmark::State& state) {
    quiet();
    const int n = int(state.range(0));
    std::string xml = "<Unit><U_Name>Big</U_Name>";
    for (int i = 1; i <= n; ++i) xml += "<Lesson" + std::to_string(i) + ">L</Lesson" + std::to_string(i) + ">";
    auto doc = XmlDocument::parse(xml + "</Unit>");
    for (auto _ : state) {
        const XmlChildIndex index(doc->root());
        int found = 0;
        for (int i = 1; i <= n; ++i) found += bool(index.child("Lesson" + std::to_string(i)));
        benchmark::DoNotOptimize(found);
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_NumberedChildren)->Arg(1000)->Arg(50000)->Complexity();

}  // namespace
