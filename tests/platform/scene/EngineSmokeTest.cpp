/*
 * Checks that an engine on the headless backend completes one frame.
 */
#include <gtest/gtest.h>

#include "platform/backends/headless/HeadlessBackend.h"
#include "platform/scene/Engine.h"

TEST(EngineSmoke, RunsAFrame) {
    cb::Engine engine(std::make_unique<cb::HeadlessBackend>());
    EXPECT_TRUE(engine.frame());
}
