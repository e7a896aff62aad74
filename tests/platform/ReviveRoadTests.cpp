// The road of one revive, end to end: the game binary on each Android parameter set, its host
// a pipe peer in this process acting as the channel of that build.
#include "support/GameRun.h"
#include "support/HostPeer.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct ApkSet {
    int paramIndex;
    int channel;
    const char* rewardId; // RewardVideoId of the set in the shipped asset
};
const ApkSet kSets[] = {
    {1, 2, "vivo_a3f1_reward"}, {2, 1, "oppo_77c2_reward"}, {3, 3, "hw_k2m9_reward"}, {4, 5, "mi_5d0e_reward"}};

struct Road {
    test::GameRun run;
    std::vector<hosttool::GameLine> requests;
};

Road Play(const std::string& name, const ApkSet& set, std::vector<std::optional<int>> videoReplies,
          const char* script) {
    const std::string dir = test::FreshRunDir("revive-" + name);
    hosttool::PipePeer peer(dir + "/host.sock");
    peer.SetInfo(hosttool::PipePeer::InfoFor(set.channel));
    peer.SetReplies(5, std::move(videoReplies));
    Road r;
    r.run = test::RunScript(dir, script,
                            "--set host.kind=pipe --set host.settleMs=3000 --set host.socket=" + peer.Path() +
                                " --set ads.paramIndex=" + std::to_string(set.paramIndex));
    r.requests = peer.Requests();
    return r;
}

int Videos(const Road& r, const ApkSet& set) {
    return static_cast<int>(std::count_if(r.requests.begin(), r.requests.end(), [&](const hosttool::GameLine& g) {
        return g.id == set.channel * 100 + 5 && g.str == std::optional<std::string>(set.rewardId);
    }));
}

// Caught, tap revive: id base + 5 with the set's rewarded-video id reaches the host, which
// answers 1, and the player revives.
TEST(ReviveRoad, HostPaysTheVideoAndThePlayerRevives) {
    for (const ApkSet& set : kSets) {
        SCOPED_TRACE(set.paramIndex);
        Road r = Play("paid-" + std::to_string(set.paramIndex), set, {1}, "revive_host");
        EXPECT_EQ(r.run.exitCode, 0) << r.run.output;
        EXPECT_EQ(Videos(r, set), 1);
    }
}

// 0, 2 or no answer: nothing happens; the window stays and the next tap's video pays.
TEST(ReviveRoad, UnpaidVideoLeavesTheFailWindowUsable) {
    const ApkSet& set = kSets[0];
    struct Case {
        const char* name;
        std::optional<int> first;
    };
    for (const Case c : {Case{"zero", 0}, Case{"two", 2}, Case{"silent", std::nullopt}}) {
        SCOPED_TRACE(c.name);
        Road r = Play(c.name, set, {c.first, 1}, "revive_host_refused");
        EXPECT_EQ(r.run.exitCode, 0) << r.run.output;
        EXPECT_EQ(Videos(r, set), 2);
    }
}

// A video the host never answers, then retry and caught again: the new window's video is
// answered with 1 and the player revives; the silent request does not take that reply.
TEST(ReviveRoad, AVideoNeverAnsweredDoesNotTakeTheNextWindowsReply) {
    const ApkSet& set = kSets[0];
    Road r = Play("unanswered", set, {std::nullopt, 1}, "revive_unanswered_video");
    EXPECT_EQ(r.run.exitCode, 0) << r.run.output;
    EXPECT_EQ(Videos(r, set), 2);
}

// Nothing listening on the socket: the game says so and ends with exit code 2.
TEST(ReviveRoad, PipeWithoutAHostEndsTheRunWithCodeTwo) {
    const std::string dir = test::FreshRunDir("nohost");
    test::GameRun r = test::RunGame(dir, "--frames 5 --set host.kind=pipe --set host.socket=" + dir + "/nobody.sock");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find("no host listens on " + dir + "/nobody.sock"), std::string::npos) << r.output;
}

} // namespace
