// The host and the consent through the game binary: the Huawei build's first start with the
// substitute host and with a host program on the pipe (nothing before the agree tap, then the
// chain), and a host line trying to forge the log.
#include "support/GameRun.h"
#include "support/HostPeer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

namespace {

const std::string kHuaweiFirstStart = "--set startup.consent=0 --set ads.paramIndex=3 ";

std::vector<int> ChainOf(const hosttool::PipePeer& peer) {
    std::vector<int> ids;
    for (int id : peer.RequestIds())
        if (id % 100 != 95) ids.push_back(id);
    return ids;
}

TEST(HostRun, HuaweiFirstStartWaitsForConsentWithTheSubstituteHost) {
    const std::string dir = test::FreshRunDir("consent-substitute");
    test::GameRun r = test::RunScript(dir, "startup_consent_host",
                                      kHuaweiFirstStart + "--set host.kind=substitute --set host.channel=3");
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST(HostRun, HuaweiFirstStartWaitsForConsentWithAPipeHost) {
    const std::string dir = test::FreshRunDir("consent-pipe");
    hosttool::PipePeer peer(dir + "/host.sock");
    peer.SetInfo(hosttool::PipePeer::InfoFor(3));
    test::GameRun r =
        test::RunScript(dir, "startup_consent_host",
                        kHuaweiFirstStart + "--set host.kind=pipe --set host.settleMs=3000 --set host.socket=" +
                            peer.Path());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(ChainOf(peer), (std::vector<int>{301, 302, 307, 306}));
}

// A slow host's login chain ends while the player is already in a level: it does not pull the
// player back to the menu.
TEST(HostRun, ALoginChainEndingLateLeavesThePlayerInTheLevel) {
    const std::string dir = test::FreshRunDir("slow-chain");
    test::GameRun r = test::RunScript(dir, "startup_slow_host_chain",
                                      "--set ads.paramIndex=3 --set host.kind=substitute --set host.channel=3 "
                                      "--set host.replyDelay=5");
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

// A host that never answers getInfo, on the Huawei store build: the fail window's video button
// says no video can be had and a tap grants nothing (no desktop grant on channel 0).
TEST(HostRun, AFailedHostLeavesTheFailWindowWithoutAVideo) {
    const std::string dir = test::FreshRunDir("host-failed");
    hosttool::PipePeer peer(dir + "/host.sock");
    peer.SetInfo(std::nullopt);
    test::GameRun r = test::RunScript(dir, "revive_host_failed",
                                      "--set ads.paramIndex=3 --set host.kind=pipe --set host.timeoutSeconds=0.5 "
                                      "--set host.socket=" +
                                          peer.Path());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    for (int id : peer.RequestIds()) EXPECT_NE(id % 100, 5) << id;
}

// A video's reply that comes after its fail window is gone (retry, caught again) grants
// nothing; the new window's own video revives.
TEST(HostRun, ALateVideoReplyBelongsToItsOwnWindow) {
    const std::string dir = test::FreshRunDir("late-reply");
    test::GameRun r = test::RunScript(
        dir, "revive_late_reply",
        "--set host.kind=substitute --set host.channel=2 --set ads.paramIndex=1 --set host.replyDelay=12 "
        "--set host.reply.1=none");
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

// A host message made to forge log lines (an escape sequence, a carriage return, a line break)
// stays one record in the log file, its control characters escaped.
TEST(HostRun, AHostLineCannotForgeTheLog) {
    const std::string dir = test::FreshRunDir("forge");
    hosttool::PipePeer peer(dir + "/host.sock");
    const std::string forged = "junk\x1b[2J\r[error] forged line\n[info] forged too";
    std::thread host([&] {
        if (peer.WaitForConnection(60))
            peer.Send(engine::hostproto::DeliverLine("VesperGameObject4Platform", "OnMessageFromPlatform2Vesper",
                                                     forged));
    });
    test::GameRun r = test::RunGame(dir, "--frames 120 --set host.kind=pipe --set host.settleMs=3000 --log-file '" +
                                             dir + "/game.log' --set host.socket=" + peer.Path());
    host.join();
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::ifstream in(dir + "/game.log");
    std::stringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    EXPECT_NE(text.find("host message is not a JSON object; dropped: junk\\x1b[2J\\r[error] forged line\\n[info] "
                        "forged too"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find('\x1b'), std::string::npos);
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_EQ(text.find("\n[error] forged line"), std::string::npos);
    EXPECT_EQ(r.output.find('\x1b'), std::string::npos) << "the console too";
}

} // namespace
