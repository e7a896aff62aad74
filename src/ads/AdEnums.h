#pragma once
// The advertising framework's enumerations. Their values are fixed: parameter assets and
// other parts of the game store and compare them as integers.
#include "engine/core/EnumValues.h"

#include <cstdint>
#include <string>

// Store platform of a build; picks the adapter the facade attaches.
enum class Platform : int32_t {
    VivoRpk = 0,
    VivoApk = 1,
    OppoRpk = 2,
    OppoApk = 3,
    HuaweiRpk = 4,
    HuaweiRpkTest = 5,
    HuaweiApk = 6,
    XiaomiRpk = 7,
    XiaomiApk = 8,
    Kuaishou = 9,
    HonorRpk = 10,
    HonorApk = 11,
    TT = 12,
    Ohos = 13,
    Wx = 14,
};
ENGINE_ENUM_VALUES(Platform, VivoRpk, VivoApk, OppoRpk, OppoApk, HuaweiRpk, HuaweiRpkTest, HuaweiApk, XiaomiRpk,
                   XiaomiApk, Kuaishou, HonorRpk, HonorApk, TT, Ohos, Wx);

// Normal package, or paid-acquisition package (which carries the behaviour reporter).
enum class PackType : int32_t {
    Normal = 0,          // "正常包"
    PaidAcquisition = 1, // "买量包"
};
ENGINE_ENUM_VALUES(PackType, Normal, PaidAcquisition);

// Name of a platform as written in logs ("HuaweiRpkTest"); the number for values outside the list.
std::string ToName(Platform platform);
// Display name of a package type ("正常包", "买量包"); the number otherwise.
std::string ToName(PackType type);

// When a placement helper requests its advertisement.
enum class WhenShow : int32_t {
    OnEnable = 0,
    OnButtonClick = 1,
    OnToggleChangeOn = 2,
    OnDisable = 3,
};
ENGINE_ENUM_VALUES(WhenShow, OnEnable, OnButtonClick, OnToggleChangeOn, OnDisable);

namespace Varn::AdFrame {

// Kind of advertisement a placement helper requests.
enum class AdType : int32_t {
    Splash = 1,
    Native = 3,
    Reward = 7,
    Banner = 8,
    Interstitial = 12,
    cinema = 60,
};
ENGINE_ENUM_VALUES(AdType, Splash, Native, Reward, Banner, Interstitial, cinema);

// Which native placement (and placement identifier) a native request is for.
enum class NativeType : int32_t {
    Other = 0,
    Pause = 1,
    Result = 2,
};
ENGINE_ENUM_VALUES(NativeType, Other, Pause, Result);

// Which restriction rule the facade attaches.
enum class AdLimitType : int32_t {
    Normal = 0, // "正常屏蔽"
    Maro = 1,   // "Maro开关屏蔽"
    Senn = 2,   // "Senn开关屏蔽"
    Quen = 3,   // "Quen开关屏蔽"
};
ENGINE_ENUM_VALUES(AdLimitType, Normal, Maro, Senn, Quen);

// Name of a native kind as written in logs ("Other", "Pause", "Result"); the number otherwise.
std::string ToName(NativeType type);
// Display name of a rule type ("正常屏蔽" ...); the number otherwise.
std::string ToName(AdLimitType type);

// Constants of the framework.
struct Const {
    // The tag the framework's log lines start with.
    static constexpr const char* AdFrameName = "Varn_AD_Frame";
};

} // namespace Varn::AdFrame
