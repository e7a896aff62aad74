/*
 * Shows the privacy window, either to ask for consent or for reading again, and records the
 * player's agreement. Instance finds the window in the world or creates it from its prefab, then
 * keeps it across scene loads. Awake takes the texts from the parameter asset and fits the layout
 * to the screen; Start connects the buttons and fills in the text. OnAgree stores the consent,
 * announces it, enters the menu and hides the window.
 */
#include "startup/PrivacyWnd.h"

#include "startup/StartScreens.h"

#include "platform/Consent.h"

#include "ads/AdParamScriptObject.h"
#include "foundation/ScenarioEnum.h"
#include "foundation/ScenarioMgr.h"

#include "engine/content/Resources.h"
#include "engine/core/Delegate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/storage/Settings.h"

namespace Varn::AdFrame {

engine::Ref<PrivacyWnd> PrivacyWnd::instance;
// Held while Instance searches for or creates the window; the first check of the cached reference
// runs without it.
std::mutex PrivacyWnd::instanceLock;

namespace {

void SetShown(engine::Component* c, bool show) {
    if (c) c->GetGameObject()->SetActive(show);
}

} // namespace

PrivacyWnd* PrivacyWnd::Instance() {
    if (PrivacyWnd* w = instance.Get()) return w;
    std::lock_guard<std::mutex> lock(instanceLock);
    engine::World& world = engine::World::Current();
    // A window already in the world is preferred, so the prefab is instantiated only when the
    // search finds none.
    PrivacyWnd* found = world.FindFirstComponent<PrivacyWnd>(true);
    if (!found) {
        auto prefab = engine::Resources::LoadPrefab(RESOURCE_PATH);
        engine::GameObject* go = prefab ? engine::Instantiate(*prefab) : nullptr;
        found = go ? go->GetComponent<PrivacyWnd>() : nullptr;
        if (!found) {
            // The error text is just the resource path. Callers must be ready for null, as
            // Advise::LoadScene is.
            engine::Log::Error(RESOURCE_PATH);
            return nullptr;
        }
    }
    instance = found;
    // The window has to outlive the scene it was found in, since OnAgree itself switches scenes
    // before it calls Hide.
    world.KeepAcrossSceneLoads(found->GetGameObject());
    return found;
}

void PrivacyWnd::Awake() {
    // An asset assigned in the scene is kept; loading is only the fallback.
    if (!startAllData) startAllData = StartScreens::LoadParamAsset();
    const StartAllData* data = StartScreens::CurrentStartData(startAllData.get());
    // Leaves the texts at their current values and also skips the layout steps below,
    // AdjustPanelSize included.
    if (!data) return;
    YSCompany = data->YSCompany;
    usingTextArea = data->usingTextArea;
    YSCompanyTextArea = data->YSCompanyTextArea;
    if (engine::Transform* panel = StartAllPanel.Get())
        panelRect = panel->GetGameObject()->GetComponent<engine::RectTransform>();
    // Climbs from this object towards the root and stops at the first CanvasScaler. One assigned
    // in the scene ends the loop at once.
    for (engine::Transform* t = GetTransform(); t && !canvasScaler.Get(); t = t->Parent())
        canvasScaler = t->GetGameObject()->GetComponent<engine::CanvasScaler>();
    AdjustPanelSize();
}

void PrivacyWnd::Start() {
    // Without a panel, no button is connected and the text stays as it is.
    if (!StartAllPanel.Get()) return;
    if (engine::Button* b = ysok.Get()) b->onClick += engine::MakeDelegate<&PrivacyWnd::OnAgree>(this);
    if (engine::Button* b = ysknow.Get()) b->onClick += engine::MakeDelegate<&PrivacyWnd::Hide>(this);
    // Either the complete text from the asset replaces the label, or the label's own text is kept
    // and the company name is put into it.
    if (engine::Text* text = ysText.Get())
        text->SetText(usingTextArea ? YSCompanyTextArea : StartScreens::ReplaceCompany(text->GetText(), YSCompany));
}

// Sizes the panel, the scaler and the scroll view for the orientation. On a 1080 x 1920 screen the
// height is larger, so the reference becomes 720 x 1280 and the scroll view 720 x 700; at 1920 x
// 1080 they become 1280 x 720 and 1280 x 300. Parts that are not set are skipped.
void PrivacyWnd::AdjustPanelSize() {
    // A square screen counts as landscape.
    const bool portrait = engine::Screen::Height() > engine::Screen::Width();
    if (engine::RectTransform* r = panelRect.Get()) r->sizeOffset = portrait ? portraitSize : landscapeSize;
    if (engine::CanvasScaler* s = canvasScaler.Get())
        s->referenceResolution = portrait ? glm::vec2(720.0f, 1280.0f) : glm::vec2(1280.0f, 720.0f);
    if (engine::RectTransform* r = scollViewRect.Get())
        r->sizeOffset = portrait ? glm::vec2(720.0f, 700.0f) : glm::vec2(1280.0f, 300.0f);
}

void PrivacyWnd::OnAgree() {
    // The consent is stored before anything that waits for it, the menu included, goes on.
    engine::Settings::SetInt(StartScreens::PRIVACY_WND_KEY, Varn::Consent::PRIVACY_WND_AGREED);
    engine::Settings::Save();
    Varn::Consent::Stored();
    ScenarioMgr::Instance()->SwitchScenario(ScenarioEnum::Menu);
    Hide();
}

// Only deactivates the object, so the cached instance can be shown again later.
void PrivacyWnd::Hide() { GetGameObject()->SetActive(false); }

void PrivacyWnd::Show(bool firstDisplay) {
    GetGameObject()->SetActive(true);
    if (engine::Transform* panel = StartAllPanel.Get()) panel->GetGameObject()->SetActive(true);
    // A first display offers ysok and ysno; a later reading offers only ysknow, which closes the
    // window without storing anything.
    SetShown(ysok.Get(), firstDisplay);
    SetShown(ysno.Get(), firstDisplay);
    SetShown(ysknow.Get(), !firstDisplay);
}

void PrivacyWnd::ShowPrivacy() { Show(true); }

void PrivacyWnd::ShowPrivacyAgain() { Show(false); }

} // namespace Varn::AdFrame

// OnAgree and Hide are not listed, because Start connects them by delegate rather than by name.
ENGINE_REFLECT(Varn::AdFrame::PrivacyWnd) {
    using T = Varn::AdFrame::PrivacyWnd;
    Field("StartAllPanel", &T::StartAllPanel);
    Field("startAllData", &T::startAllData);
    Field("YSCompany", &T::YSCompany);
    Field("usingTextArea", &T::usingTextArea);
    Field("YSCompanyTextArea", &T::YSCompanyTextArea);
    Field("ysText", &T::ysText);
    Field("ysok", &T::ysok);
    Field("ysno", &T::ysno);
    Field("ysknow", &T::ysknow);
    Field("portraitSize", &T::portraitSize);
    Field("landscapeSize", &T::landscapeSize);
    Field("scollViewRect", &T::scollViewRect);
    Field("panelRect", &T::panelRect);
    Field("canvasScaler", &T::canvasScaler);
    Method("ShowPrivacy", &T::ShowPrivacy);
    Method("ShowPrivacyAgain", &T::ShowPrivacyAgain);
    Method("AdjustPanelSize", &T::AdjustPanelSize);
}
