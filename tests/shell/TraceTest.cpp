/*
 * Checks that Trace sends each line to the debug log and, when given a label, also appends it
 * there up to a line limit. The log is static, so each test that reads it clears it first. The
 * last test covers the number formatting.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "shell/Trace.h"

using namespace cb;

namespace {

TEST(TraceTest, AppendsToTheLabelAndKeepsOnlyTheNewestLines) {
    Log::setStderr(false);
    Engine engine(std::make_unique<HeadlessBackend>());
    Ref<Text> label = engine.scene().create("TraceTXT")->add<Text>();
    Log::clear();
    Trace(label, "first");
    Trace(label, "second");
    EXPECT_EQ(label->text, "first\nsecond");
    for (size_t i = 3; i <= traceLabelMaxLines + 5; ++i) Trace(label, "line " + std::to_string(i));
    // The debug log keeps every line; the label only the newest ones.
    EXPECT_EQ(Log::count(), traceLabelMaxLines + 5);
    std::string expectedStart = "line 6\nline 7\n";
    EXPECT_EQ(label->text.substr(0, expectedStart.size()), expectedStart);
    // There is no line break after the last line, so 200 lines hold 199 breaks.
    EXPECT_EQ(size_t(std::count(label->text.begin(), label->text.end(), '\n')) + 1, traceLabelMaxLines);
    EXPECT_EQ(label->text.substr(label->text.size() - 8), "line 205");
}

TEST(TraceTest, WithoutALabelOnlyTheLogGetsTheLine) {
    Log::setStderr(false);
    Log::clear();
    Trace(Ref<Text>(), "alone");
    EXPECT_EQ(Log::lines(), std::vector<std::string>{"alone"});
}

TEST(TraceTest, EmptyLinesAndAClearedLabel) {
    Log::setStderr(false);
    Engine engine{std::make_unique<HeadlessBackend>(60)};
    auto* label = engine.scene().create("TraceTXT")->add<Text>();
    Ref<Text> ref = label;
    Log::clear();
    Trace(ref, "first");
    EXPECT_EQ(label->text, "first");
    Trace(ref, "second");
    // An empty line still adds its separator to a label that has text.
    Trace(ref, "");
    EXPECT_EQ(label->text, "first\nsecond\n");
    // A cleared label counts as new, so the next line gets no leading break.
    label->text.clear();
    Trace(ref, "again");
    EXPECT_EQ(label->text, "again");
    Trace(Ref<Text>(), "no label");
    EXPECT_EQ(Log::lines(), (std::vector<std::string>{"first", "second", "", "again", "no label"}));
}

TEST(TraceTest, NumbersReadBackExactly) {
    EXPECT_EQ(traceNumber(3.f), "3");
    EXPECT_EQ(traceNumber(0.5f), "0.5");
    // The digits are just enough to give the same float when read back; whole numbers have no
    // decimal point.
    EXPECT_EQ(traceNumber(800.f / 600.f), "1.3333334");
    EXPECT_EQ(traceNumber(4.f), "4");
}

}  // namespace
