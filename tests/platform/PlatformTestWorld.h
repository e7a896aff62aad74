#pragma once
// A headless world with the real bridge talking to a real host: the pipe host connected to a
// socket peer in this process (tools/host/PipePeer.h) that answers as a host application.
// Frames are stepped only once every line in flight has been answered and read.
#include "support/ClassState.h"
#include "ads/AdsTestWorld.h"
#include "support/EntryTree.h"
#include "support/HostPeer.h"
#include "support/TestWorld.h"

#include "platform/CommonSDKComponent.h"
#include "platform/Consent.h"
#include "platform/GameEntry.h"
#include "platform/HUAWEISDKComponent.h"
#include "platform/OPPOSDKComponent.h"
#include "platform/OhayooSDKComponent.h"
#include "platform/PlatformMessage.h"
#include "platform/SceneComponent.h"
#include "platform/UIComponent.h"
#include "platform/VIVOSDKComponent.h"
#include "platform/XiaoMiSDKComponent.h"
#include "ui/hud/Toast.h"

#include "engine/host/Host.h"
#include "engine/host/HostQueue.h"

namespace platformtest {

class PlatformWorld : public adstest::AdsWorld {
protected:
    std::unique_ptr<hosttool::PipePeer> peer;
    std::shared_ptr<engine::PipeHost> pipe;

    void SetUp() override {
        AdsWorld::SetUp();
        // A player who agreed before (the start panel's flag; a test of a first start deletes
        // it): requests go to the host at once.
        engine::Settings::SetInt(Varn::Consent::START_PANEL_KEY, 1);
        test::ResetClassState<Varn::PlatformMessage>();
        test::ResetClassState<Varn::GameEntry>();
        engine::HostQueue::Clear();
        const std::string dir =
            test::TempDir(std::string("platform-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        peer = std::make_unique<hosttool::PipePeer>(dir + "/host.sock");
        ASSERT_TRUE(peer->Listening());
        auto opened = engine::PipeHost::Connect(peer->Path(), 2.0f);
        ASSERT_TRUE(opened.Ok()) << opened.Error();
        pipe = *opened;
        engine::Host::SetCurrent(pipe);
        ASSERT_TRUE(peer->WaitForConnection(5));
    }
    void TearDown() override {
        AdsWorld::TearDown();
        engine::Host::SetCurrent(nullptr);
        pipe.reset();
        peer.reset();
        engine::HostQueue::Clear();
        test::ResetClassState<Varn::PlatformMessage>();
        test::ResetClassState<Varn::GameEntry>();
    }

    // n frames of dt, each after the host's answers so far have arrived.
    void Step(int n = 1, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) {
            test::SettleHost(*pipe, *peer);
            world->RunFrame(dt);
        }
        test::SettleHost(*pipe, *peer);
    }
    // Steps until the scene of build index is active (at most maxSeconds of game time).
    bool RunUntilScene(int index, float maxSeconds = 15.0f) {
        for (float t = 0; t < maxSeconds; t += 1.0f / 60.0f) {
            if (engine::SceneManager::ActiveSceneIndex() == index) return true;
            Step();
        }
        return engine::SceneManager::ActiveSceneIndex() == index;
    }
    // The entry object with its eight named children, built in code.
    engine::GameObject* BuildEntry() { return test::BuildEntryTree(*world); }
    // A host message as the host sends it (one line on the pipe).
    void HostSays(const std::string& json) {
        peer->Send(engine::hostproto::DeliverLine("VesperGameObject4Platform", "OnMessageFromPlatform2Vesper", json));
    }
    // Texts of the toasts on screen.
    std::vector<std::string> Toasts() const {
        std::vector<std::string> out;
        for (Toast* t : world->FindAllComponents<Toast>())
            if (engine::Text* label = t->toastText.Get()) out.push_back(label->GetText());
        return out;
    }
};

} // namespace platformtest
