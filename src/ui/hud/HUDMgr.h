#pragma once
// Shows message dialogs. Dialogs are created under one dialog parent (kept across scene
// changes), never destroyed, and reused: first a closed one from the creation queue (once),
// then the one last created for the same title. Class-level state; main thread only.
#include "ui/hud/HUDMessage.h"

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

#include <deque>
#include <map>
#include <string>

class HUDWnd;

class HUDMgr {
public:
    static constexpr const char* HUD_WND_PATH = "UI/Wnd/HUDWnd";
    static constexpr const char* HUD_PARENT_PATH = "UI/Wnd/HUDParent";

    // Shows a dialog for the message and returns it; nullptr (with an error line) when a
    // template is missing. Needs a current world.
    static HUDWnd* ShowHUD(const HUDMessage& _hudMessage);

    // The dialog parent (empty until the first ShowHUD).
    static engine::Ref<engine::Transform> hudParent;
    // Dialogs in creation order, waiting to be reused.
    static std::deque<engine::Ref<HUDWnd>> promptQueue;
    // The dialog last created for each title.
    static std::map<std::string, engine::Ref<HUDWnd>> PromptWndDict;
};
