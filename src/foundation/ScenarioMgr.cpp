#include "foundation/ScenarioMgr.h"

#include "engine/content/Resources.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/storage/Settings.h"
#include "foundation/EventMgr.h"
#include "foundation/LoadingWnd.h"
#include "ui/InGameGroup.h"
#include "ui/MenuGroup.h"
#include "ui/UIMgr.h"
#include "ui/hud/Toast.h"

#include <algorithm>
#include <utility>

ENGINE_REFLECT(ScenarioMgr) {
    Field("StartLoadTargetScene", &ScenarioMgr::StartLoadTargetScene);
    Field("loadingWnd", &ScenarioMgr::loadingWnd);
    Field("time", &ScenarioMgr::time);
    Field("loads", &ScenarioMgr::loads);
    Method("SwitchTo", &ScenarioMgr::SwitchTo);
}

int ScenarioMgr::CurrentScenario() const { return engine::SceneManager::ActiveSceneIndex(); }

ScenarioMgr::Turn::~Turn() {
    ScenarioMgr* m = mgr.Get();
    if (!m) return;
    auto& q = m->pending;
    q.erase(std::remove_if(q.begin(), q.end(), [&](const Pending& p) { return p.ticket == ticket; }), q.end());
}

engine::Routine ScenarioMgr::LoadScenario(ScenarioEnum target, float delayTime, Callback before, Callback after) {
    if (!pending.empty() && pending.back().target == target) {
        GameLog::Log("已在切换到场景" + std::to_string(static_cast<int>(target)) + "，忽略重复的请求");
        co_return;
    }
    // Parallel switches would share the flag and the timer: the minimum time would shrink, and
    // a switch whose window is re-opened just before the previous switch hides it would wait
    // for an open animation that never ends. So each switch waits for its turn.
    const int ticket = ++lastTicket;
    pending.push_back({ticket, target});
    Turn turn{engine::Ref<ScenarioMgr>(this), ticket};
    while (pending.front().ticket != ticket) co_await engine::NextFrame();

    // A level paused under another window would keep the loading window (game time) shut.
    if (engine::Time::TimeScale() != 1.0f) engine::Time::SetTimeScale(1.0f);
    EventMgr::CallEvent(EventId::TransportStart);
    StartLoadTargetScene = false;
    if (before) before();
    co_await engine::WaitForSeconds(delayTime);

    if (!loadingWnd) {
        auto prefab = engine::Resources::LoadPrefab("UI/Wnds/LoadingWnd");
        engine::GameObject* go = prefab ? engine::Instantiate(*prefab) : nullptr;
        LoadingWnd* wnd = go ? go->GetComponent<LoadingWnd>() : nullptr;
        if (!wnd) {
            if (go) engine::World::Current().Destroy(go);
            GameLog::Log("没有找到LoadingWnd");
            co_return;
        }
        loadingWnd = wnd;
        engine::World::Current().KeepAcrossSceneLoads(go);
    }
    // Activation runs the window's show step. A window still playing its hide animation
    // from the previous switch is active already; it gets the show step explicitly, or its
    // open animation would never report and the switch would wait forever.
    engine::GameObject* wndObject = loadingWnd->GetGameObject();
    if (wndObject->ActiveSelf())
        loadingWnd->OnShow();
    else
        wndObject->SetActive(true);
    if (LoadingWnd* w = loadingWnd.Get()) {
        w->Refresh(0.0f);
        w->ShowTarget(int(target));
    }

    // The open animation's end lets the load begin.
    while (!StartLoadTargetScene) co_await engine::NextFrame();

    EventMgr::CallEvent(EventId::BeforeScenarioLoad);
    auto load = engine::SceneManager::LoadSceneAsync(static_cast<int>(target));
    time = 0.0f;
    for (;;) {
        if ((!load || load->IsDone()) && time > 2.0f) break;
        if (LoadingWnd* w = loadingWnd.Get()) w->Refresh(time);
        time += engine::Time::DeltaTime() * 0.5f;
        co_await engine::NextFrame();
    }
    if (!load || !load->error.empty()) {
        // The scene was not loaded (the engine logged why): the switch stops where it is.
        GameLog::LogError(
            "scene switch stopped: " +
            (load ? load->error : "scene " + std::to_string(static_cast<int>(target)) + " is not in the build list"));
        if (LoadingWnd* w = loadingWnd.Get()) w->OnHide();
        co_return;
    }

    ++loads;
    EventMgr::CallEvent(EventId::AfterScenarioLoad);
    if (target == ScenarioEnum::Menu) {
        UIMgr::CloseGroup<InGameGroup>();
        UIMgr::OpenGroup<MenuGroup>();
    } else if (target != ScenarioEnum::Default) {
        // A fresh in-level group for every level: no window of the last attempt stays up.
        if (UIMgr::GetGroup<InGameGroup>() && UIMgr::GetGroup<InGameGroup>()->IsVisible())
            UIMgr::CloseGroup<InGameGroup>();
        UIMgr::OpenGroup<InGameGroup>();
        UIMgr::CloseGroup<MenuGroup>();
    }
    if (after) after();
    if (LoadingWnd* w = loadingWnd.Get()) w->OnHide();
    // A corrupt settings store was replaced at start-up: the player hears of it once, in the
    // first scene they see.
    if (const auto aside = engine::Settings::TakeReplacedNotice()) {
        GameLog::LogWarning("settings store was corrupt and started afresh; the old file is " + *aside);
        Toast::ShowToast(SETTINGS_RESET_TOAST, ToastLength::LENGTH_LONG);
    }
    if (target == ScenarioEnum::Menu && startScene >= static_cast<int>(ScenarioEnum::Level1)) {
        const int next = std::exchange(startScene, 0);
        SwitchTo(next);
    }
}

const char* const ScenarioMgr::SETTINGS_RESET_TOAST = "存档文件已损坏，设置已重置";

void ScenarioMgr::SwitchScenario(ScenarioEnum target, float delayTime, Callback before, Callback after) {
    StartRoutine(LoadScenario(target, delayTime, std::move(before), std::move(after)));
}

void ScenarioMgr::RestartCurrentScenario(float delayTime, Callback before, Callback after) {
    SwitchScenario(static_cast<ScenarioEnum>(CurrentScenario()), delayTime, std::move(before), std::move(after));
}

void ScenarioMgr::LoadNextScenario(float delayTime, Callback before, Callback after) {
    SwitchScenario(static_cast<ScenarioEnum>(NextScenario(CurrentScenario())), delayTime, std::move(before),
                   std::move(after));
}

void ScenarioMgr::SwitchTo(int scene) {
    if (!IsScenario(scene)) {
        GameLog::LogWarning("没有这个场景：" + std::to_string(scene));
        return;
    }
    SwitchScenario(static_cast<ScenarioEnum>(scene));
}
