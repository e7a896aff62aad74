// The bridge and the vendor components against a real host on the pipe: what each request
// sends, where each reply goes, and the failure rules.
#include "PlatformTestWorld.h"

#include "platform/HONORSDKComponent.h"

#include <gtest/gtest.h>

namespace {

using namespace Varn;
using platformtest::PlatformWorld;

struct BridgeTest : PlatformWorld {
    std::vector<std::string> calls; // "<component>.<field>(<code>)"
    void SetUp() override {
        PlatformWorld::SetUp();
        BuildEntry();
        Step(); // channel 0 (the peer's default): the chain sends nothing
    }
    SDKCallback Record(const std::string& name) {
        return [this, name](int code) { calls.push_back(name + "(" + std::to_string(code) + ")"); };
    }
    // Sets every callback field of the wired components to a recorder.
    void RecordAll() {
        auto* hw = GameEntry::HUAWEISDK();
        hw->ADInitCallback = Record("HUAWEI.ADInit");
        hw->GameCenterCallback = Record("HUAWEI.GameCenter");
        hw->ADVideoCallback = Record("HUAWEI.ADVideo");
        hw->ADInsterVideoCallback = Record("HUAWEI.ADInsterVideo");
        hw->HWLoginCallback = Record("HUAWEI.Login");
        auto* vivo = GameEntry::VIVOSDK();
        vivo->ADInitCallback = Record("VIVO.ADInit");
        vivo->ADVideoCallback = Record("VIVO.ADVideo");
        auto* oppo = GameEntry::OPPOSDK();
        oppo->GameCenterCallback = Record("OPPO.GameCenter");
        oppo->ADInsterVideoCallback = Record("OPPO.ADInsterVideo");
        auto* oh = GameEntry::OhayooSDK();
        oh->ADVideoCallback = Record("Ohayoo.ADVideo");
        oh->HWLoginCallback = Record("Ohayoo.Login");
        oh->ADInsterVideoCallback = Record("Ohayoo.ADInsterVideo");
        auto* mi = GameEntry::XiaoMiSDK();
        mi->HWLoginCallback = Record("XiaoMi.Login");
        mi->ADInsterVideoCallback = Record("XiaoMi.ADInsterVideo");
    }
};

// Each reply goes by iMsgId / 100 to a vendor component (anything outside 1..5 to Huawei),
// which calls the field of its event with "iPararm1", or logs an event it does not handle.
TEST_F(BridgeTest, RepliesReachTheFieldOfTheirPlatformAndEvent) {
    struct Case {
        const char* message;
        const char* call;
        const char* error;
    };
    const Case cases[] = {
        {R"({"iMsgId":305,"iPararm1":1})", "HUAWEI.ADVideo(1)", nullptr},
        {R"({"iMsgId":201,"iPararm1":0})", "VIVO.ADInit(0)", nullptr},
        {R"({"iMsgId":102,"iPararm1":2})", "OPPO.GameCenter(2)", nullptr},
        {R"({"iMsgId":108,"iPararm1":1})", "OPPO.ADInsterVideo(1)", nullptr},
        {R"({"iMsgId":405,"iPararm1":1,"extra":{"a":[1]}})", "Ohayoo.ADVideo(1)", nullptr},
        {R"({"iMsgId":407,"iPararm1":-5})", "Ohayoo.Login(-5)", nullptr},
        {R"({"iMsgId":507,"iPararm1":1})", "XiaoMi.Login(1)", nullptr},
        {R"({"iMsgId":607,"iPararm1":1})", "HUAWEI.Login(1)", nullptr}, // Honor goes to Huawei
        {R"({"iMsgId":908,"iPararm1":1})", "HUAWEI.ADInsterVideo(1)", nullptr},
        {R"({"iMsgId":42,"iPararm1":1})", nullptr, "PlatformMessage.PLATFORM_HUAWEI No EventId:42"},
        {R"({"iMsgId":-2,"iPararm1":1})", nullptr, "PlatformMessage.PLATFORM_HUAWEI No EventId:-2"},
        {R"({"iMsgId":306,"iPararm1":1})", nullptr, "PlatformMessage.PLATFORM_HUAWEI No EventId:6"},
        {R"({"iMsgId":207,"iPararm1":1})", nullptr, "PlatformMessage.PLATFORM_VIVO No EventId:7"},
        {R"({"iMsgId":107,"iPararm1":1})", nullptr, "PlatformMessage.PLATFORM_OPPO No EventId:7"},
        {R"({"iMsgId":508,"iPararm1":1})", nullptr, "PlatformMessage.PLATFORM_XiaoMi No EventId:8"},
        {R"({"iMsgId":408,"iPararm1":1})", nullptr, "PlatformMessage.PLATFORM_Ohayoo No EventId:8"},
        // Dropped: no integer iMsgId, no integer iPararm1 on a handled event, not an object.
        {R"({"iMsgId":"305","iPararm1":1})", nullptr, nullptr},
        {R"({"iMsgId":305.0,"iPararm1":1})", nullptr, nullptr},
        {R"({"iMsgId":4294967601,"iPararm1":1})", nullptr, nullptr},
        {R"({"iPararm1":1})", nullptr, nullptr},
        {R"({"iMsgId":305})", nullptr, nullptr},
        {R"({"iMsgId":305,"iPararm1":"1"})", nullptr, nullptr},
        {R"({"iMsgId":305,"iPararm1":1)", nullptr, nullptr},
        {R"([305,1])", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        RecordAll();
        calls.clear();
        log.Clear();
        HostSays(c.message);
        Step();
        if (c.call)
            EXPECT_EQ(calls, std::vector<std::string>{c.call}) << c.message;
        else
            EXPECT_TRUE(calls.empty()) << c.message;
        if (c.error)
            EXPECT_EQ(log.Count(c.error), 1) << c.message;
        else
            EXPECT_FALSE(log.Contains("No EventId:")) << c.message;
    }
}

// A reply for an event whose field is empty does nothing; later the direct entry point and a
// filled field behave the same.
TEST_F(BridgeTest, EmptyFieldIgnoresItsReply) {
    HostSays(R"({"iMsgId":307,"iPararm1":1})");
    Step();
    EXPECT_FALSE(log.Contains("No EventId"));
    GameEntry::HUAWEISDK()->HUAWEILoginCallback(1); // no field: nothing
    GameEntry::HUAWEISDK()->HWLoginCallback = Record("login");
    GameEntry::HUAWEISDK()->HUAWEILoginCallback(3);
    EXPECT_EQ(calls, std::vector<std::string>{"login(3)"});
}

// What each request sends (id and string, null included) and what it logs.
TEST_F(BridgeTest, RequestsSendTheirIdAndString) {
    engine::GameObject* honorGo = world->CreateGameObject("HONORSDK");
    auto* honor = honorGo->AddComponent<HONORSDKComponent>();
    struct Case {
        std::function<void()> call;
        int id;
        std::optional<std::string> str;
        const char* log;
    };
    auto none = [](int) {};
    const Case cases[] = {
        {[&] { GameEntry::HUAWEISDK()->HUAWEIADVideoPlay("x", none); }, 305, "x", "HUAWEI video play  =>x"},
        {[&] { GameEntry::HUAWEISDK()->HUAWEIADInsterVideoPlay("i", none); }, 308, "i",
         "HUAWEI inster video play  =>i"},
        {[&] { GameEntry::HUAWEISDK()->HUAWEILogin(std::nullopt, none); }, 307, std::nullopt, "HUAWEI Login =>"},
        {[&] { GameEntry::HUAWEISDK()->HUAWEICommon(6, ""); }, 306, "", "HUAWEI HUAWEICommon =>6"},
        {[&] { GameEntry::OPPOSDK()->OPPOCommon(12, ""); }, 112, "", "OPPO OPPOCommon =>12"},
        {[&] { GameEntry::OPPOSDK()->OPPOADInit(std::nullopt, none); }, 101, std::nullopt, "OPPO AD init =>"},
        {[&] { GameEntry::VIVOSDK()->VIVOGameCenterInit(std::nullopt, none); }, 202, std::nullopt,
         "VIVO GameCenter Init =>"},
        {[&] { GameEntry::OhayooSDK()->OhayooCommon(6); }, 406, std::nullopt, "Ohayoo OhayooCommon =>6"},
        {[&] { GameEntry::OhayooSDK()->OhayooADVideoPlay("r", none); }, 405, "r", "Ohayoo video play  =>r"},
        {[&] { GameEntry::XiaoMiSDK()->XiaoMiLogin(std::nullopt, none); }, 507, std::nullopt, "XiaoMi Login =>"},
        {[&] { honor->HONORILogin(std::nullopt, none); }, 607, std::nullopt, "HONOR Login =>"},
        {[&] { honor->HONORADInsterVideoPlay("h", none); }, 608, "h", "HONOR inster video play  =>h"},
        {[&] { honor->HONORCommon(3); }, 603, std::nullopt, "HONOR HONORCommon =>3"},
    };
    size_t sent = peer->Requests().size();
    for (const Case& c : cases) {
        log.Clear();
        c.call();
        ASSERT_TRUE(peer->WaitForRequests(sent + 1, 5)) << c.id;
        const auto got = peer->Requests()[sent++];
        EXPECT_EQ(got.id, c.id);
        EXPECT_EQ(got.str, c.str) << c.id;
        EXPECT_TRUE(log.Contains(c.log)) << c.log;
        EXPECT_TRUE(log.Contains("SendVesperMessageToPlatform in vesper:" + std::to_string(c.id)));
    }
}

// Only the latest request's callback gets the reply; it stays and a second reply calls it again.
TEST_F(BridgeTest, LatestCallbackGetsTheReplyAndKeepsIt) {
    peer->SetReplies(1, {std::nullopt});
    GameEntry::VIVOSDK()->VIVOADInit(std::nullopt, Record("a"));
    GameEntry::VIVOSDK()->VIVOADInit(std::nullopt, Record("b"));
    HostSays(R"({"iMsgId":201,"iPararm1":1})");
    Step();
    EXPECT_EQ(calls, std::vector<std::string>{"b(1)"});
    HostSays(R"({"iMsgId":201,"iPararm1":0})");
    Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"b(1)", "b(0)"}));
}

// Everything received between two passes is handled in the next pass, in arrival order; no
// callback runs inside the request that caused it.
TEST_F(BridgeTest, MessagesBetweenPassesAreHandledTogetherInOrder) {
    RecordAll();
    GameEntry::HUAWEISDK()->HUAWEIADVideoPlay("v", Record("video"));
    test::SettleHost(*pipe, *peer); // the peer's answer is in before the two below
    EXPECT_TRUE(calls.empty()) << "the peer answered at once, but not inside the request";
    HostSays(R"({"iMsgId":201,"iPararm1":7})");
    HostSays(R"({"iMsgId":302,"iPararm1":8})");
    Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"video(1)", "VIVO.ADInit(7)", "HUAWEI.GameCenter(8)"}));
}

// Without a host: requests go nowhere without a line, the channel information is "", and a
// second Init keeps the receiver object.
TEST_F(BridgeTest, NoHostDropsRequestsAndReportsNoChannel) {
    engine::Host::SetCurrent(nullptr);
    CommonSDKComponent* bridge = GameEntry::CommonSDK();
    engine::GameObject* receiver = bridge->m_PlatformObject.Get();
    ASSERT_NE(receiver, nullptr);
    EXPECT_TRUE(receiver->Hidden());
    bridge->Init();
    EXPECT_EQ(bridge->m_PlatformObject.Get(), receiver);
    EXPECT_EQ(world->FindAllComponents<CommonSDKHelper>().size(), 1u);
    log.Clear();
    GameEntry::HUAWEISDK()->HUAWEIADVideoPlay("x", Record("v"));
    EXPECT_FALSE(log.Contains("SendVesperMessageToPlatform"));
    EXPECT_EQ(bridge->GetPlatformInfo(), "");
    EXPECT_TRUE(log.Contains("不存在安卓对象"));
    EXPECT_TRUE(GameEntry::HUAWEISDK()->ADVideoCallback) << "the callback stays stored";
}

// A missing child leaves its registry entry empty; the others are still found, and requests of
// a component whose bridge is missing are dropped.
TEST_F(PlatformWorld, MissingChildLeavesOnlyItsEntryEmpty) {
    engine::GameObject* root = world->CreateUnattached("GameEntry", nullptr);
    root->AddComponent<GameEntry>();
    world->CreateUnattached("VIVOSDK", root)->AddComponent<VIVOSDKComponent>();
    world->CreateUnattached("SceneMgr", root)->AddComponent<SceneComponent>();
    world->Attach(root, nullptr);
    EXPECT_EQ(GameEntry::CommonSDK(), nullptr);
    EXPECT_EQ(GameEntry::UI(), nullptr);
    EXPECT_NE(GameEntry::VIVOSDK(), nullptr);
    EXPECT_NE(GameEntry::Scene(), nullptr);
    EXPECT_TRUE(log.Contains("GameEntry: no child 'CommonSDK'"));
    GameEntry::VIVOSDK()->VIVOCommon(3, "b");
    Step(2);
    EXPECT_TRUE(peer->Requests().empty());
}

} // namespace

namespace {

// With the host gone the request is not sent, and the log says it was dropped rather than sent.
TEST_F(BridgeTest, WithTheHostGoneTheLogSaysTheRequestWasDropped) {
    peer->CloseConnection();
    for (int i = 0; i < 5000 && pipe->Connected(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_FALSE(pipe->Connected());
    log.Clear();
    EXPECT_FALSE(GameEntry::CommonSDK()->SendVesperMessageToPlatform(205, std::string("vivo_reward")));
    EXPECT_TRUE(log.Contains("SendVesperMessageToPlatform in vesper:205 dropped: the host is gone"));
    EXPECT_EQ(log.Count("SendVesperMessageToPlatform in vesper:205"), 1) << "no line saying it was sent";
}

} // namespace
