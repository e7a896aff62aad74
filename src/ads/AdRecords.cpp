// Reflection of the advertising records: field order here is the key order of their JSON
// form, which the host receives (parameters) or sends (signals).
#include "ads/AdLimitPara.h"
#include "ads/AdParam.h"
#include "ads/AdRecords.h"
#include "ads/LimitStrategy.h"
#include "ads/SerializableDateTime.h"
#include "ads/StartAllData.h"

#include "engine/core/Reflect.h"

// Each string is the JSON key, separate from the member's name, so renaming a member leaves the
// JSON alone while editing the string changes it. A moment is kept as six separate values, not as
// date text: the default limitTime has year 2024, month 1, day 1, hour 19, minute 0 and second 0.
ENGINE_REFLECT(Varn::AdFrame::SerializableDateTime) {
    using T = Varn::AdFrame::SerializableDateTime;
    Field("year", &T::year);
    Field("month", &T::month);
    Field("day", &T::day);
    Field("hour", &T::hour);
    Field("minute", &T::minute);
    Field("second", &T::second);
}

// There is no key for a date or for seconds, so a time is exact to the minute and belongs to no
// particular day.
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

// Four pairs, each a switch followed by the moment, list or hours it governs. The entries do not
// depend on one another, so limitStrategy is listed even while LimitWorkingTimeOpen is false.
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

// Appears in AdParam's JSON under the key startAllData, so keys such as company and age do not sit
// beside projectName.
ENGINE_REFLECT(Varn::AdFrame::StartAllData) {
    using T = Varn::AdFrame::StartAllData;
    Field("usingTextArea", &T::usingTextArea);
    Field("YSCompany", &T::YSCompany);
    Field("YSCompanyTextArea", &T::YSCompanyTextArea);
    Field("company", &T::company);
    Field("accession", &T::accession);
    Field("age", &T::age);
}

// Follows the declaration order of the struct. A member added there but not listed here is left
// out of the JSON, with no compile error to point at it.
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
    // Inside T this name is the member, not the record type that shares it; the same holds for
    // PackType below.
    Field("AdLimitPara", &T::AdLimitPara);
    Field("ADLimitType", &T::ADLimitType);
    Field("HKT_PKG", &T::HKT_PKG);
    Field("Changle", &T::Changle);
    Field("PackType", &T::PackType);
    Field("PuryingPackName", &T::PuryingPackName);
    Field("PuryingAppID", &T::PuryingAppID);
}

// Host-side signals and the web-assembly host's records (base fields first).
ENGINE_REFLECT(Varn::AdFrame::RewardVerifyConfig) {
    using T = Varn::AdFrame::RewardVerifyConfig;
    Field("customData", &T::customData);
    Field("userId", &T::userId);
}

ENGINE_REFLECT(Varn::AdFrame::Advertisement) {
    using T = Varn::AdFrame::Advertisement;
    Field("adType", &T::adType);
    Field("uniqueId", &T::uniqueId);
    Field("rewarded", &T::rewarded);
    Field("shown", &T::shown);
    Field("clicked", &T::clicked);
    // The verification data stays under one key, unlike AdDisplayOptions, which lists customData
    // and userId directly.
    Field("rewardVerifyConfig", &T::rewardVerifyConfig);
    Field("isFullScreen", &T::isFullScreen);
}

// Each of the six signals that follow lists code and message again, so a field added to this base
// needs an entry in those as well.
ENGINE_REFLECT(Varn::AdFrame::SignalBase) {
    using T = Varn::AdFrame::SignalBase;
    Field("code", &T::code);
    Field("message", &T::message);
}

ENGINE_REFLECT(Varn::AdFrame::AdsLoadSignal) {
    using T = Varn::AdFrame::AdsLoadSignal;
    // The address of an inherited member has the type of a pointer into the base class. The cast
    // turns it into a pointer into T, so inherited and own fields reach Field with the same class
    // type.
    Field("code", static_cast<decltype(T::code) T::*>(&T::code));
    Field("message", static_cast<decltype(T::message) T::*>(&T::message));
    Field("ads", &T::ads);
}

// The keys from adType to clicked match those of Advertisement but are registered separately, so a
// key renamed there has to be renamed here too if both are to stay alike.
ENGINE_REFLECT(Varn::AdFrame::AdsShowSignal) {
    using T = Varn::AdFrame::AdsShowSignal;
    Field("code", static_cast<decltype(T::code) T::*>(&T::code));
    Field("message", static_cast<decltype(T::message) T::*>(&T::message));
    Field("adType", &T::adType);
    Field("uniqueId", &T::uniqueId);
    Field("rewarded", &T::rewarded);
    Field("shown", &T::shown);
    Field("clicked", &T::clicked);
}

ENGINE_REFLECT(Varn::AdFrame::AdsStatusSignal) {
    using T = Varn::AdFrame::AdsStatusSignal;
    Field("code", static_cast<decltype(T::code) T::*>(&T::code));
    Field("message", static_cast<decltype(T::message) T::*>(&T::message));
    // Capital first letters here, against adType in AdsShowSignal; JSON keys are case-sensitive,
    // so the two are not interchangeable.
    Field("AdType", &T::AdType);
    Field("AdStatus", &T::AdStatus);
}

// openID here and thirdOpenId in Login_VerifySignal are different keys, so a reader written for
// one signal finds nothing under the other's.
ENGINE_REFLECT(Varn::AdFrame::LoginSignal) {
    using T = Varn::AdFrame::LoginSignal;
    Field("code", static_cast<decltype(T::code) T::*>(&T::code));
    Field("message", static_cast<decltype(T::message) T::*>(&T::message));
    Field("accountName", &T::accountName);
    Field("needBinding", &T::needBinding);
    Field("authorizationCode", &T::authorizationCode);
    Field("idToken", &T::idToken);
    Field("openID", &T::openID);
    Field("avatarUri", &T::avatarUri);
    Field("nickName", &T::nickName);
    Field("email", &T::email);
    Field("authorizedScopes", &T::authorizedScopes);
    Field("showLoginDialog", &T::showLoginDialog);
}

ENGINE_REFLECT(Varn::AdFrame::LogoutSignal) {
    using T = Varn::AdFrame::LogoutSignal;
    Field("code", static_cast<decltype(T::code) T::*>(&T::code));
    Field("message", static_cast<decltype(T::message) T::*>(&T::message));
    Field("state", &T::state);
}

ENGINE_REFLECT(Varn::AdFrame::Login_VerifySignal) {
    using T = Varn::AdFrame::Login_VerifySignal;
    Field("code", static_cast<decltype(T::code) T::*>(&T::code));
    Field("message", static_cast<decltype(T::message) T::*>(&T::message));
    Field("thirdOpenId", &T::thirdOpenId);
    Field("isRealName", &T::isRealName);
}

// Shares thirdOpenId and isRealName with Login_VerifySignal but has no code or message, so the
// outcome of a call cannot be read from it.
ENGINE_REFLECT(Varn::AdFrame::ThirdUserInfo) {
    using T = Varn::AdFrame::ThirdUserInfo;
    Field("thirdOpenId", &T::thirdOpenId);
    Field("isRealName", &T::isRealName);
    Field("isAdult", &T::isAdult);
    Field("ageRange", &T::ageRange);
}

ENGINE_REFLECT(Varn::AdFrame::OHThirdAccountInfo) {
    using T = Varn::AdFrame::OHThirdAccountInfo;
    Field("accountIcon", &T::accountIcon);
    Field("accountName", &T::accountName);
}

ENGINE_REFLECT(Varn::AdFrame::AdDisplayOptions) {
    using T = Varn::AdFrame::AdDisplayOptions;
    Field("customData", &T::customData);
    Field("userId", &T::userId);
    Field("useMobileDataReminder", &T::useMobileDataReminder);
    Field("mute", &T::mute);
    Field("audioFocusType", &T::audioFocusType);
    Field("refreshTime", &T::refreshTime);
}

// The child-protection and mobile-traffic keys are in AdOptions, so the JSON of this record alone
// does not carry them.
ENGINE_REFLECT(Varn::AdFrame::AdRequestParams) {
    using T = Varn::AdFrame::AdRequestParams;
    Field("adId", &T::adId);
    Field("adType", &T::adType);
    Field("adCount", &T::adCount);
    Field("adWidth", &T::adWidth);
    Field("adHeight", &T::adHeight);
    Field("adSearchKeyword", &T::adSearchKeyword);
    Field("isPreload", &T::isPreload);
    Field("enableDirectReturnVideoAd", &T::enableDirectReturnVideoAd);
    Field("oaid", &T::oaid);
}

ENGINE_REFLECT(Varn::AdFrame::AdOptions) {
    using T = Varn::AdFrame::AdOptions;
    Field("tagForChildProtection", &T::tagForChildProtection);
    Field("adContentClassification", &T::adContentClassification);
    Field("nonPersonalizedAd", &T::nonPersonalizedAd);
    Field("totalDuration", &T::totalDuration);
    Field("placementAdCountDownDesc", &T::placementAdCountDownDesc);
    Field("allowMobileTraffic", &T::allowMobileTraffic);
    Field("tagForUnderAgeOfPromise", &T::tagForUnderAgeOfPromise);
}

// The leading underscores are part of the keys: a reader must look for _callbackId, not
// callbackId. Both entries are repeated in the three callback results below, so a new base field
// has to be added there too.
ENGINE_REFLECT(HWWASM::CustomNativeAdCallbackResultBase) {
    using T = HWWASM::CustomNativeAdCallbackResultBase;
    Field("_callbackId", &T::_callbackId);
    Field("_callbackType", &T::_callbackType);
}

ENGINE_REFLECT(HWWASM::CustomNativeAdCallbackResult) {
    using T = HWWASM::CustomNativeAdCallbackResult;
    Field("_callbackId", static_cast<decltype(T::_callbackId) T::*>(&T::_callbackId));
    Field("_callbackType", static_cast<decltype(T::_callbackType) T::*>(&T::_callbackType));
    Field("code", &T::code);
    Field("msg", &T::msg);
}

// Uses errCode and errMsg where CustomNativeAdCallbackResult uses code and msg, so one cannot be
// read as the other although both begin with the callback fields.
ENGINE_REFLECT(HWWASM::CustomNativeAdErrorCallbackResult) {
    using T = HWWASM::CustomNativeAdErrorCallbackResult;
    Field("_callbackId", static_cast<decltype(T::_callbackId) T::*>(&T::_callbackId));
    Field("_callbackType", static_cast<decltype(T::_callbackType) T::*>(&T::_callbackType));
    Field("errCode", &T::errCode);
    Field("errMsg", &T::errMsg);
}

ENGINE_REFLECT(HWWASM::CustomNativeAdItem) {
    using T = HWWASM::CustomNativeAdItem;
    Field("adId", &T::adId);
    Field("title", &T::title);
    Field("desc", &T::desc);
    Field("source", &T::source);
    Field("icon", &T::icon);
    Field("imgUrlList", &T::imgUrlList);
    Field("videoUrlList", &T::videoUrlList);
    Field("videoRatio", &T::videoRatio);
    Field("logoUrl", &T::logoUrl);
    Field("clickBtnTxt", &T::clickBtnTxt);
    Field("creativeType", &T::creativeType);
    Field("interactionType", &T::interactionType);
}

// Has no code or message key of its own; beyond the callback fields, adList is the whole result.
ENGINE_REFLECT(HWWASM::CustomNativeAdSuccessCallbackResult) {
    using T = HWWASM::CustomNativeAdSuccessCallbackResult;
    Field("_callbackId", static_cast<decltype(T::_callbackId) T::*>(&T::_callbackId));
    Field("_callbackType", static_cast<decltype(T::_callbackType) T::*>(&T::_callbackType));
    Field("adList", &T::adList);
}

// With no fields listed, these two types are registered but contribute no keys; a member added to
// either stays out of its JSON until it gets an entry.
ENGINE_REFLECT(HWWASM::CustomNativeAd) {}
ENGINE_REFLECT(HWWASM::CustomNativeAdHandler) {}
