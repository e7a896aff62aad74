#pragma once
// The registry of windows and groups by class: the rest of the game opens, closes and finds
// them through it without holding references. All state is class-level.
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "foundation/GameLog.h"
#include "foundation/Singleton.h"
#include "ui/UIGroupEntity.h"
#include "ui/UIWindowEntity.h"

#include <string>
#include <utility>
#include <vector>

class UIMgr : public SingletonMono<UIMgr> {
    ENGINE_TYPE(UIMgr, ::engine::Component)
public:
    static constexpr const char* ROOT_CANVAS_PATH = "UI/RootCanvas";

    template <class T>
    static UIWindowEntity* OpenWnd() {
        UIWindowEntity* w = WindowOrWarn<T>();
        if (w) w->OnShow();
        return w;
    }
    template <class T>
    static UIWindowEntity* CloseWnd() {
        UIWindowEntity* w = WindowOrWarn<T>();
        if (w) w->OnHide();
        return w;
    }
    template <class T>
    static T* GetWindow() {
        return dynamic_cast<T*>(FindWindow(T::StaticType().fullName));
    }
    template <class T>
    static UIGroupEntity* OpenGroup() {
        UIGroupEntity* g = GroupOrWarn<T>();
        if (!g) return nullptr;
        g->OnShow();
        bool listed = false;
        for (const auto& r : openedGroups) listed = listed || r.Get() == g;
        if (!listed) openedGroups.emplace_back(g);
        return g;
    }
    template <class T>
    static UIGroupEntity* CloseGroup() {
        UIGroupEntity* g = GroupOrWarn<T>();
        if (!g) return nullptr;
        g->OnHide();
        RemoveOpened(g);
        return g;
    }
    template <class T>
    static UIGroupEntity* GetGroup() {
        return FindGroup(T::StaticType().fullName);
    }

    // The live list of groups opened through OpenGroup, in opening order.
    static std::vector<engine::Ref<UIGroupEntity>>& GetOpenedGroups() { return openedGroups; }
    // Both TryRegister calls need a non-null object and return false when a live one of the same
    // class is already registered.
    static bool TryRegisterGroup(UIGroupEntity* group);
    static bool TryRegisterWindow(UIWindowEntity* window);
    static void UnRegisterWindow(UIWindowEntity* window);
    // Also removes the group from the opened list; null is ignored.
    static void UnRegisterGroup(UIGroupEntity* group);
    static void CloseAllWindows();
    static void CloseAllGroups();
    static void Clear();
    // The root canvas, instantiated from ROOT_CANVAS_PATH on first use; nullptr if missing.
    static engine::Transform* RootCanvas();

    // Registered windows and groups by class name, in registration order.
    static const std::vector<std::pair<std::string, engine::Ref<UIWindowEntity>>>& Windows() { return windowDict; }
    static const std::vector<std::pair<std::string, engine::Ref<UIGroupEntity>>>& Groups() { return groupDict; }
    // The key is the full class name, including any namespace.
    static UIWindowEntity* FindWindow(const std::string& key);
    static UIGroupEntity* FindGroup(const std::string& key);

private:
    static void RemoveOpened(UIGroupEntity* g);
    // The registered window or group of class T; a warning names the class when there is none.
    template <class T>
    static UIWindowEntity* WindowOrWarn() {
        UIWindowEntity* w = FindWindow(T::StaticType().fullName);
        if (!w) GameLog::LogWarning("未找到UI窗口：" + T::StaticType().fullName);
        return w;
    }
    template <class T>
    static UIGroupEntity* GroupOrWarn() {
        UIGroupEntity* g = FindGroup(T::StaticType().fullName);
        if (!g) GameLog::LogWarning("未找到UI组：" + T::StaticType().fullName);
        return g;
    }

    // The dictionaries of windows and groups by class name. They are ordered vectors: a game
    // has a score of windows and a handful of groups, a linear search over them costs less than
    // a hash, and closing everything goes in registration order.

    static inline std::vector<std::pair<std::string, engine::Ref<UIWindowEntity>>> windowDict;
    static inline std::vector<std::pair<std::string, engine::Ref<UIGroupEntity>>> groupDict;
    static inline std::vector<engine::Ref<UIGroupEntity>> openedGroups;
    static inline engine::Ref<engine::Transform> rootCanvas;
};
