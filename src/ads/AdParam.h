#pragma once
// One advertising parameter set: platform, placement identifiers, restriction rule and its
// parameters, package data. Fields are in the order of its JSON form (the host receives it).
#include "ads/AdEnums.h"
#include "ads/AdLimitPara.h"
#include "ads/StartAllData.h"

#include <string>

#include "engine/core/TypeInfo.h"

namespace Varn::AdFrame {

struct AdParam {
    ENGINE_RECORD(AdParam)
public:
    // Application name shown to the player and in logs.
    std::string projectName = "广告名称";
    // Store platform of the build.
    ::Platform platform = ::Platform::VivoRpk;
    // Application identifier on the advertising platform.
    std::string appID = "AppID";
    // Start-screen texts and age rating.
    StartAllData startAllData;
    // Placement identifiers.
    std::string SplashId = "SplashId";
    std::string BannerId = "BannerId";
    std::string RewardVideoId = "RewardVideoId";
    std::string OtherNativeId = "OtherNativeId";
    std::string PauseNativeId = "PauseNativeId";
    std::string ResultNativeId = "ResultNativeId";
    std::string InsertId = "InsertId";
    // Restriction parameters.
    ::Varn::AdFrame::AdLimitPara AdLimitPara;
    // Restriction rule to attach.
    AdLimitType ADLimitType = AdLimitType::Normal;
    // Package name(s) sent to the data centre (comma-separated for the multi-pair rules).
    std::string HKT_PKG;
    // Channel name(s) sent to the data centre.
    std::string Changle;
    // Normal or paid-acquisition package.
    ::PackType PackType = ::PackType::Normal;
    // Package name and store application id reported by the behaviour reporter.
    std::string PuryingPackName = "com.pov.vorpa.xyx.huawei";
    std::string PuryingAppID = "C275318640";
};

} // namespace Varn::AdFrame
