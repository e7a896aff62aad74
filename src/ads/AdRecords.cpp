// Reflection of the advertising parameter records: field order here is the key order of
// their JSON form, which the host receives.
#include "ads/AdLimitPara.h"
#include "ads/AdParam.h"
#include "ads/LimitStrategy.h"
#include "ads/SerializableDateTime.h"
#include "ads/StartAllData.h"

#include "engine/core/Reflect.h"

ENGINE_REFLECT(Varn::AdFrame::SerializableDateTime) {
    using T = Varn::AdFrame::SerializableDateTime;
    Field("year", &T::year);
    Field("month", &T::month);
    Field("day", &T::day);
    Field("hour", &T::hour);
    Field("minute", &T::minute);
    Field("second", &T::second);
}

ENGINE_REFLECT(Varn::AdFrame::time_h_m) {
    using T = Varn::AdFrame::time_h_m;
    Field("hour", &T::hour);
    Field("minute", &T::minute);
}

ENGINE_REFLECT(Varn::AdFrame::LimitStrategy) {
    using T = Varn::AdFrame::LimitStrategy;
    Field("start", &T::start);
    Field("end", &T::end);
}

ENGINE_REFLECT(Varn::AdFrame::AdLimitPara) {
    using T = Varn::AdFrame::AdLimitPara;
    Field("BlackWhiteOpen", &T::BlackWhiteOpen);
    Field("limitTime", &T::limitTime);
    Field("HasTreasure", &T::HasTreasure);
    Field("limitTime_treasure", &T::limitTime_treasure);
    Field("LimitLocationOpen", &T::LimitLocationOpen);
    Field("LimitLocationType", &T::LimitLocationType);
    Field("LimitWorkingTimeOpen", &T::LimitWorkingTimeOpen);
    Field("limitStrategy", &T::limitStrategy);
}

ENGINE_REFLECT(Varn::AdFrame::StartAllData) {
    using T = Varn::AdFrame::StartAllData;
    Field("usingTextArea", &T::usingTextArea);
    Field("YSCompany", &T::YSCompany);
    Field("YSCompanyTextArea", &T::YSCompanyTextArea);
    Field("company", &T::company);
    Field("accession", &T::accession);
    Field("age", &T::age);
}

ENGINE_REFLECT(Varn::AdFrame::AdParam) {
    using T = Varn::AdFrame::AdParam;
    Field("projectName", &T::projectName);
    Field("platform", &T::platform);
    Field("appID", &T::appID);
    Field("startAllData", &T::startAllData);
    Field("SplashId", &T::SplashId);
    Field("BannerId", &T::BannerId);
    Field("RewardVideoId", &T::RewardVideoId);
    Field("OtherNativeId", &T::OtherNativeId);
    Field("PauseNativeId", &T::PauseNativeId);
    Field("ResultNativeId", &T::ResultNativeId);
    Field("InsertId", &T::InsertId);
    Field("AdLimitPara", &T::AdLimitPara);
    Field("ADLimitType", &T::ADLimitType);
    Field("HKT_PKG", &T::HKT_PKG);
    Field("Changle", &T::Changle);
    Field("PackType", &T::PackType);
    Field("PuryingPackName", &T::PuryingPackName);
    Field("PuryingAppID", &T::PuryingAppID);
}
