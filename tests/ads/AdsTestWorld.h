#pragma once
// A headless world for advertising tests: settings cleared, content from the repository,
// the framework's class-level state reset before and after, a captured log, and frame
// stepping that lets real loopback requests finish.
#include "support/ClassState.h"
#include "ads/AdMgr.h"
#include "ads/AdButtonHooks.h"
#include "ads/AdParamScriptObject.h"
#include "ads/TTSliderWnd.h"
#include "ui/hud/HUDMgr.h"

#include "engine/content/Resources.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Clock.h"
#include "engine/core/Config.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/storage/Settings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace adstest {

class AdsWorld : public ::testing::Test {
protected:
    // Settings that must be in place before the world's systems start (net.*) go here.
    virtual void Configure() {}

    // Every piece of class-level state the advertising and dialog code keeps.
    static void ResetAll() {
        test::ResetClassState<Varn::AdFrame::AdMgr>();
        test::ResetClassState<HUDMgr>();
        LoopBannerBtn::hasLoop = false;
        TTSliderWnd::instance.Reset();
        engine::Settings::DeleteAll();
    }

    void SetUp() override {
        engine::Log::SetConsole(false);
        engine::Random::Seed(1234);
        engine::Config::Clear();
        engine::Config::Set("sim.deterministic", "1");
        engine::SceneManager::Reset();
        engine::Clock::UseSystem();
        engine::Resources::SetContentDir(std::string(GAME_SOURCE_DIR) + "/content");
        ResetAll();
        Configure();
        world = std::make_unique<engine::World>();
    }
    void TearDown() override {
        world.reset();
        ResetAll();
        engine::Config::Clear();
        engine::Clock::UseSystem();
        engine::Resources::SetContentDir(std::string(GAME_SOURCE_DIR) + "/content");
        engine::Log::SetConsole(true);
    }

    // Runs n frames of dt game seconds.
    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) world->RunFrame(dt);
    }
    // Runs frames (1 ms of real time apart) until done(): the answers come from real servers,
    // so this waits on real time. The minute only guards against a hang.
    bool FramesUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            world->RunFrame(1.0f / 60.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // A parameter asset with one set (defaults, then edited by the caller).
    static std::shared_ptr<Varn::AdFrame::AdParamScriptObject> OneSet(
        const std::function<void(Varn::AdFrame::AdParam&)>& edit) {
        auto asset = std::make_shared<Varn::AdFrame::AdParamScriptObject>();
        asset->adParams.assign(1, Varn::AdFrame::AdParam{});
        // Protection dates in the past, so nothing is held back unless a test asks.
        asset->adParams[0].AdLimitPara.limitTime = {2020, 1, 1, 0, 0, 0};
        asset->adParams[0].AdLimitPara.limitTime_treasure = {2020, 1, 1, 0, 0, 0};
        edit(asset->adParams[0]);
        return asset;
    }

    // A facade placed in the scene with an assigned asset, initialised through Instance().
    Varn::AdFrame::AdMgr* FacadeWith(std::shared_ptr<Varn::AdFrame::AdParamScriptObject> asset) {
        engine::GameObject* go = world->CreateGameObject("AdMgr");
        auto* mgr = go->AddComponent<Varn::AdFrame::AdMgr>();
        mgr->adParamSO = std::move(asset);
        return Varn::AdFrame::AdMgr::Instance();
    }

    std::unique_ptr<engine::World> world;
    engine::LogCapture log;
};

} // namespace adstest
