/*
 * Compares getGGType with a fixed threshold for each kind; a refusal logs the kind and the value.
 */
#include "ads/QuenAdLimit.h"

#include "engine/core/Log.h"
#include "engine/core/Reflect.h"

using namespace Varn::AdFrame;

bool QuenAdLimit::CanShowBanner() {
    if (getGGType > 1) return true;
    engine::Log::Info(std::string(Const::AdFrameName) + " Block + Banner " + std::to_string(getGGType));
    return false;
}
bool QuenAdLimit::CanShowOtherNative() {
    if (getGGType > 1) return true;
    engine::Log::Info(std::string(Const::AdFrameName) + " Block + OtherNative " + std::to_string(getGGType));
    return false;
}
bool QuenAdLimit::CanShowTreasure() {
    // The threshold is lower here: at 1 this offer is allowed while banners and Other natives are
    // refused; at 0 all three are refused.
    if (getGGType > 0) return true;
    engine::Log::Info(std::string(Const::AdFrameName) + " Block +  Treasure " + std::to_string(getGGType));
    return false;
}

ENGINE_REFLECT(QuenAdLimit) {}
