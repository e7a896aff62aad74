#pragma once
// The start panel of the start scene: the advice page ("advise": age badge, copyright-holder
// and registration lines) and the privacy page ("YS": the agreement with agree, disagree and
// acknowledge). With InAdvise set, a start with stored consent shows the advice page for
// 3 seconds and goes on to the menu; a first start shows the privacy page after the advice
// page, and only agreeing leads on. Main thread only.
#include "ads/StartAllData.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"

#include <memory>
#include <string>

namespace Varn::AdFrame {

class AdParamScriptObject;

class StartAll : public engine::Component {
    ENGINE_TYPE(StartAll, ::engine::Component)
public:
    // Creation: copies the start-screen settings of the current parameter set; with the
    // setting startup.consent=1 (tests) the consent is stored here, before the first frame.
    void Awake() override;
    // First frame: builds the panel and decides the flow.
    void Start() override;

    // Closes the panel and, with InAdvise, loads the menu scene.
    void finish();
    // After the advice page of a start without consent: the privacy page with agree and
    // disagree in front of the player.
    void YSshow();
    // Asks the host to show its full privacy policy.
    void YSAgain();

    bool InAdvise = false;
    engine::Ref<engine::Transform> StartAllPanel;
    std::shared_ptr<AdParamScriptObject> startAllData;
    std::string YSCompany = StartAllData{}.YSCompany;
    std::string company = StartAllData{}.company;
    std::string accession = StartAllData{}.accession;
    Age age = Age::Age_12;
    std::string StorageKey = "vlek";

    engine::Ref<engine::Transform> advise;
    engine::Ref<engine::Transform> YS;
    engine::Ref<engine::Button> ysok;
    engine::Ref<engine::Button> ysno;
    engine::Ref<engine::Button> ysknow;
    engine::Ref<engine::Transform> ageP;
    // The notice a disagreeing player sees ("ysnotice" under "YS"), with its buttons to read
    // the agreement again ("ysread") and to quit ("ysquit"); optional.
    engine::Ref<engine::Transform> ysnotice;

private:
    void OnAgree();
    void OnDisagree();
    void OnAcknowledge();
    void OnReadAgain();
    void ShowPanel(bool show);
};

} // namespace Varn::AdFrame
