/*
 * Picks the dialog that will show a message: the front of the creation queue if it is closed, else
 * the one remembered for the title, else a new instance under the shared parent. All three paths
 * end in HUDWnd::ShowWnd, which overwrites the earlier content and callbacks. Only new dialogs
 * enter the queue and the title map.
 */
#include "ui/hud/HUDMgr.h"

#include "ui/hud/HUDWnd.h"

#include "engine/content/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

engine::Ref<engine::Transform> HUDMgr::hudParent;
std::deque<engine::Ref<HUDWnd>> HUDMgr::promptQueue;
std::map<std::string, engine::Ref<HUDWnd>> HUDMgr::PromptWndDict;

HUDWnd* HUDMgr::ShowHUD(const HUDMessage& _hudMessage) {
    // The resource cache keeps the loaded template; asking again costs a map look-up.
    auto dialogTemplate = engine::Resources::LoadPrefab(HUD_WND_PATH);
    if (!dialogTemplate) {
        engine::Log::Error("没有获取到 HUD 预制体");
        return nullptr;
    }
    engine::World& world = engine::World::Current();
    if (!hudParent.Get()) {
        auto parentTemplate = engine::Resources::LoadPrefab(HUD_PARENT_PATH);
        engine::GameObject* parent = parentTemplate ? engine::Instantiate(*parentTemplate) : nullptr;
        if (!parent) {
            engine::Log::Error("没有获取到 HUD Parent");
            return nullptr;
        }
        hudParent = parent->GetTransform();
        world.KeepAcrossSceneLoads(parent);
    }
    if (!promptQueue.empty()) {
        HUDWnd* head = promptQueue.front().Get();
        if (head && !head->GetGameObject()->ActiveSelf()) {
            promptQueue.pop_front();
            head->ShowWnd(_hudMessage);
            return head;
        }
    }
    // The match is used even while it is up. Example: "A" creates W1; once W1 is closed, "B" pops
    // it from the queue; a second "B" finds no entry and creates W2, while "A" still leads to W1.
    if (auto it = PromptWndDict.find(_hudMessage.Title); it != PromptWndDict.end()) {
        if (HUDWnd* known = it->second.Get()) {
            known->ShowWnd(_hudMessage);
            return known;
        }
    }
    engine::GameObject* go = engine::Instantiate(*dialogTemplate, hudParent.Get());
    HUDWnd* wnd = go ? go->GetComponent<HUDWnd>() : nullptr;
    if (!wnd) {
        engine::Log::Error(std::string(HUD_WND_PATH) + " 上没有 HUDWnd");
        if (go) world.Destroy(go);
        return nullptr;
    }
    // Recorded only after showing, so a ShowAction that opens another dialog cannot be given this
    // one.
    wnd->ShowWnd(_hudMessage);
    PromptWndDict[_hudMessage.Title] = wnd;
    promptQueue.emplace_back(wnd);
    return wnd;
}
