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
    EXPECT_EQ(size_t(std::count(label->text.begin(), label->text.end(), '\n')) + 1, traceLabelMaxLines);
    EXPECT_EQ(label->text.substr(label->text.size() - 8), "line 205");
}

TEST(TraceTest, WithoutALabelOnlyTheLogGetsTheLine) {
    Log::setStderr(false);
    Log::clear();
    Trace(Ref<Text>(), "alone");
    EXPECT_EQ(Log::lines(), std::vector<std::string>{"alone"});
}

}  // namespace
