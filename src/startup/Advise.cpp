/*
 * Runs the advice page: Awake copies the texts and age rating from the parameter asset, Start
 * displays them and schedules LoadScene three seconds later. LoadScene goes on only with stored
 * consent; otherwise it hands over to the privacy window, whose agree button enters the menu. With
 * consent it asks the store adapter to log in, then switches to the menu unless the platform's own
 * login flow does that.
 */
#include "startup/Advise.h"

#include "startup/PrivacyWnd.h"
#include "startup/StartScreens.h"

#include "platform/Consent.h"

#include "ads/AdParamScriptObject.h"

#include "ads/AdMgr.h"
#include "ads/AdSdk.h"
#include "foundation/ScenarioEnum.h"
#include "foundation/ScenarioMgr.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/storage/Settings.h"

namespace Varn::AdFrame {

namespace {

engine::GameObject* ObjectOf(const engine::Ref<engine::Transform>& t) {
    return t.Get() ? t.Get()->GetGameObject() : nullptr;
}

engine::Text* ChildText(engine::Transform* self, const char* name) {
    engine::Transform* child = self->Find(name);
    return child ? child->GetGameObject()->GetComponent<engine::Text>() : nullptr;
}

} // namespace

void Advise::Awake() {
    adParam = StartScreens::LoadParamAsset();
    // Without the asset or its current data set, the defaults from the header stay, including the
    // 12+ rating.
    if (!adParam) return;
    if (const StartAllData* data = StartScreens::CurrentStartData(adParam.get())) {
        company = data->company;
        accession = data->accession;
        age = data->age;
    }
}

void Advise::Start() {
    StartScreens::ShowAgeBadge(ObjectOf(age8), ObjectOf(age12), ObjectOf(age16), age);
    // A text assigned in the scene wins; otherwise a child with this fixed name is looked up. If
    // neither exists, the line is left out.
    engine::Text* accessionTarget = accessionText.Get() ? accessionText.Get() : ChildText(GetTransform(), "accession");
    engine::Text* companyTarget = companyText.Get() ? companyText.Get() : ChildText(GetTransform(), "company");
    if (accessionTarget) accessionTarget->SetText(accession);
    if (companyTarget) companyTarget->SetText(company);
    // Every start marks the privacy window as seen; an agreement stored there stays.
    if (engine::Settings::GetInt(StartScreens::PRIVACY_WND_KEY, 0) != Varn::Consent::PRIVACY_WND_AGREED)
        engine::Settings::SetInt(StartScreens::PRIVACY_WND_KEY, 1);
    // Called by name, so the string must match the Method entry in the reflection block below.
    Invoke("LoadScene", 3.0f);
}

void Advise::LoadScene() {
    if (!Varn::Consent::Given()) {
        // Nothing starts and the menu is not entered before the player's consent: the privacy
        // window asks for it, and its agree button goes on to the menu.
        engine::Log::Info("Advise: no privacy consent stored; the privacy window asks for it");
        if (PrivacyWnd* wnd = PrivacyWnd::Instance()) wnd->ShowPrivacy();
        return;
    }
    AdMgr* ads = AdMgr::Instance();
    // Comes before the platform check, so Huawei and Ohos builds request the login too, although
    // they return without loading the menu.
    if (AdSdk* sdk = AdMgr::CurSdk.Get()) sdk->Login();
    const bool ohos = ads && ads->Platform() == ::Platform::Ohos;
    if (StartScreens::HostChannel() == 3 || ohos) {
        engine::Log::Info("当前平台不支持自动直接加载场景!!!");
        return;
    }
    ScenarioMgr::Instance()->SwitchScenario(ScenarioEnum::Menu);
}

} // namespace Varn::AdFrame

ENGINE_REFLECT(Varn::AdFrame::Advise) {
    using T = Varn::AdFrame::Advise;
    Field("adParam", &T::adParam);
    Field("company", &T::company);
    Field("accession", &T::accession);
    Field("age", &T::age);
    Field("age8", &T::age8);
    Field("age12", &T::age12);
    Field("age16", &T::age16);
    Field("companyText", &T::companyText);
    Field("accessionText", &T::accessionText);
    Method("LoadScene", &T::LoadScene);
}
