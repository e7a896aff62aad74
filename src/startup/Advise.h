#pragma once
// The second start-screen variant: the advice page alone (age badge, copyright-holder and
// registration lines). It stores 1 under "PrivacyWnd", asks the store adapter to log in and
// loads the menu scene after 3 seconds, except on Huawei and Ohos builds, whose login flow
// loads it. Main thread only.
#include "ads/StartAllData.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"

#include <memory>
#include <string>

namespace Varn::AdFrame {

class AdParamScriptObject;

class Advise : public engine::Component {
    ENGINE_TYPE(Advise, ::engine::Component)
public:
    // Creation: loads the parameter asset and copies the lines and the age rating.
    void Awake() override;
    // First frame: badge, lines, "PrivacyWnd" = 1, LoadScene in 3 seconds.
    void Start() override;
    // Login request, then the menu scene unless the platform's login flow loads it.
    void LoadScene();

    std::shared_ptr<AdParamScriptObject> adParam;
    std::string company = StartAllData{}.company;
    std::string accession = StartAllData{}.accession;
    Age age = Age::Age_12;
    engine::Ref<engine::Transform> age8;
    engine::Ref<engine::Transform> age12;
    engine::Ref<engine::Transform> age16;
    engine::Ref<engine::Text> companyText;
    engine::Ref<engine::Text> accessionText;
};

} // namespace Varn::AdFrame
