/*
 * Tracks windows and groups under the full name of their class, so one live object per class can
 * be found without a pointer to it. Registration stores a reference and then calls OnInit;
 * unregistering erases the entry. An entry may outlast its object, so lookups treat an empty
 * reference as absent. The CloseAll calls hide what is registered, Clear also forgets it and
 * destroys the root canvas, and the hooks at the end show the same tables to scenarios and dumps.
 */
#include "ui/UIMgr.h"

#include "engine/content/Resources.h"
#include "engine/core/Reflect.h"
#include "engine/core/World.h"
#include "engine/scenario/Scenario.h"

#include <algorithm>

ENGINE_REFLECT(UIMgr) {}

namespace {
template <class V>
auto FindEntry(V& dict, const std::string& key) {
    return std::find_if(dict.begin(), dict.end(), [&](const auto& e) { return e.first == key; });
}
} // namespace

UIWindowEntity* UIMgr::FindWindow(const std::string& key) {
    auto it = FindEntry(windowDict, key);
    return it == windowDict.end() ? nullptr : it->second.Get();
}

UIGroupEntity* UIMgr::FindGroup(const std::string& key) {
    auto it = FindEntry(groupDict, key);
    return it == groupDict.end() ? nullptr : it->second.Get();
}

void UIMgr::RemoveOpened(UIGroupEntity* g) {
    // Also drops references whose group is gone, so dead entries leave the list whenever a group
    // is closed or unregistered.
    openedGroups.erase(
        std::remove_if(openedGroups.begin(), openedGroups.end(), [g](const auto& r) { return r.Get() == g || !r; }),
        openedGroups.end());
}

bool UIMgr::TryRegisterGroup(UIGroupEntity* group) {
    const std::string key = group->GetType().fullName;
    auto it = FindEntry(groupDict, key);
    // An entry whose group is gone no longer blocks a new one.
    if (it != groupDict.end() && it->second) {
        GameLog::LogWarning("UI组已经注册：" + key);
        return false;
    }
    // A dead entry is refilled in place: the key stays unique and keeps its earlier place in the
    // registration order.
    if (it != groupDict.end())
        it->second = group;
    else
        groupDict.emplace_back(key, group);
    // Runs after the entry is stored, so OnInit can already find this group through FindGroup.
    group->OnInit();
    return true;
}

bool UIMgr::TryRegisterWindow(UIWindowEntity* window) {
    const std::string key = window->GetType().fullName;
    auto it = FindEntry(windowDict, key);
    if (it != windowDict.end() && it->second) {
        GameLog::LogWarning("UI窗口已经注册：" + key);
        return false;
    }
    if (it != windowDict.end())
        it->second = window;
    else
        windowDict.emplace_back(key, window);
    window->OnInit();
    return true;
}

void UIMgr::UnRegisterWindow(UIWindowEntity* window) {
    if (!window) return;
    auto it = FindEntry(windowDict, window->GetType().fullName);
    if (it != windowDict.end()) windowDict.erase(it);
}

void UIMgr::UnRegisterGroup(UIGroupEntity* group) {
    if (!group) return;
    auto it = FindEntry(groupDict, group->GetType().fullName);
    if (it != groupDict.end()) groupDict.erase(it);
    RemoveOpened(group);
}

void UIMgr::CloseAllWindows() {
    // OnHide is virtual and may register or unregister windows, which could invalidate iterators
    // into windowDict. Walking a copy avoids that, and a window gone by its turn gives an empty
    // reference and is skipped.
    auto snapshot = windowDict;
    for (auto& [key, ref] : snapshot)
        if (UIWindowEntity* w = ref.Get()) w->OnHide();
}

void UIMgr::CloseAllGroups() {
    auto snapshot = groupDict;
    for (auto& [key, ref] : snapshot)
        if (UIGroupEntity* g = ref.Get()) g->OnHide();
    openedGroups.clear();
}

void UIMgr::Clear() {
    // Hiding comes first, while the entries and the root canvas are still there for OnHide to use.
    CloseAllWindows();
    CloseAllGroups();
    windowDict.clear();
    groupDict.clear();
    openedGroups.clear();
    if (engine::Transform* root = rootCanvas.Get()) engine::World::Current().Destroy(root->GetGameObject());
    rootCanvas.Reset();
}

engine::Transform* UIMgr::RootCanvas() {
    if (engine::Transform* t = rootCanvas.Get()) return t;
    auto prefab = engine::Resources::LoadPrefab(ROOT_CANVAS_PATH);
    engine::GameObject* go = prefab ? engine::Instantiate(*prefab) : nullptr;
    if (!go) {
        GameLog::LogError(std::string("无法加载RootCanvas预制体，路径：") + ROOT_CANVAS_PATH);
        return nullptr;
    }
    engine::World::Current().KeepAcrossSceneLoads(go);
    rootCanvas = go->GetTransform();
    return go->GetTransform();
}

// What scenarios and dumps see of the window manager.
static const bool s_scenarioHooks = [] {
    // The prefix "window:" is seven characters, so substr(7) leaves the class name:
    // "window:ShopWnd" looks up "ShopWnd". A hidden window answers false, an unregistered one is a
    // failure.
    engine::ScenarioConditions::Register("window:", [](const std::string& key) -> engine::Result<engine::OrderedJson> {
        UIWindowEntity* w = UIMgr::FindWindow(key.substr(7));
        if (!w) return engine::Failure("no registered window " + key.substr(7));
        return engine::OrderedJson(w->Visible());
    });
    engine::ScenarioDump::AddSection("openedGroups", [] {
        engine::OrderedJson a = engine::OrderedJson::array();
        for (const auto& r : UIMgr::GetOpenedGroups())
            if (UIGroupEntity* g = r.Get()) a.push_back(g->GetType().fullName);
        return a;
    });
    engine::ScenarioDump::AddSection("windows", [] {
        engine::OrderedJson o = engine::OrderedJson::object();
        for (const auto& [key, ref] : UIMgr::Windows())
            if (UIWindowEntity* w = ref.Get()) o[key] = w->Visible();
        return o;
    });
    return true;
}();
