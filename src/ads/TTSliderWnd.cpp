/*
 * Instance tries the recorded window, then one found in the world, then a copy of the template.
 * Show fills the labels and activates the window, Start wires the confirm button, and ComfireBtn
 * stores the taken flag that SideBarButton reads when both key fields match.
 */
#include "ads/TTSliderWnd.h"
#include "ads/DouYinBtn.h"
#include "ads/TTSliderBtn.h"

#include "ads/AdMgr.h"

#include "engine/content/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/World.h"
#include "engine/storage/Settings.h"

// Filled by Instance; while it is empty, each call searches the world again.
engine::Ref<TTSliderWnd> TTSliderWnd::instance;
std::mutex TTSliderWnd::instanceLock;

TTSliderWnd* TTSliderWnd::Instance() {
    if (TTSliderWnd* recorded = instance.Get()) return recorded;
    std::lock_guard<std::mutex> lock(instanceLock);
    engine::World& world = engine::World::Current();
    TTSliderWnd* found = world.FindFirstComponent<TTSliderWnd>();
    if (!found) {
        auto prefab = engine::Resources::LoadPrefab(TEMPLATE_PATH);
        engine::GameObject* go = prefab ? engine::Instantiate(*prefab) : nullptr;
        found = go ? go->FindComponentBelow<TTSliderWnd>(true) : nullptr;
        // Covers both a template that did not load and a copy without the window component; the
        // log line is the same.
        if (!found) {
            engine::Log::Error(TEMPLATE_PATH);
            // A copy without the window component is useless, so it is destroyed rather than left
            // in the world.
            if (go) world.Destroy(go);
            return nullptr;
        }
    }
    instance = found;
    world.KeepAcrossSceneLoads(found->GetGameObject());
    return found;
}

void TTSliderWnd::Show() {
    const std::string name = Varn::AdFrame::AdMgr::Instance()->GetAppName();
    // An unassigned label is skipped and the window still opens.
    if (engine::Text* label = appName.Get()) label->SetText(name);
    if (engine::Text* label = appName1.Get()) label->SetText(name);
    GetGameObject()->SetActive(true);
}

void TTSliderWnd::Start() {
    if (engine::Text* label = confirmBtnText.Get()) label->SetText("进入侧边栏");
    if (engine::Button* button = confirmBtn.Get())
        button->onClick += engine::MakeDelegate<&TTSliderWnd::ComfireBtn>(this);
}

void TTSliderWnd::ComfireBtn() {
    // Without sideIn a click changes nothing: the flag stays as it was and the window remains
    // open.
    if (!sideIn) return;
    engine::Settings::SetInt(siderBarString, 1);
    GetGameObject()->SetActive(false);
    // The panel has its own reference, so it is hidden even if it does not sit under the window.
    if (engine::Transform* panel = guiderPanel.Get()) panel->GetGameObject()->SetActive(false);
}

void TTSliderWnd::NavigateToScene() {}

void TTSliderWnd::RequestPromotionActivity() {}

ENGINE_REFLECT(TTSliderWnd) {
    Field("guiderPanel", &TTSliderWnd::guiderPanel);
    Field("confirmBtn", &TTSliderWnd::confirmBtn);
    Field("confirmBtnText", &TTSliderWnd::confirmBtnText);
    Field("appName", &TTSliderWnd::appName);
    Field("appName1", &TTSliderWnd::appName1);
    Field("sideIn", &TTSliderWnd::sideIn);
    Field("siderBarString", &TTSliderWnd::siderBarString);
    Method("Show", &TTSliderWnd::Show);
    Method("ComfireBtn", &TTSliderWnd::ComfireBtn);
}

// The two button types register no members of their own; the shared ones are registered for
// SideBarButton.
ENGINE_REFLECT(DouYinBtn) {}
ENGINE_REFLECT(TTSliderBtn) {}
