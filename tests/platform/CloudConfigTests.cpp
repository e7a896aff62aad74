// The cloud text config over real HTTPS from a local server whose certificate is trusted
// through net.caFile: each channel's member, missing and malformed answers, errors, time-out.
#include "PlatformTestWorld.h"

#include "engine/net/LoopbackServer.h"

#include <gtest/gtest.h>

namespace {

using namespace Varn;

struct CloudConfigTest : platformtest::PlatformWorld {
    testnet::TestCertificate cert;
    std::unique_ptr<testnet::LoopbackServer> server;
    std::string body = "{}";
    int status = 200;
    void Configure() override {
        engine::Config::Set("net.caFile", cert.CertFile());
        engine::Config::Set("net.timeoutSeconds", "0.5");
    }
    void Serve() {
        server = std::make_unique<testnet::LoopbackServer>(cert.CertFile(), cert.KeyFile());
        server->Http().Get("/VesperAD/qrvdlpaz.txt", [this](const httplib::Request&, httplib::Response& res) {
            res.status = status;
            res.set_content(body, "text/plain");
        });
        ASSERT_TRUE(server->Listen());
        engine::Config::Set("platform.cloudConfigHost", "127.0.0.1:" + std::to_string(server->Port()));
    }
    // Runs the entry's fetch for a channel until it ends.
    void Fetch(int channel) {
        PlatformMessage::mChannel = channel;
        engine::GameObject* go = world->CreateGameObject("Fetcher");
        auto* entry = go->AddComponent<GameEntry>();
        entry->StartRoutine(entry->GetRequest());
        ASSERT_TRUE(FramesUntil([&] { return world->RoutineCount() == 0; }));
        world->Destroy(go);
        Frames(1);
    }
};

TEST_F(CloudConfigTest, EachChannelReadsItsMember) {
    body = R"({"oppo":false,"vivo":true,"hw":true,"other":1})";
    Serve();
    struct Case {
        int channel;
        bool expected;
    };
    for (const Case c : {Case{2, true}, Case{1, false}, Case{5, true}, Case{3, true}, Case{0, true}}) {
        PlatformMessage::mNetSwitch = !c.expected;
        Fetch(c.channel);
        EXPECT_EQ(PlatformMessage::mNetSwitch, c.expected) << c.channel;
    }
    EXPECT_FALSE(log.Contains("请求错误"));
}

// Answers that do not give the channel's boolean leave the switch as it was.
TEST_F(CloudConfigTest, MissingOrMalformedAnswersLeaveTheSwitch) {
    Serve();
    for (const char* b : {R"({"oppo":true})", R"({"vivo":"true"})", "[true]", "true", "not json", ""}) {
        body = b;
        PlatformMessage::mNetSwitch = true;
        Fetch(2);
        EXPECT_TRUE(PlatformMessage::mNetSwitch) << b;
        PlatformMessage::mNetSwitch = false;
        Fetch(2);
        EXPECT_FALSE(PlatformMessage::mNetSwitch) << b;
    }
    EXPECT_FALSE(log.Contains("请求错误"));
}

TEST_F(CloudConfigTest, ErrorStatusIsARequestError) {
    body = R"({"vivo":true})";
    status = 503;
    Serve();
    Fetch(2);
    EXPECT_FALSE(PlatformMessage::mNetSwitch);
    EXPECT_TRUE(log.Contains("请求错误: HTTP/1.1 503")) << "the status line is the error text";
}

TEST_F(CloudConfigTest, SilentServerTimesOut) {
    testnet::SilentListener silent;
    engine::Config::Set("platform.cloudConfigHost", "127.0.0.1:" + std::to_string(silent.Port()));
    Fetch(2);
    EXPECT_TRUE(log.Contains("请求错误: timed out"));
}

// The certificate is checked: a server signed by an authority the client does not trust is
// never read.
struct UntrustedCloudConfigTest : CloudConfigTest {
    testnet::TestCertificate other;
    void Configure() override {
        CloudConfigTest::Configure();
        engine::Config::Set("net.caFile", other.CertFile());
    }
};

TEST_F(UntrustedCloudConfigTest, UntrustedServerIsNotRead) {
    body = R"({"vivo":true})";
    Serve();
    Fetch(2);
    EXPECT_FALSE(PlatformMessage::mNetSwitch);
    EXPECT_TRUE(log.Contains("请求错误: "));
}

} // namespace
