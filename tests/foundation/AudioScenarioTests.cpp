// The game's sound wired through the content, played by the game binary: the pause window's
// sound switch is stored and shown, and every clip the menu and level 1 ask for exists.
#include "support/GameRun.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(AudioScenario, ThePauseWindowsSoundSwitchIsStoredAndEveryClipLoads) {
    const test::GameRun r = test::RunScript(test::FreshRunDir("pause-mute"), "pause_mute");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.find("无法加载音频文件"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("unknown behaviour"), std::string::npos) << "every sound state is registered";
}

} // namespace
