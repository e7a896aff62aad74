#pragma once
// A headless world for the economy: the real settings store in a temp folder, the advertising
// facade on its desktop adapter (a rewarded video counts as watched at once), the balances'
// class-level state reset before and after, and helpers to build the coin bar and the stamina
// panel from their templates under a canvas.
#include "support/ClassState.h"
#include "ads/AdsTestWorld.h"
#include "economy/CurrencyMgr.h"
#include "ui/hud/HUDWnd.h"
#include "ui/windows/CurrencyWnd.h"

#include "engine/content/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/storage/Settings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <filesystem>
#include <string>

namespace economytest {

class EconomyWorld : public adstest::AdsWorld {
protected:
    void Configure() override {
        dir =
            std::filesystem::temp_directory_path() / ("nightchase-economy-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        ASSERT_EQ(engine::Settings::Open(StorePath()), engine::SettingsOpen::Opened);
        engine::Settings::DeleteAll();
        test::ResetClassState<CurrencyMgr>();
    }
    void TearDown() override {
        AdsWorld::TearDown();
        test::ResetClassState<CurrencyMgr>();
        engine::Settings::Close();
        std::filesystem::remove_all(dir);
    }

    std::string StorePath() const { return (dir / "settings.db").string(); }

    // Closes and reopens the store and forgets the balances in memory, as a restart would.
    void Restart() {
        engine::Settings::Close();
        test::ResetClassState<CurrencyMgr>();
        ASSERT_EQ(engine::Settings::Open(StorePath()), engine::SettingsOpen::Opened);
    }

    // A full-screen canvas to put windows under.
    engine::Transform* Canvas() {
        if (!canvas) {
            engine::GameObject* go = world->CreateGameObject("Canvas");
            auto* rt = go->AddComponent<engine::RectTransform>();
            rt->anchorMin = {0, 0};
            rt->anchorMax = {1, 1};
            rt->sizeOffset = {0, 0};
            go->AddComponent<engine::Canvas>();
            canvas = go->GetTransform();
        }
        return canvas.Get();
    }

    // An instance of a content template under the canvas.
    engine::GameObject* FromTemplate(const std::string& path) {
        auto prefab = engine::Resources::LoadPrefab(path);
        EXPECT_TRUE(prefab) << path;
        return prefab ? engine::Instantiate(*prefab, Canvas()) : nullptr;
    }

    // The coin bar, shown and past its first frame.
    CurrencyWnd* CoinBar() {
        engine::GameObject* go = FromTemplate("UI/Currency/CurrencyWnd");
        Frames(1);
        return go ? go->GetComponent<CurrencyWnd>() : nullptr;
    }

    // The dialog showing a title, or nullptr.
    HUDWnd* Dialog(const std::string& title) {
        for (HUDWnd* w : world->FindAllComponents<HUDWnd>())
            if (w->titleText && w->titleText->GetText() == title) return w;
        return nullptr;
    }

    std::filesystem::path dir;
    engine::Ref<engine::Transform> canvas;
};

} // namespace economytest
