#pragma once
// The behaviour reporter of paid-campaign builds ("买量包"). The advertising facade attaches
// it to its own scene object at the end of its initialisation. It gives the installation a
// random 16-character user id, asks the report server once whether this package belongs to a
// paid campaign and, for such users, reports the activation, play-time milestones and the
// counted events. Nothing is generated, asked or sent before the player has agreed to the
// privacy terms: until then it only waits. Main thread only.
#include "telemetry/BehaviorData.h"

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <memory>
#include <string>
#include <string_view>

namespace Varn::AdFrame {
class AdParamScriptObject;
}

class GameBehaviorMgr : public engine::Component {
    ENGINE_TYPE(GameBehaviorMgr, ::engine::Component)
public:
    using BehaviorData = ::BehaviorData;

    // Stored-settings keys.
    static constexpr const char* UUID_KEY = "user_uuid";
    static constexpr const char* BEHAVIOR_DATA_KEY = "behavior_data";
    static constexpr const char* GAME_TIME_KEY = "game_time";
    static constexpr const char* ACTIVE_KEY = "is_active";
    static constexpr const char* IS_MAILAING_KEY = "ismailiang";
    // Alphabet and length of the user id.
    static constexpr std::string_view CHARS = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    static constexpr int UUID_LENGTH = 16;
    // Consent flags of the two start screens: the start panel's key ("vlek", 1 once agreed)
    // and the privacy window's key ("PrivacyWnd", 2 once agreed).
    static constexpr const char* CONSENT_KEY = "vlek";
    static constexpr const char* PRIVACY_WND_KEY = "PrivacyWnd";

    // "https://" + setting report.host + "/api/" (package check); "" when the host is unset.
    static std::string baseUrl();
    // "https://" + setting report.host + "/api/index/huawei" (action reports); "" when unset.
    static std::string actionUrl();
    // The package-check address for a package name (its value percent-encoded); "" when the
    // host is unset, so the request fails at once.
    static std::string PackageCheckUrl(std::string_view packageName);
    // One action-report address (every value percent-encoded); "" when the host is unset.
    static std::string ActionReportUrl(std::string_view packageName, std::string_view userId, std::string_view action,
                                       std::string_view appId);
    // The verdict a package-check body gives: 1 (paid campaign) for "code" 1, 2 for any other
    // code, nothing when the body is not a JSON object (the next start asks again).
    static std::optional<int> VerdictOf(std::string_view body);
    // True once the player agreed on either start screen.
    static bool HasConsent();

    // The one live reporter; nullptr when there is none.
    static GameBehaviorMgr* Instance() { return instance.Get(); }

    // Creation hook: the first reporter becomes the instance, survives scene loads and
    // initialises; any later one destroys its scene object.
    void Awake() override;
    void OnDestroy() override;

    // Initialisation: waits for consent, then OnInit, the user id, the counters, the verdict
    // and the facade's events.
    void Init();
    // Takes the facade's parameter asset and the package name and store id of its set.
    virtual void OnInit();
    void InitUUID();
    // 16 characters of CHARS from a freshly seeded generator.
    static std::string GenerateUUID();
    void LoadBehaviorData();
    void SaveBehaviorData();
    void CheckIsBuyUser();
    engine::Routine CheckPackageConfig();
    void IndexRes();

    // Counted events. LevelComplete is public for the level-completion path.
    void LevelComplete(int levelNumber);
    void VideoComplete();
    void AdShow();
    void AdClick();

    engine::Routine GameTimeCounter();
    void UserActiveReport();
    // One action report; every caller starts it as a routine on the reporter.
    engine::Routine ReportAction(std::string action);


    std::string packageName = "com.pov.vorpa.xyx.huawei";
    std::string appId = "C275318640";
    BehaviorData behaviorData;
    std::string userUUID;
    bool isBuyUser = false;
    std::shared_ptr<Varn::AdFrame::AdParamScriptObject> adParamScriptObject;

private:
    // Tests put the class state back through ClassStateReset (tests/support/ClassState.h).
    friend struct ClassStateReset;

    engine::Routine WaitForConsent();
    void InitAfterConsent();
    void Subscribe(bool on);
    void Report(const std::string& action);

    static engine::Ref<GameBehaviorMgr> instance;
    bool m_subscribed = false;
};
