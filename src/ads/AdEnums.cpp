/*
 * Turns enumeration values into text for logs and display. A value outside the known list is
 * returned as its decimal number, so an unexpected stored integer still yields readable output.
 */
#include "ads/AdEnums.h"

std::string ToName(Platform platform) {
    // Indexed by the enumeration value, so the order must match Platform: 13 gives "Ohos". A new
    // platform needs an entry here and a higher bound than 14 in the check below, or it prints as
    // a number.
    static const char* names[] = {"VivoRpk",       "VivoApk",   "OppoRpk",   "OppoApk",   "HuaweiRpk",
                                  "HuaweiRpkTest", "HuaweiApk", "XiaomiRpk", "XiaomiApk", "Kuaishou",
                                  "HonorRpk",      "HonorApk",  "TT",        "Ohos",      "Wx"};
    const auto v = static_cast<int32_t>(platform);
    return v >= 0 && v <= 14 ? names[v] : std::to_string(v);
}

std::string ToName(PackType type) {
    switch (type) {
        case PackType::Normal:
            return "正常包";
        case PackType::PaidAcquisition:
            return "买量包";
    }
    return std::to_string(static_cast<int32_t>(type));
}

namespace Varn::AdFrame {

std::string ToName(NativeType type) {
    switch (type) {
        case NativeType::Other:
            return "Other";
        case NativeType::Pause:
            return "Pause";
        case NativeType::Result:
            return "Result";
    }
    return std::to_string(static_cast<int32_t>(type));
}

std::string ToName(AdLimitType type) {
    switch (type) {
        case AdLimitType::Normal:
            return "正常屏蔽";
        case AdLimitType::Maro:
            return "Maro开关屏蔽";
        case AdLimitType::Senn:
            return "Senn开关屏蔽";
        case AdLimitType::Quen:
            return "Quen开关屏蔽";
    }
    return std::to_string(static_cast<int32_t>(type));
}

} // namespace Varn::AdFrame
