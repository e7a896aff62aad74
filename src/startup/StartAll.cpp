/*
 * Drives the start panel from the first frame to the menu. Awake fills the texts and the age from
 * the parameter asset; Start binds the panel's parts by name and then takes one of three ways:
 * hide the panel, wait and finish, or wait and show the agreement. The agree and acknowledge
 * handlers write the consent under StorageKey, and finish asks Varn::Consent again before it
 * switches the scene. Parts are looked up in Start and held as Refs that are tested for null on
 * use, so a panel lacking some of them still runs.
 */
#include "startup/StartAll.h"

#include "startup/QuitGame.h"
#include "startup/StartScreens.h"

#include "ads/AdParamScriptObject.h"
#include "platform/Consent.h"

#include "foundation/ScenarioEnum.h"
#include "foundation/ScenarioMgr.h"

#include "engine/core/Config.h"
#include "engine/core/Delegate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/storage/Settings.h"
#include "engine/ui/Text.h"

// Settings read here.
ENGINE_CONFIG_BOOL("startup.consent");
// The start-screen record's defaults (read in ads/StartAllData.h).
ENGINE_CONFIG_STRING("startup.companyName");
ENGINE_CONFIG_STRING("startup.copyrightHolder");
ENGINE_CONFIG_STRING("startup.registrationNumber");

namespace Varn::AdFrame {

namespace {

// Passing a null parent through lets Start chain lookups: if "YS" is missing, its buttons simply
// come out null as well.
engine::Transform* Child(engine::Transform* parent, std::string_view name) {
    return parent ? parent->Find(name) : nullptr;
}

// The first object of that name anywhere under parent (the notice's buttons sit in its card).
engine::Transform* Descendant(engine::Transform* parent, std::string_view name) {
    // Depth first: a child is tested, then its whole subtree, then the next sibling. With two
    // objects of one name, the one in the earlier branch wins even if it sits deeper. The parent's
    // own name is not tested.
    if (!parent) return nullptr;
    for (int i = 0; i < parent->ChildCount(); ++i) {
        engine::Transform* child = parent->GetChild(i);
        if (child->Name() == name) return child;
        if (engine::Transform* deeper = Descendant(child, name)) return deeper;
    }
    return nullptr;
}

engine::GameObject* ObjectOf(engine::Transform* t) { return t ? t->GetGameObject() : nullptr; }

engine::Button* ButtonOf(engine::Transform* t) {
    return t ? t->GetGameObject()->GetComponent<engine::Button>() : nullptr;
}

engine::Text* TextOf(engine::Transform* t) { return t ? t->GetGameObject()->GetComponent<engine::Text>() : nullptr; }

void SetShown(engine::Component* c, bool show) {
    if (c) c->GetGameObject()->SetActive(show);
}

// The privacy text: "Scroll View", its first child's first child, which is (or holds) "Text".
engine::Text* PrivacyText(engine::Transform* ys) {
    engine::Transform* scroll = Child(ys, "Scroll View");
    // Both child counts are tested before GetChild(0), so a scroll view without content gives
    // nullptr and Start leaves the text alone.
    if (!scroll || scroll->ChildCount() == 0) return nullptr;
    engine::Transform* first = scroll->GetChild(0);
    if (first->ChildCount() == 0) return nullptr;
    engine::Transform* holder = first->GetChild(0);
    if (holder->Name() == "Text") return TextOf(holder);
    return TextOf(holder->Find("Text"));
}

} // namespace

void StartAll::Awake() {
    if (engine::Config::GetBool("startup.consent", false)) {
        // Scripts and tests that start past the consent: stored before the first frame.
        engine::Settings::SetInt(StorageKey, 1);
        engine::Settings::Save();
        Varn::Consent::Stored();
    }
    // An asset already set on the component is used as it is; loading is only the fallback.
    if (!startAllData) startAllData = StartScreens::LoadParamAsset();
    const StartAllData* data = StartScreens::CurrentStartData(startAllData.get());
    // Without a record the fields keep their initial values from the header, among them Age_12 for
    // the badge.
    if (!data) return;
    YSCompany = data->YSCompany;
    company = data->company;
    accession = data->accession;
    age = data->age;
}

void StartAll::Start() {
    engine::Transform* panel = StartAllPanel.Get();
    if (!panel) return;

    advise = Child(panel, "advise");
    YS = Child(panel, "YS");
    // ysok, ysno and ysknow must be direct children of "YS", while the notice's two buttons below
    // may sit at any depth under "ysnotice".
    ysok = ButtonOf(Child(YS.Get(), "ysok"));
    ysno = ButtonOf(Child(YS.Get(), "ysno"));
    ysknow = ButtonOf(Child(YS.Get(), "ysknow"));
    ysnotice = Child(YS.Get(), "ysnotice");
    ageP = Child(advise.Get(), "age");

    StartScreens::ShowAgeBadge(ObjectOf(Child(ageP.Get(), "8")), ObjectOf(Child(ageP.Get(), "12")),
                               ObjectOf(Child(ageP.Get(), "16")), age);

    if (engine::Button* b = ysok.Get()) b->onClick += engine::MakeDelegate<&StartAll::OnAgree>(this);
    if (engine::Button* b = ysno.Get()) b->onClick += engine::MakeDelegate<&StartAll::OnDisagree>(this);
    if (engine::Button* b = ysknow.Get()) b->onClick += engine::MakeDelegate<&StartAll::OnAcknowledge>(this);
    if (engine::Button* b = ButtonOf(Descendant(ysnotice.Get(), "ysread")))
        b->onClick += engine::MakeDelegate<&StartAll::OnReadAgain>(this);
    if (engine::Button* b = ButtonOf(Descendant(ysnotice.Get(), "ysquit"))) b->onClick += [] { QuitGame::Quit(); };
    // The notice starts hidden; OnDisagree is what brings it up.
    if (engine::Transform* notice = ysnotice.Get()) notice->GetGameObject()->SetActive(false);

    // The text component is both source and target: the template's wording is read, the company
    // name put in and the result written back. YSCompany must therefore be final by now, which
    // Awake has seen to; the marks are gone afterwards.
    if (engine::Text* text = PrivacyText(YS.Get()))
        text->SetText(StartScreens::ReplaceCompany(text->GetText(), YSCompany));
    if (engine::Text* t = TextOf(Child(advise.Get(), "accession"))) t->SetText(accession);
    if (engine::Text* t = TextOf(Child(advise.Get(), "company"))) t->SetText(company);

    // Outside the advice flow the panel is filled and then hidden, with no timer started and the
    // stored consent not looked at.
    if (!InAdvise) {
        ShowPanel(false);
        return;
    }
    if (engine::Transform* a = advise.Get()) a->GetGameObject()->SetActive(true);
    if (engine::Transform* ys = YS.Get()) ys->GetGameObject()->SetActive(false);
    // A missing key reads as 0 and counts as no consent; OnAgree and OnAcknowledge store 1.
    if (engine::Settings::GetInt(StorageKey, 0) > 0) {
        Invoke("finish", 3.0f);
        return;
    }
    // A fresh installation starts from an empty store. A store that already holds what a
    // player owns (a consent flag, balances, progress) is an update that lost only this key:
    // it is kept.
    if (!StartScreens::StoreHoldsPlayerData(StorageKey)) {
        // The platform chain may already have stored its own flag this session: it stays.
        const int platformAgreed = engine::Settings::GetInt("IsAgree", 0);
        engine::Settings::DeleteAll();
        if (platformAgreed) engine::Settings::SetInt("IsAgree", platformAgreed);
        engine::Settings::Save();
    } else {
        engine::Log::Info("StartAll: 存储中已有玩家数据，首次启动不清除");
    }
    Invoke("YSshow", 3.0f);
}

void StartAll::ShowPanel(bool show) {
    if (engine::Transform* panel = StartAllPanel.Get()) panel->GetGameObject()->SetActive(show);
}

// Reached from the 3-second timer in Start or straight from OnAgree. Cancelling first keeps a
// timer still pending from running it a second time.
void StartAll::finish() {
    CancelInvoke("finish");
    if (InAdvise && !Varn::Consent::Given()) {
        // The menu is never entered without the player's consent: the agreement stays.
        engine::Log::Info("StartAll: no privacy consent stored; the agreement stays");
        YSshow();
        return;
    }
    // Without InAdvise, closing the panel is all that happens; the consent check above and the
    // scene switch below belong to the advice flow.
    ShowPanel(false);
    if (!InAdvise) return;
    engine::Log::Info("页面跳转");
    ScenarioMgr::Instance()->SwitchScenario(ScenarioEnum::Menu);
}

// Sets the state of both pages and all three buttons outright instead of toggling, so it can be
// called again from finish with the same result. It also puts away a notice left open.
void StartAll::YSshow() {
    if (engine::Transform* a = advise.Get()) a->GetGameObject()->SetActive(false);
    if (engine::Transform* ys = YS.Get()) ys->GetGameObject()->SetActive(true);
    SetShown(ysok.Get(), true);
    SetShown(ysno.Get(), true);
    SetShown(ysknow.Get(), false);
    if (engine::Transform* notice = ysnotice.Get()) notice->GetGameObject()->SetActive(false);
}

// The result is dropped: without a host nothing is shown and the player is simply back on the
// agreement.
void StartAll::YSAgain() { StartScreens::ShowHostPrivacyPolicy(); }

// The order matters: the flag is stored and saved and Varn::Consent told before finish runs,
// because finish asks Consent::Given and returns to the agreement if the answer is no.
void StartAll::OnAgree() {
    engine::Settings::SetInt(StorageKey, 1);
    engine::Settings::Save();
    Varn::Consent::Stored();
    ShowPanel(false);
    finish();
}

void StartAll::OnDisagree() {
    // The player stays on the agreement; the notice offers reading it again or quitting.
    if (engine::Transform* notice = ysnotice.Get()) notice->GetGameObject()->SetActive(true);
}

// Records the same consent as OnAgree but does not call finish, so the panel closes and the
// current scene stays.
void StartAll::OnAcknowledge() {
    engine::Settings::SetInt(StorageKey, 1);
    engine::Settings::Save();
    Varn::Consent::Stored();
    ShowPanel(false);
}

void StartAll::OnReadAgain() {
    if (engine::Transform* notice = ysnotice.Get()) notice->GetGameObject()->SetActive(false);
    YSAgain();
}

} // namespace Varn::AdFrame

ENGINE_REFLECT(Varn::AdFrame::StartAll) {
    using T = Varn::AdFrame::StartAll;
    Field("InAdvise", &T::InAdvise);
    Field("StartAllPanel", &T::StartAllPanel);
    Field("startAllData", &T::startAllData);
    Field("YSCompany", &T::YSCompany);
    Field("company", &T::company);
    Field("accession", &T::accession);
    Field("age", &T::age);
    Field("StorageKey", &T::StorageKey);
    Field("advise", &T::advise);
    Field("YS", &T::YS);
    Field("ysok", &T::ysok);
    Field("ysno", &T::ysno);
    Field("ysknow", &T::ysknow);
    Field("ageP", &T::ageP);
    Field("ysnotice", &T::ysnotice);
    // Start passes "finish" and "YSshow" to Invoke as strings, so renaming either method means
    // changing those strings too.
    Method("finish", &T::finish);
    Method("YSshow", &T::YSshow);
    Method("YSAgain", &T::YSAgain);
}
