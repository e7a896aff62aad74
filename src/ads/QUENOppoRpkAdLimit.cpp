#include "ads/QUENOppoRpkAdLimit.h"

#include "engine/core/Log.h"
#include "engine/core/Reflect.h"

using namespace Varn::AdFrame;

bool QUENOppoRpkAdLimit::CanShowBanner() { return !IsLimitTime() && !IsWorkingTime() && !IsLimitLocation(); }

bool QUENOppoRpkAdLimit::CanShowOtherNative() {
    if (getGGType > 1) return true;
    // This rule's native refusal writes the treasure line; log searches rely on that text.
    engine::Log::Info(std::string(Const::AdFrameName) + " Block +  Treasure " + std::to_string(getGGType));
    return false;
}
bool QUENOppoRpkAdLimit::CanShowTreasure() {
    return HasTreasure && !IsLimitTime() && !IsWorkingTime() && !IsLimitLocation();
}

ENGINE_REFLECT(QUENOppoRpkAdLimit) {}
