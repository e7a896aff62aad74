/*
 * Answers whether advertisements are restricted now by date, working hours or place, and which
 * kind today's date forces. OnInit copies the current parameters into static members, so every
 * AdLimit object shares one set of rules. The time checks compare those values with a fresh clock
 * reading at each call. The place check has two steps: CheckLimitLocalition starts a web lookup,
 * and its routine later records the outcome that IsLimitLocation reads.
 */
#include "ads/AdLimit.h"

#include "ads/AdParamScriptObject.h"
#include "ads/AdTimeRules.h"
#include "ads/LimitLocations.h"
#include "ads/SelectedDatesScriptObject.h"

#include "engine/core/Clock.h"
#include "engine/core/Config.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/net/WebRequest.h"

#include <ctime>

// Settings read here.
ENGINE_CONFIG_STRING("ads.ipLocationHost");

namespace Varn::AdFrame {

namespace {

// The clock is read once, so all six fields belong to the same instant even when midnight passes
// during the call.
SerializableDateTime LocalNow() {
    const engine::LocalTime t = engine::Clock::Local();
    return SerializableDateTime(t.year, t.month, t.day, t.hour, t.minute, t.second);
}

// Static initialisation cannot rely on the engine clock being set up yet; the system clock
// is what it would read then anyway.
SerializableDateTime SetUpMoment() { return SerializableDateTime::FromUnixSeconds(std::time(nullptr)); }

} // namespace

std::map<AdLocal, std::vector<std::string>> AdLimit::limitLocationDict = LimitLocations::DefaultLists();
// True once a location request has succeeded; parameter loading does not touch it.
bool AdLimit::isAdInit = false;
::Platform AdLimit::platform = ::Platform::VivoApk;
bool AdLimit::BlackWhiteOpen = true;
bool AdLimit::HasTreasure = false;
bool AdLimit::LimitLocationOpen = false;
bool AdLimit::LimitWorkingTimeOpen = false;
// Both moments begin as the time of static initialisation and stay there until GetParamData
// receives a valid replacement.
SerializableDateTime AdLimit::limitTime = SetUpMoment();
SerializableDateTime AdLimit::limitTime_treasure = SetUpMoment();
time_h_m AdLimit::limit_start{};
time_h_m AdLimit::limit_end{};
std::shared_ptr<SelectedDatesScriptObject> AdLimit::selectedDatesSO;
AdLocal AdLimit::limitLocaltionType = AdLocal::FewRegions;
// A false value means "not restricted" only when isAdInit is true; before that the place is simply
// unknown.
bool AdLimit::isLimitLocation = false;

// These three return stored flags as they are, without consulting the clock, the place or the
// switches.
bool AdLimit::CanShowBanner() { return canShowBanner; }
bool AdLimit::CanShowOtherNative() { return canShowOtherNative; }
bool AdLimit::CanShowTreasure() { return canShowTreasure; }

// The selected dates are kept even if the parameters turn out to be missing, so TodayEnforceAdType
// works independently of them.
void AdLimit::OnInit(std::shared_ptr<AdParamScriptObject> param, std::shared_ptr<SelectedDatesScriptObject> selected) {
    selectedDatesSO = std::move(selected);
    GetParamData(param.get());
}

void AdLimit::GetParamData(const AdParamScriptObject* param) {
    const AdParam* current = param ? param->GetAdParam() : nullptr;
    // Returning before the first assignment keeps the earlier rules whole instead of mixing old
    // and new values.
    if (!current) {
        engine::Log::Error(std::string(Const::AdFrameName) + " 限制规则没有拿到当前广告参数，规则保持初始状态");
        return;
    }
    engine::Log::Info(AdParamScriptObject::ToJson(*current).dump());
    const AdLimitPara& p = current->AdLimitPara;
    BlackWhiteOpen = p.BlackWhiteOpen;
    HasTreasure = p.HasTreasure;
    LimitLocationOpen = p.LimitLocationOpen;
    limitLocaltionType = p.LimitLocationType;
    LimitWorkingTimeOpen = p.LimitWorkingTimeOpen;
    // A date the editor let through with impossible parts (month 13) would make every
    // comparison meaningless: keep the previous moment and say so.
    if (p.limitTime.IsValid())
        limitTime = p.limitTime;
    else
        engine::Log::Error(std::string(Const::AdFrameName) + " limitTime 不是有效时间: " + p.limitTime.ToString());
    if (p.limitTime_treasure.IsValid())
        limitTime_treasure = p.limitTime_treasure;
    else
        engine::Log::Error(std::string(Const::AdFrameName) +
                           " limitTime_treasure 不是有效时间: " + p.limitTime_treasure.ToString());
    platform = current->platform;
    limit_start = p.limitStrategy.start;
    limit_end = p.limitStrategy.end;
}

// An invalid date becomes 0, which callers cannot tell from the epoch itself; only the log shows
// the difference.
int64_t AdLimit::ToUnixEpochDate(const SerializableDateTime& dateTime) {
    const auto seconds = dateTime.ToUnixSeconds();
    if (!seconds) {
        engine::Log::Error(std::string(Const::AdFrameName) + " 无效时间: " + dateTime.ToString());
        return 0;
    }
    return static_cast<int64_t>(*seconds);
}

// Both times go through the same conversion, so they are compared in the same unit. The current
// time is passed first and the limit second.
bool AdLimit::IsBeforeNow(const SerializableDateTime& limit) {
    const int64_t limitSeconds = ToUnixEpochDate(limit);
    const int64_t nowSeconds = ToUnixEpochDate(LocalNow());
    if (!AdTimeRules::IsBefore(nowSeconds, limitSeconds)) return false;
    engine::Log::Info(std::string(Const::AdFrameName) + " - NormalDate");
    return true;
}

bool AdLimit::IsLimitTime() { return IsBeforeNow(limitTime); }
bool AdLimit::IsLimitOver_treasure() { return IsBeforeNow(limitTime_treasure); }

bool AdLimit::IsWorkingDay() { return AdTimeRules::IsWorkingDay(LocalNow()); }

bool AdLimit::IsWorkingHour() { return AdTimeRules::IsWorkingHour(LocalNow(), limit_start, limit_end); }

bool AdLimit::IsWorkingTime() {
    // The switch is tested first, so with it off the answer is false without reading the clock.
    if (LimitWorkingTimeOpen && IsWorkingHour() && IsWorkingDay()) {
        engine::Log::Info(std::string(Const::AdFrameName) + " - Time");
        return true;
    }
    return false;
}

bool AdLimit::IsLimitLocation() {
    if (!LimitLocationOpen) return false;
    if (isLimitLocation) engine::Log::Info(std::string(Const::AdFrameName) + " - Pos");
    // With the switch on, an unknown place counts as restricted: until a lookup succeeds the
    // answer is true, whatever isLimitLocation holds.
    if (isAdInit) return isLimitLocation;
    engine::Log::Info("广告初始化失败");
    return true;
}

std::string AdLimit::IpLocationUrl() {
    const std::string host = engine::Config::GetString("ads.ipLocationHost", "");
    return host.empty() ? std::string() : "https://" + host + "/getIp";
}

bool AdLimit::CheckLimitLocalition() {
    if (!LimitLocationOpen) return false;
    // The routine may still be waiting for its reply when the next line runs, so a restriction it
    // finds can show up only in a later call.
    if (!isAdInit && !isLimitLocation) StartRoutine(GetLocationAndCheckLimit(IpLocationUrl()));
    return isLimitLocation;
}

// The address is taken by value so that the coroutine owns its copy while suspended.
engine::Routine AdLimit::GetLocationAndCheckLimit(std::string jsonUrl) {
    auto request = engine::WebRequest::Get(jsonUrl);
    co_await request;
    // A failed request leaves isAdInit false, so IsLimitLocation keeps answering true and a later
    // CheckLimitLocalition can try again.
    if (request->Result() != engine::WebRequestResult::Success) {
        engine::Log::Error(request->Error());
        co_return;
    }
    isAdInit = true;
    const auto found = limitLocationDict.find(limitLocaltionType);
    // A region type without a list still counts as a finished lookup, and the restriction flag
    // stays as it was.
    if (found == limitLocationDict.end()) co_return;
    if (LimitLocations::FirstListedPlace(request->Body(), found->second)) isLimitLocation = true;
}

int32_t AdLimit::TodayEnforceAdType() {
    if (!selectedDatesSO) return 0;
    const SerializableDateTime today = LocalNow();
    for (const DateInfo& info : selectedDatesSO->GetSelectedDates()) {
        // Type 0 means nothing is forced, so such entries are passed over, and the first other
        // match wins: entries for today with types 0, 2 and 3 give 2.
        if (info.type != 0 && info.date.SameDay(today)) {
            engine::Log::Info(" AD - Special Date" + std::to_string(info.type));
            return info.type;
        }
    }
    return 0;
}

} // namespace Varn::AdFrame

// Only the per-placement flags are registered; the rules loaded by GetParamData are not.
ENGINE_REFLECT(Varn::AdFrame::AdLimit) {
    using T = Varn::AdFrame::AdLimit;
    Field("canShowBanner", &T::canShowBanner);
    Field("canShowOtherNative", &T::canShowOtherNative);
    Field("canShowTreasure", &T::canShowTreasure);
}
