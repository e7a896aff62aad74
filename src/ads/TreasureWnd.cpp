/*
 * Runs a tap-to-fill bar from creation to destruction. Open reuses an active window or
 * instantiates the template; Start then decides whether the treasure picture shows, measures the
 * bar and subscribes the button. From there OnTap and Update pull against each other through one
 * piece of shared state, the fill's own width, which is read back from its rectangle rather than
 * kept in a field. Enabling and disabling the window hold and release the level pause under one
 * key.
 */
#include "ads/TreasureWnd.h"

#include "ads/AdMgr.h"
#include "ui/hud/LevelPause.h"

#include "engine/content/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Reflect.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"

namespace {

engine::RectTransform* RectOf(engine::Component* c) { return c ? c->GetComponent<engine::RectTransform>() : nullptr; }

} // namespace

void TreasureWnd::Open() {
    engine::World& world = engine::World::Current();
    for (TreasureWnd* wnd : world.FindAllComponents<TreasureWnd>()) {
        // Destruction is deferred, so a window closed earlier in this frame can still be found;
        // reusing it would show one about to vanish.
        if (wnd->GetGameObject()->IsDestroying()) continue; // closed this frame
        wnd->GetGameObject()->SetActive(true);
        if (engine::GameObject* treasure = wnd->treasureGO.Get()) treasure->SetActive(true);
        return;
    }
    auto prefab = engine::Resources::LoadPrefab(TEMPLATE_PATH);
    engine::GameObject* go = prefab ? engine::Instantiate(*prefab) : nullptr;
    if (!go) {
        engine::Log::Info("没有宝箱");
        return;
    }
    world.KeepAcrossSceneLoads(go);
    // A template whose window is missing or starts inactive would be instantiated forever.
    if (!go->FindComponentBelow<TreasureWnd>() || !go->ActiveInTree()) {
        engine::Log::Error(std::string(TEMPLATE_PATH) + " 没有可用的 TreasureWnd");
        return;
    }
    // This second pass finds the window just made and activates its picture; the check above
    // ensures there is one to find, which ends the recursion.
    Open();
}

void TreasureWnd::Close() {
    engine::World* world = engine::World::TryCurrent();
    if (!world) return;
    // Closed windows are destroyed, not kept: the next Open makes a fresh one from the template.
    for (TreasureWnd* wnd : world->FindAllComponents<TreasureWnd>()) world->Destroy(wnd->GetGameObject());
}

void TreasureWnd::OnEnable() { LevelPause::Hold("TreasureWnd"); }

void TreasureWnd::OnDisable() { LevelPause::Release("TreasureWnd"); }

void TreasureWnd::Start() {
    if (!treasureGO.Get()) {
        if (engine::Transform* child = GetTransform()->Find("Treasure")) treasureGO = child->GetGameObject();
    }
    // Without a picture, Start returns before the button is subscribed, so taps do nothing.
    engine::GameObject* treasure = treasureGO.Get();
    if (!treasure) {
        engine::Log::Info("没有宝箱");
        return;
    }
    if (Varn::AdFrame::AdMgr::Instance()->CanShowTreasure()) {
        engine::Log::Info("宝箱显示成功");
        treasure->SetActive(true);
    } else {
        engine::Log::Info("宝箱显示失败");
        treasure->SetActive(false);
    }
    // A background 400 wide gives a full mark of 280; without a background, maxWidth keeps its
    // stored value.
    if (engine::RectTransform* background = RectOf(slider.Get())) maxWidth = 0.7f * background->sizeOffset.x;
    SetFillWidth(0.0f);
    if (engine::Button* button = open.Get()) button->onClick += engine::MakeDelegate<&TreasureWnd::OnTap>(this);
}

void TreasureWnd::Update() {
    const float width = FillWidth();
    // The last step can end just below zero (0.1 becomes -0.05), and the test above then stops the
    // drain.
    if (width > 0.0f) SetFillWidth(width - 0.15f);
}

void TreasureWnd::OnTap() {
    const float width = FillWidth();
    // The width is tested before the tap adds to it, so the tap that crosses maxWidth only fills
    // the bar and a later one requests the video. At 280, a tap at 270 adds 40 or more without
    // clamping.
    if (width < maxWidth) {
        SetFillWidth(width + static_cast<float>(engine::Random::Range(40, 60)));
        return;
    }
    engine::Log::Info("激励视频");
    Varn::AdFrame::AdMgr::Instance()->ShowReward([] {});
    SetFillWidth(0.0f);
    // Gone rather than left inactive: Open only finds active windows, so an inactive one
    // would stay among the kept objects for the rest of the run.
    engine::World::Current().Destroy(GetGameObject());
}

float TreasureWnd::FillWidth() const {
    const engine::RectTransform* fill = RectOf(hander.Get());
    return fill ? fill->sizeOffset.x : 0.0f;
}

void TreasureWnd::SetFillWidth(float width) {
    if (engine::RectTransform* fill = RectOf(hander.Get())) fill->sizeOffset.x = width;
}

ENGINE_REFLECT(TreasureWnd) {
    Field("slider", &TreasureWnd::slider);
    Field("hander", &TreasureWnd::hander);
    Field("open", &TreasureWnd::open);
    Field("maxWidth", &TreasureWnd::maxWidth);
    Field("treasureGO", &TreasureWnd::treasureGO);
    Method("OnTap", &TreasureWnd::OnTap);
}
