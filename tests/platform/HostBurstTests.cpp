// Host messages as outside input in bulk: a burst of 10,000 replies on the pipe is handed to
// the main thread and handled in one frame, in the order the host sent them.
#include "PlatformTestWorld.h"

#include <gtest/gtest.h>

namespace {

using namespace Varn;
using HostBurstTest = platformtest::PlatformWorld;

TEST_F(HostBurstTest, TenThousandRepliesInOneFrameKeepTheirOrder) {
    BuildEntry();
    Step();
    std::vector<int> codes;
    codes.reserve(10000);
    GameEntry::HUAWEISDK()->ADVideoCallback = [&](int code) { codes.push_back(code); };
    for (int i = 0; i < 10000; ++i) HostSays(R"({"iMsgId":305,"iPararm1":)" + std::to_string(i) + "}");
    test::SettleHost(*pipe, *peer);
    ASSERT_EQ(pipe->LinesReceived(), peer->LinesSent());
    world->RunFrame(1.0f / 60.0f);
    ASSERT_EQ(codes.size(), 10000u);
    for (int i = 0; i < 10000; ++i) ASSERT_EQ(codes[i], i);
    EXPECT_TRUE(GameEntry::CommonSDK()->m_CommonSDKHelper->msgQueue.empty());
}

} // namespace
