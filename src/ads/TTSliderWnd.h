#pragma once
// The side-bar guide window ("UI/Wnd/TTSliderWnd"): shows the application's name and a
// confirm button "进入侧边栏"; confirming, when the game was entered from the side bar,
// marks the offer as taken. One window, created on first use, kept across scene changes.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <mutex>
#include <string>

class TTSliderWnd : public engine::Component {
    ENGINE_TYPE(TTSliderWnd, ::engine::Component)
public:
    static constexpr const char* TEMPLATE_PATH = "UI/Wnd/TTSliderWnd";

    // Hidden together with the window when the offer is confirmed.
    engine::Ref<engine::Transform> guiderPanel;
    engine::Ref<engine::Button> confirmBtn;
    engine::Ref<engine::Text> confirmBtnText;
    // Two places that show the application's name.
    engine::Ref<engine::Text> appName;
    engine::Ref<engine::Text> appName1;
    // The game was entered from the side bar; only then does the confirm button act.
    bool sideIn = false;
    // Stored-settings key of the taken flag.
    std::string siderBarString = "siderBarString";

    static engine::Ref<TTSliderWnd> instance;
    static std::mutex instanceLock;

    // The single window: an active one in the scene, else one made from the template (logs
    // "UI/Wnd/TTSliderWnd" when it is missing and returns nullptr). Needs a current world.
    static TTSliderWnd* Instance();

    // Shows the application's name in both labels and activates the window.
    void Show();
    // Marks the offer as taken and hides the window and the guide panel, when sideIn is set.
    void ComfireBtn();
    // No behaviour.
    void NavigateToScene();
    // No behaviour.
    void RequestPromotionActivity();

    void Start() override;
};
