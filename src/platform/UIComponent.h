#pragma once
// The platform start-up chain and the login page, on the game entry's child "Canvas".
// OnShow (called by the game entry on its first frame) starts the chain for the host's
// channel; each step's reply starts the next:
//   OPPO 101; 106 and 102     Vivo 201; 206 and 202     Ohayoo 401; 402     Xiaomi 501; 502
//   Huawei 301; 302; 307; 306, then the menu 3 seconds after the login reply
//   0 and 6: nothing
// A failed Huawei login shows page_hwlogin, whose btn_Login retries. A "dev_server" host
// gets no chain at all. Main thread only.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
}

namespace Varn {

class UIComponent : public engine::Component {
    ENGINE_TYPE(UIComponent, ::engine::Component)
public:
    // Set in the scene.
    engine::Ref<engine::GameObject> mysdk;        // root of the platform objects
    engine::Ref<engine::GameObject> page_hwlogin; // login page after a failed login
    engine::Ref<engine::Button> btn_Login;        // retries the login
    engine::Ref<engine::Button> btn_Exit;         // quits

    // Stores "IsAgree" = 1 and starts the chain.
    void OnShow();

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    // Loads the menu scene (build index 1); reached by delayed calls by name.
    void LoadSceneAsync();

private:
    void PlatformADinitCallBack(int code);
    void PlatformGameCenterinitCallBack(int code);
    void PlatformHWloginCallBack(int code);
    void OnClickBtnLogin();
    void OnClickBtnExit();
    void OnLoginSuccess();
    void OnLoginFail();
    // A callback into this component that does nothing once the component is gone.
    template <auto Fn>
    std::function<void(int)> Bound();
};

} // namespace Varn
