#pragma once
// The privacy-agreement window, created on demand from the template "UI/Wnd/PrivacyWnd" and
// kept for the rest of the run: agree (stores 2 under "PrivacyWnd" and loads the menu),
// disagree (stays) and acknowledge (closes). Its panel, canvas scaler and scroll view are
// sized for portrait or landscape screens. Main thread only.
#include "ads/StartAllData.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <glm/vec2.hpp>

#include <memory>
#include <mutex>
#include <string>

namespace Varn::AdFrame {

class AdParamScriptObject;

class PrivacyWnd : public engine::Component {
    ENGINE_TYPE(PrivacyWnd, ::engine::Component)
public:
    static constexpr const char* RESOURCE_PATH = "UI/Wnd/PrivacyWnd";

    // The one window: found in the loaded scenes or made from the template; kept across
    // scene loads. nullptr (with the path logged) when the template is missing.
    static PrivacyWnd* Instance();

    // Creation: the start-screen settings, the panel's rectangle, the canvas scaler, sizes.
    void Awake() override;
    // First frame: the buttons and the privacy text.
    void Start() override;

    // First display: agree and disagree.
    void ShowPrivacy();
    // Later display, for reading: acknowledge only.
    void ShowPrivacyAgain();
    // Portrait sizes when the screen is taller than wide, else landscape sizes.
    void AdjustPanelSize();

    engine::Ref<engine::Transform> StartAllPanel;
    std::shared_ptr<AdParamScriptObject> startAllData;
    std::string YSCompany = StartAllData{}.YSCompany;
    bool usingTextArea = false;
    std::string YSCompanyTextArea;
    engine::Ref<engine::Text> ysText;
    engine::Ref<engine::Button> ysok;
    engine::Ref<engine::Button> ysno;
    engine::Ref<engine::Button> ysknow;
    glm::vec2 portraitSize{800.0f, 600.0f};
    glm::vec2 landscapeSize{1000.0f, 500.0f};
    engine::Ref<engine::RectTransform> scollViewRect;
    engine::Ref<engine::RectTransform> panelRect;
    engine::Ref<engine::CanvasScaler> canvasScaler;

    static engine::Ref<PrivacyWnd> instance;
    static std::mutex instanceLock;

private:
    void OnAgree();
    void Hide();
    void Show(bool firstDisplay);
};

} // namespace Varn::AdFrame
