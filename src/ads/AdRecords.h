/*
 * Holds data-only structs in two families that report outcomes differently. Signals inherit a code
 * and message from SignalBase and name themselves through a virtual Identify(), so they can be
 * told apart through a base reference. The HWWASM callback results share an id and an outcome
 * type, and have no virtual methods. A fresh signal reports no error, whereas a fresh callback
 * result reports failure. Since fields are written in declaration order, moving one changes the
 * JSON.
 */
#pragma once
// Plain records for host-side advertising and login messages, and the HWWASM records of a
// custom native advertisement on a web-assembly host. The game declares them with their
// defaults so that host messages of these shapes can be read and written (engine::ToJson /
// engine::FromJson, keys in declaration order); no adapter builds or reads them yet.
#include "engine/core/Component.h"
#include "engine/core/EnumValues.h"
#include "engine/core/TypeInfo.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Varn::AdFrame {

enum class ThirdUserAgeRange : int32_t { AGE_RANGE_8 = 1, AGE_RANGE_16 = 2, AGE_RANGE_18 = 3, AGE_RANGE_ADULT = 4 };
ENGINE_ENUM_VALUES(ThirdUserAgeRange, AGE_RANGE_8, AGE_RANGE_16, AGE_RANGE_18, AGE_RANGE_ADULT);

struct RewardVerifyConfig {
    ENGINE_RECORD(RewardVerifyConfig)
public:
    std::string customData = "";
    std::string userId = "";
};

struct Advertisement {
    ENGINE_RECORD(Advertisement)
public:
    int32_t adType = 0;
    std::string uniqueId;
    bool rewarded = false;
    bool shown = false;
    bool clicked = false;
    RewardVerifyConfig rewardVerifyConfig;
    bool isFullScreen = true;
};

// Base of the host's signals: a result code ("" when there was no error) and a message.
struct SignalBase {
    ENGINE_RECORD(SignalBase)
public:
    virtual ~SignalBase() = default;
    // hasError() looks at this field alone: a signal with a message but an empty code counts as
    // free of error.
    std::string code = "";
    std::string message = "";
    // The record's full type name ("Varn.AdFrame.LoginSignal").
    virtual std::string Identify() const { return StaticType().fullName; }
    // True when code is not empty.
    bool hasError() const { return !code.empty(); }
};

struct AdsLoadSignal : SignalBase {
    ENGINE_RECORD(AdsLoadSignal)
public:
    // Can be empty while hasError() is false, so check both before taking the first entry.
    std::vector<Advertisement> ads;
    // StaticType() is resolved in the class that calls it, so each signal needs its own override.
    // Without this one, an AdsLoadSignal would identify itself as SignalBase.
    std::string Identify() const override { return StaticType().fullName; }
};

struct AdsShowSignal : SignalBase {
    ENGINE_RECORD(AdsShowSignal)
public:
    // These five fields repeat the start of Advertisement with the same defaults, but flat in the
    // signal; the reward configuration and isFullScreen are not carried.
    int32_t adType = 0;
    std::string uniqueId = "";
    bool rewarded = false;
    bool shown = false;
    bool clicked = false;
    std::string Identify() const override { return StaticType().fullName; }
};

struct AdsStatusSignal : SignalBase {
    ENGINE_RECORD(AdsStatusSignal)
public:
    // Spelled with a capital, unlike adType in AdsShowSignal, so code cannot treat the two signals
    // alike by field name.
    int32_t AdType = 0;
    std::string AdStatus;
    std::string Identify() const override { return StaticType().fullName; }
};

struct LoginSignal : SignalBase {
    ENGINE_RECORD(LoginSignal)
public:
    std::string accountName = "";
    bool needBinding = false;
    std::string authorizationCode = "";
    std::string idToken = "";
    std::string openID = "";
    std::string avatarUri = "";
    std::string nickName = "";
    std::string email = "";
    std::vector<std::string> authorizedScopes;
    bool showLoginDialog = false;
    std::string Identify() const override { return StaticType().fullName; }
};

struct LogoutSignal : SignalBase {
    ENGINE_RECORD(LogoutSignal)
public:
    std::string state = "";
    std::string Identify() const override { return StaticType().fullName; }
};

struct Login_VerifySignal : SignalBase {
    ENGINE_RECORD(Login_VerifySignal)
public:
    std::string thirdOpenId = "";
    // Text here but a bool in ThirdUserInfo, so copying between them needs a conversion, with a
    // decision on what the empty default means.
    std::string isRealName = "";
    std::string Identify() const override { return StaticType().fullName; }
};

struct ThirdUserInfo {
    ENGINE_RECORD(ThirdUserInfo)
public:
    // The default is not empty, so a test for an empty id cannot tell whether a message filled
    // this record.
    std::string thirdOpenId = "testPlayerThirdId";
    bool isRealName = false;
    bool isAdult = false;
    // Starts at 0, which is no named value of ThirdUserAgeRange (they run from 1 to 4); a switch
    // over it must cope with that.
    ThirdUserAgeRange ageRange = static_cast<ThirdUserAgeRange>(0);
};

struct OHThirdAccountInfo {
    ENGINE_RECORD(OHThirdAccountInfo)
public:
    std::string accountIcon = "";
    std::string accountName = "";
};

struct AdDisplayOptions {
    ENGINE_RECORD(AdDisplayOptions)
public:
    std::string customData = "";
    std::string userId = "";
    bool useMobileDataReminder = false;
    bool mute = false;
    int32_t audioFocusType = 0;
    int32_t refreshTime = 30000;
};

struct AdRequestParams {
    ENGINE_RECORD(AdRequestParams)
public:
    std::string adId = "";
    int32_t adType = 0;
    int32_t adCount = 1;
    int32_t adWidth = 360;
    int32_t adHeight = 57;
    std::string adSearchKeyword;
    bool isPreload = false;
    bool enableDirectReturnVideoAd = false;
    std::string oaid;
};

struct AdOptions {
    ENGINE_RECORD(AdOptions)
public:
    // An integer rather than a bool: the default of -1 is distinct from both 0 and 1, and a plain
    // truth test would take it as true.
    int32_t tagForChildProtection = -1;
    std::string adContentClassification = "A";
    int32_t nonPersonalizedAd = 0;
    int32_t totalDuration = 0;
    std::string placementAdCountDownDesc;
    int32_t allowMobileTraffic = 1;
    int32_t tagForUnderAgeOfPromise = -1;
};

} // namespace Varn::AdFrame

namespace HWWASM {

enum class CustomNativeAdCallbackType : int32_t { SUCCESS = 0, FAIL = 1, COMPLETE = 2 };
ENGINE_ENUM_VALUES(CustomNativeAdCallbackType, SUCCESS, FAIL, COMPLETE);

// There is no virtual destructor here, unlike in SignalBase, so a derived result must not be
// deleted through a pointer to this base.
struct CustomNativeAdCallbackResultBase {
    ENGINE_RECORD(CustomNativeAdCallbackResultBase)
public:
    std::string _callbackId;
    // Set explicitly because zero is SUCCESS: a record whose type was never filled in reads as a
    // failure.
    CustomNativeAdCallbackType _callbackType = CustomNativeAdCallbackType::FAIL;
};

struct CustomNativeAdCallbackResult : CustomNativeAdCallbackResultBase {
    ENGINE_RECORD(CustomNativeAdCallbackResult)
public:
    int32_t code = 0;
    std::string msg;
};

struct CustomNativeAdErrorCallbackResult : CustomNativeAdCallbackResultBase {
    ENGINE_RECORD(CustomNativeAdErrorCallbackResult)
public:
    // The error result names its fields errCode and errMsg, where CustomNativeAdCallbackResult has
    // code and msg; neither pair is in the shared base, so a reader needs the concrete type.
    int32_t errCode = 0;
    std::string errMsg;
};

struct CustomNativeAdItem {
    ENGINE_RECORD(CustomNativeAdItem)
public:
    std::string adId, title, desc, source, icon;
    std::vector<std::string> imgUrlList, videoUrlList, videoRatio;
    std::string logoUrl, clickBtnTxt;
    int32_t creativeType = 0;
    int32_t interactionType = 0;
};

struct CustomNativeAdSuccessCallbackResult : CustomNativeAdCallbackResultBase {
    ENGINE_RECORD(CustomNativeAdSuccessCallbackResult)
public:
    // Empty by default, and independent of _callbackType: this record too starts as FAIL until the
    // type is set.
    std::vector<CustomNativeAdItem> adList;
};

// A callback record generic over its result type; it has no members.
template <class TResult>
struct CustomNativeAdCallBack {};

// Components of the web-assembly host's custom native advertisement; no behaviour.
class CustomNativeAd : public engine::Component {
    ENGINE_TYPE(CustomNativeAd, ::engine::Component)
};
class CustomNativeAdHandler : public engine::Component {
    ENGINE_TYPE(CustomNativeAdHandler, ::engine::Component)
};

} // namespace HWWASM
