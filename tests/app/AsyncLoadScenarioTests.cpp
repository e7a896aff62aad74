// The committed scenarios once more with scene loads as a windowed player gets them: parsed
// on a worker thread and completed whenever the worker is done, not on the next frame.
#include "support/GameRun.h"

#include <gtest/gtest.h>

namespace {

class AsyncLoadScenario : public ::testing::TestWithParam<const char*> {};

TEST_P(AsyncLoadScenario, PassesWithWorkerThreadSceneLoads) {
    const std::string dir = test::FreshRunDir(std::string("async-") + GetParam());
    const test::GameRun r = test::RunScript(dir, GetParam(), "--set sim.deterministic=0");
    EXPECT_EQ(r.exitCode, 0) << r.output.substr(r.output.size() > 4000 ? r.output.size() - 4000 : 0);
}

INSTANTIATE_TEST_SUITE_P(CommittedScripts, AsyncLoadScenario,
                         ::testing::Values("spine", "flow_windows", "level1_win", "level1_caught", "level1_controls",
                                           "level1_standing_still", "screenshots"));

} // namespace
