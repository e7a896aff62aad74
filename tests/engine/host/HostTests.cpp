// The host seen from the engine: delivery to the main thread, the pipe protocol against a
// real socket peer, and the substitute host's replies and stand-in screens.
#include "support/TestWorld.h"

#include "support/ErrorText.h"
#include "support/HostPeer.h"

#include "engine/core/Config.h"
#include "engine/core/Reflect.h"
#include "engine/host/Host.h"
#include "engine/host/HostQueue.h"
#include "engine/host/PipeHost.h"
#include "engine/host/SubstituteHost.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Records what reaches it, and when (frame, and whether Update had run in that frame yet).
class HostInbox : public engine::Component {
    ENGINE_TYPE(HostInbox, ::engine::Component)
public:
    std::vector<std::string> got;
    std::vector<bool> beforeUpdate;
    bool updatedThisFrame = false;
    void Take(std::string s) {
        got.push_back(std::move(s));
        beforeUpdate.push_back(!updatedThisFrame);
    }
    void Update() override { updatedThisFrame = true; }
    void LateUpdate() override { updatedThisFrame = false; }
};

} // namespace

ENGINE_REFLECT(HostInbox) { Method("OnMessageFromPlatform2Vesper", &HostInbox::Take); }

namespace {

struct HostTest : ::testing::Test, test::TestWorld {
    HostInbox* inbox = nullptr;
    HostTest() {
        engine::HostQueue::Clear();
        engine::GameObject* go = world->CreateGameObject("VesperGameObject4Platform");
        inbox = go->AddComponent<HostInbox>();
    }
    ~HostTest() override {
        engine::Host::SetCurrent(nullptr);
        engine::HostQueue::Clear();
        engine::Config::Clear();
    }
    std::string SocketPath(const std::string& name) { return test::TempDir("host-" + name) + "/host.sock"; }
    static void Settle(const engine::PipeHost& game, const hosttool::PipePeer& peer) { test::SettleHost(game, peer); }
};

// A message from another thread arrives on the main thread in the next frame, before that
// frame's updates; many messages keep their order; an unknown receiver is logged and dropped.
TEST_F(HostTest, MessagesFromAnyThreadArriveInOrderBeforeTheNextUpdates) {
    std::thread t([] {
        for (int i = 0; i < 500; ++i)
            engine::Host::Deliver("VesperGameObject4Platform", "OnMessageFromPlatform2Vesper", std::to_string(i));
        engine::Host::Deliver("Nobody", "OnMessageFromPlatform2Vesper", "x");
        engine::Host::Deliver("VesperGameObject4Platform", "NoSuchOperation", "x");
    });
    t.join();
    EXPECT_TRUE(inbox->got.empty()) << "never inside the sender's call";
    Frames(1);
    ASSERT_EQ(inbox->got.size(), 500u);
    for (int i = 0; i < 500; ++i) {
        EXPECT_EQ(inbox->got[i], std::to_string(i));
        EXPECT_TRUE(inbox->beforeUpdate[i]);
    }
    EXPECT_TRUE(log.Contains("no active object 'Nobody'"));
    EXPECT_TRUE(log.Contains("operation 'NoSuchOperation'"));
}

TEST_F(HostTest, PipeWithNothingListeningFailsWithAClearError) {
    auto none = engine::PipeHost::Connect(SocketPath("none"), 1);
    ASSERT_TRUE(none.HasError());
    EXPECT_NE(none.Error().find("no host listens on"), std::string::npos) << none.Error();
    engine::Config::Set("host.kind", "pipe");
    engine::Config::Set("host.socket", "");
    EXPECT_NE(test::ErrorText(engine::Host::OpenFromSettings()).find("host.socket"), std::string::npos);
    engine::Config::Set("host.kind", "carrier-pigeon");
    EXPECT_NE(test::ErrorText(engine::Host::OpenFromSettings()).find("unknown kind"), std::string::npos);
}

// The game's lines are exactly the protocol's; getInfo returns the host's text.
TEST_F(HostTest, PipeSpeaksTheProtocol) {
    hosttool::PipePeer peer(SocketPath("proto"));
    ASSERT_TRUE(peer.Listening());
    std::vector<std::string> lines;
    std::mutex m;
    peer.OnLine([&](const std::string& l) { lines.push_back(l); });
    peer.SetInfo(R"({"mServertype":"public_server","mChannel":2})");
    auto connected = engine::PipeHost::Connect(peer.Path(), 2);
    ASSERT_TRUE(connected.Ok()) << connected.Error();
    auto opened = *connected;
    opened->SendRequest(305, "test_reward");
    opened->SendRequest(406, std::nullopt);
    EXPECT_EQ(opened->GetInfo(), R"({"mServertype":"public_server","mChannel":2})");
    ASSERT_TRUE(peer.WaitForRequests(2, 5));
    std::lock_guard lock(m);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], R"({"call":"SendVesperMessageToPlatform","id":305,"str":"test_reward"})");
    EXPECT_EQ(lines[1], R"({"call":"SendVesperMessageToPlatform","id":406,"str":null})");
    EXPECT_EQ(lines[2], R"({"call":"getInfo","seq":1})");
}

TEST_F(HostTest, PipeGetInfoWithoutAnswerGivesEmptyAfterTheTimeOut) {
    hosttool::PipePeer peer(SocketPath("silent"));
    peer.SetInfo(std::nullopt);
    auto connected = engine::PipeHost::Connect(peer.Path(), 0.2f);
    ASSERT_TRUE(connected.Ok()) << connected.Error();
    auto opened = *connected;
    EXPECT_EQ(opened->GetInfo(), "");
    EXPECT_TRUE(log.Contains("no answer to getInfo within"));
}

// Lines that are not protocol lines are logged and dropped; the good ones around them still
// arrive. The host closing the connection is logged and later requests go nowhere.
TEST_F(HostTest, PipeDropsMalformedLinesAndSurvivesTheHostLeaving) {
    hosttool::PipePeer peer(SocketPath("bad"));
    auto connected = engine::PipeHost::Connect(peer.Path(), 1);
    ASSERT_TRUE(connected.Ok()) << connected.Error();
    auto opened = *connected;
    engine::Host::SetCurrent(opened);
    ASSERT_TRUE(peer.WaitForConnection(5));
    const char* bad[] = {
        "not json",
        "[1,2]",
        R"({"deliver":"VesperGameObject4Platform","method":"OnMessageFromPlatform2Vesper"})", // no arg
        R"({"deliver":5,"method":"m","arg":"a"})",
        R"({"return":7,"seq":1})",
        R"({"return":"x"})",
        R"({"hello":"there"})",
    };
    peer.Send(engine::hostproto::DeliverLine("VesperGameObject4Platform", "OnMessageFromPlatform2Vesper", "first"));
    for (const char* b : bad) peer.Send(b);
    peer.Send(engine::hostproto::DeliverLine("VesperGameObject4Platform", "OnMessageFromPlatform2Vesper", "last"));
    Settle(*opened, peer);
    Frames(1);
    EXPECT_EQ(inbox->got, (std::vector<std::string>{"first", "last"}));
    EXPECT_EQ(log.Count("pipe host: dropped a line"), 7);

    peer.CloseConnection();
    for (int i = 0; i < 2000 && opened->Connected(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Frames(1);
    EXPECT_TRUE(log.Contains("the host closed the connection; going on without a host"));
    opened->SendRequest(101, std::nullopt); // dropped, no crash, no signal
    EXPECT_EQ(opened->GetInfo(), "");
}

// The substitute answers as the table says, after its delay; settings change single events.
TEST_F(HostTest, SubstituteAnswersPerEventAfterItsDelay) {
    engine::SubstituteHost::Settings s;
    s.channel = 3;
    s.replyDelay = 0.5f;
    s.replies[7] = 0;            // a failed login
    s.replies[1] = std::nullopt; // advertising initialisation never answered
    engine::SubstituteHost host(s);
    struct Case {
        int id;
        const char* reply;
    };
    const Case cases[] = {
        {301, nullptr}, // overridden: none
        {302, R"({"iMsgId":302,"iPararm1":1})"},
        {303, nullptr}, // banner: no reply
        {306, nullptr}, // splash: a screen, no reply
        {307, R"({"iMsgId":307,"iPararm1":0})"},
        {308, R"({"iMsgId":308,"iPararm1":1})"},
        {-2, nullptr},  // privacy policy
        {112, nullptr}, // more games
    };
    for (const Case& c : cases) host.SendRequest(c.id, "p");
    auto pump = [&] {
        host.Poll();
        engine::HostQueue::DeliverPending();
    };
    world->RunFrame(0.25f);
    pump();
    EXPECT_TRUE(inbox->got.empty()) << "nothing before the delay";
    world->RunFrame(0.3f);
    pump();
    std::vector<std::string> expected;
    for (const Case& c : cases)
        if (c.reply) expected.push_back(c.reply);
    EXPECT_EQ(inbox->got, expected);
    EXPECT_EQ(host.GetInfo(), R"({"mServertype":"public_server","mChannel":3,"mCompany":"","mQQ":""})");
}

TEST_F(HostTest, SubstituteSettingsComeFromTheConfiguration) {
    engine::Config::Set("host.channel", "2");
    engine::Config::Set("host.reply.5", "2");
    engine::Config::Set("host.reply.8", "none");
    engine::Config::Set("host.reply.2", "soon");
    auto s = engine::SubstituteHost::SettingsFromConfig();
    engine::SubstituteHost host(s);
    EXPECT_EQ(s.channel, 2);
    EXPECT_EQ(host.ReplyFor(5), 2);
    EXPECT_EQ(host.ReplyFor(8), std::nullopt);
    EXPECT_EQ(host.ReplyFor(2), 1) << "an unreadable setting keeps the table's reply";
    EXPECT_TRUE(log.Contains("host.reply.2=soon"));
}

// A rewarded video shows its stand-in screen with the placement id; skip answers 0 at once and
// closes it; a screen left alone answers the configured code when its countdown ends.
TEST_F(HostTest, SubstituteVideoScreenAnswersBySkipCloseOrCountdown) {
    engine::SubstituteHost::Settings s;
    s.channel = 2;
    s.replyDelay = 2.0f;
    auto host = std::make_shared<engine::SubstituteHost>(s);
    engine::Host::SetCurrent(host);
    host->SendRequest(205, "vivo_reward");
    Frames(1);
    ASSERT_EQ(host->OpenScreens(), 1u);
    engine::GameObject* screen = world->Find("HostScreens/Screen0");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(world->Find("HostScreens/Screen0/Placement")->GetComponent<engine::Text>()->text, "广告位: vivo_reward");
    EXPECT_EQ(world->Find("HostScreens/Screen0/Countdown")->GetComponent<engine::Text>()->text, "2 秒");
    ASSERT_TRUE(world->Find("HostScreens/Screen0/Skip")->GetComponent<engine::Button>()->Click());
    Frames(2);
    EXPECT_EQ(inbox->got, (std::vector<std::string>{R"({"iMsgId":205,"iPararm1":0})"}));
    EXPECT_EQ(host->OpenScreens(), 0u);

    host->SendRequest(205, "vivo_reward");
    Frames(1);
    ASSERT_NE(world->Find("HostScreens/Screen0/Close"), nullptr);
    world->Find("HostScreens/Screen0/Close")->GetComponent<engine::Button>()->Click();
    host->SendRequest(208, "insert");
    Frames(2);
    EXPECT_EQ(inbox->got.back(), R"({"iMsgId":205,"iPararm1":1})");
    EXPECT_EQ(host->OpenScreens(), 1u);
    Frames(130); // > 2 s at 1/60 s
    EXPECT_EQ(inbox->got.back(), R"({"iMsgId":208,"iPararm1":1})");
    EXPECT_EQ(host->OpenScreens(), 0u);

    host->SendRequest(203, "banner_id");
    Frames(1);
    engine::GameObject* strip = world->Find("HostScreens/Banner");
    ASSERT_NE(strip, nullptr);
    EXPECT_NE(strip->FindComponentBelow<engine::Text>()->text.find("banner_id"), std::string::npos);
}

} // namespace

namespace {

// A host that accepts the game's connection and then never reads a byte.
struct DeafHost {
    std::string path;
    int listenFd = -1, fd = -1;
    explicit DeafHost(std::string p) : path(std::move(p)) {
        listenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
        if (::bind(listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listenFd, 1) != 0) {
            ::close(listenFd);
            listenFd = -1;
        }
    }
    void Accept() { fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC); }
    ~DeafHost() {
        if (fd >= 0) ::close(fd);
        if (listenFd >= 0) ::close(listenFd);
        ::unlink(path.c_str());
    }
};

} // namespace

// A host that stops reading never stops the game: far more requests than the socket holds are
// taken at once; past the queue's bound the oldest are dropped and counted, said once.
TEST_F(HostTest, PipeWritesNeverWaitForAHostThatStopsReading) {
    DeafHost deaf(SocketPath("deaf"));
    ASSERT_GE(deaf.listenFd, 0);
    engine::PipeLimits limits;
    limits.sendQueueLines = 64;
    auto connected = engine::PipeHost::Connect(deaf.path, 1, 0, limits);
    ASSERT_TRUE(connected.Ok()) << connected.Error();
    auto opened = *connected;
    deaf.Accept();
    const std::string text(200, 'r');
    constexpr int kRequests = 40000; // about 9 MB, far past what the socket buffers hold
    for (int i = 0; i < kRequests; ++i) opened->SendRequest(205, text);
    EXPECT_GT(opened->LinesDropped(), 0u);
    EXPECT_EQ(opened->LinesWritten() + opened->LinesDropped(), static_cast<uint64_t>(kRequests));
    EXPECT_EQ(log.Count("pipe host: the host is not reading"), 1);
    EXPECT_TRUE(log.Contains("host.sendQueueLines"));
}

// A line longer than the bound is dropped with one log line and nothing of it kept; the lines
// around it arrive. A line of exactly the bound is read.
TEST_F(HostTest, PipeDropsOverlongLinesAndReadsTheRest) {
    hosttool::PipePeer peer(SocketPath("long"));
    const std::string exact =
        engine::hostproto::DeliverLine("VesperGameObject4Platform", "OnMessageFromPlatform2Vesper", "exact");
    engine::PipeLimits limits;
    limits.maxLineBytes = exact.size();
    auto connected = engine::PipeHost::Connect(peer.Path(), 1, 0, limits);
    ASSERT_TRUE(connected.Ok()) << connected.Error();
    auto opened = *connected;
    ASSERT_TRUE(peer.WaitForConnection(5));
    const std::string tooLong =
        engine::hostproto::DeliverLine("VesperGameObject4Platform", "OnMessageFromPlatform2Vesper", "exact!");
    peer.Send(exact);
    peer.Send(tooLong);
    peer.Send(std::string(3 << 20, 'x')); // 3 MiB without a line break until its end
    peer.Send(exact);
    Settle(*opened, peer);
    Frames(1);
    EXPECT_EQ(inbox->got, (std::vector<std::string>{"exact", "exact"}));
    EXPECT_EQ(opened->LongLinesDropped(), 2u);
    EXPECT_EQ(log.Count("pipe host: dropped a line longer than " + std::to_string(exact.size()) +
                        " bytes (host.maxLineBytes)"),
              2);
    EXPECT_EQ(log.Count("pipe host: dropped a line ("), 0) << "an overlong line is not parsed";
}

// A direct receiver gets the host's text as it came, in order with the rest, without the scene
// lookup; removed, the messages take the reflected path again.
TEST_F(HostTest, DirectReceiversGetTheTextAsItCame) {
    std::vector<std::string> direct;
    engine::Host::SetReceiver("Direct", "Take", [&](std::string_view text) { direct.emplace_back(text); });
    engine::Host::Deliver("Direct", "Take", R"({"iMsgId":305,"iPararm1":1})");
    engine::Host::Deliver("VesperGameObject4Platform", "OnMessageFromPlatform2Vesper", "reflected");
    engine::Host::Deliver("Direct", "Take", "second");
    Frames(1);
    EXPECT_EQ(direct, (std::vector<std::string>{R"({"iMsgId":305,"iPararm1":1})", "second"}));
    EXPECT_EQ(inbox->got, std::vector<std::string>{"reflected"});
    engine::Host::SetReceiver("Direct", "Take", nullptr);
    engine::Host::Deliver("Direct", "Take", "third");
    Frames(1);
    EXPECT_EQ(direct.size(), 2u);
    EXPECT_TRUE(log.Contains("no active object 'Direct'"));
}
