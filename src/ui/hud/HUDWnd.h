#pragma once
// The message dialog on the template "UI/Wnd/HUDWnd": title, content, close/confirm/cancel
// buttons, and a frame-counted fade-out when it closes.
#include "ui/hud/HUDMessage.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <functional>

class HUDWnd : public engine::Component {
    ENGINE_TYPE(HUDWnd, ::engine::Component)
public:
    // Opacity lost per frame while fading is fadeSpeed x 0.01.
    float fadeSpeed = 5.0f;
    engine::Ref<engine::AlphaGroup> thisGroup;
    engine::Ref<engine::Canvas> thisCanvas;
    // True while the fade-out runs.
    bool isFading = false;
    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::Text> contentText;
    engine::Ref<engine::Text> confirmText;
    engine::Ref<engine::Text> cancelText;
    engine::Ref<engine::Button> closeBtn;
    engine::Ref<engine::Button> confirmBtn;
    engine::Ref<engine::Button> cancleBtn;
    engine::Ref<engine::Image> videoImg;
    // Copied from the message shown last.
    std::function<void()> showAction;
    std::function<void()> confirmAction;
    std::function<void()> cancelAction;
    std::function<void()> hideAction;
    Scale scale = Scale::Middle;
    bool closeEnable = true;

    // The alpha group of this object (fetched again when empty); nullptr when there is none.
    engine::AlphaGroup* ThisGroup();

    // Fills and shows this dialog; a buttonless one closes itself after 1.5 s of game time.
    void ShowWnd(const HUDMessage& _hudMessage);
    // Starts the fade-out when closing is enabled; nothing otherwise.
    void CloseWnd();
    // Runs the hide action and deactivates at once, closing enabled or not.
    void CloseWndImmediate();
    // The fade-out: opacity down by fadeSpeed x 0.01 per frame; at 0.1 or below the hide
    // action runs and the dialog is deactivated.
    engine::Routine OnHideAnimation();

    // Fetches the canvas and alpha group and wires the three buttons.
    void Awake() override;
    // In a level, a dialog that waits for a button holds the level paused while it is up (a
    // buttonless notice does not: it closes itself by game time). Deactivation lets go.
    void OnDisable() override;

private:
    std::string PauseHolder() const;
    void OnConfirm();
    void OnCancel();
};
