#pragma once
// Base of every advertising restriction rule: the three questions the facade asks, and the
// machinery the rules share (protection dates, working time, location, special dates).
// The rule state is class-level: filled once when the facade initialises its rule.
// Main thread only.
#include "ads/AdLimitPara.h"
#include "ads/AdEnums.h"

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Varn::AdFrame {

class AdParamScriptObject;
class SelectedDatesScriptObject;

class AdLimit : public engine::Component {
    ENGINE_TYPE(AdLimit, ::engine::Component)
public:
    // Answers of the base class (the three properties return them).
    bool canShowBanner = false;
    bool canShowOtherNative = false;
    bool canShowTreasure = false;

    // May a banner be shown now.
    virtual bool CanShowBanner();
    // May a native advertisement of kind Other be shown now.
    virtual bool CanShowOtherNative();
    // May the treasure offer be shown now.
    virtual bool CanShowTreasure();
    // Records the special dates, then reads the current parameter set (GetParamData).
    virtual void OnInit(std::shared_ptr<AdParamScriptObject> param,
                        std::shared_ptr<SelectedDatesScriptObject> selected);

    // Reads the current parameter set of the asset into the class-level state; logs and
    // leaves the state as it was when there is none.
    void GetParamData(const AdParamScriptObject* param);

    // Still before the protection date (logs "Varn_AD_Frame - NormalDate" when so).
    bool IsLimitTime();
    // Still before the treasure protection date (same log line).
    bool IsLimitOver_treasure();
    // Today is Monday to Friday (local clock).
    static bool IsWorkingDay();
    // Now is within the working hours.
    static bool IsWorkingHour();
    // The working-time restriction is on and applies now (logs "Varn_AD_Frame - Time").
    static bool IsWorkingTime();
    // The location restriction applies; true while the location query has not succeeded.
    static bool IsLimitLocation();
    // Starts the IP-location query when the restriction is on and nothing is known yet;
    // returns whether the location matched so far.
    bool CheckLimitLocalition();
    // The IP-location query: GET jsonUrl, then search the body for the places of the list.
    engine::Routine GetLocationAndCheckLimit(std::string jsonUrl);
    // Enforced advertisement type of today's first special date with a type, 0 if none.
    static int32_t TodayEnforceAdType();
    // Whole seconds since 1970-01-01 UTC of a local date-time (0 and a log line when the
    // parts are not a real moment).
    int64_t ToUnixEpochDate(const SerializableDateTime& dateTime);

    // The IP-location address: "https://" + the setting ads.ipLocationHost + "/getIp"; ""
    // when the setting is empty.
    static std::string IpLocationUrl();

    // Class-level rule state.
    static std::map<AdLocal, std::vector<std::string>> limitLocationDict;
    static bool isAdInit;
    static ::Platform platform;
    static bool BlackWhiteOpen;
    static bool HasTreasure;
    static bool LimitLocationOpen;
    static bool LimitWorkingTimeOpen;
    static SerializableDateTime limitTime;
    static SerializableDateTime limitTime_treasure;
    static time_h_m limit_start;
    static time_h_m limit_end;
    static std::shared_ptr<SelectedDatesScriptObject> selectedDatesSO;
    static AdLocal limitLocaltionType;
    static bool isLimitLocation;

protected:
    // Shared by the date questions: limit strictly later than now, in whole seconds.
    bool IsBeforeNow(const SerializableDateTime& limit);
};

} // namespace Varn::AdFrame
