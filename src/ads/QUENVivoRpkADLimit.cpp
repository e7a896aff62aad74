/*
 * The treasure offer looks at getGGType alone, so dates, working hours and location do not hold it
 * back.
 */
#include "ads/QUENVivoRpkADLimit.h"

#include "engine/core/Log.h"
#include "engine/core/Reflect.h"

using namespace Varn::AdFrame;

bool QUENVivoRpkADLimit::CanShowBanner() { return !IsLimitTime() && !IsWorkingTime() && !IsLimitLocation(); }

bool QUENVivoRpkADLimit::CanShowOtherNative() { return !IsLimitTime() && !IsWorkingTime() && !IsLimitLocation(); }

bool QUENVivoRpkADLimit::CanShowTreasure() {
    // A value of 2 passes silently; 1 is refused and logged.
    if (getGGType > 1) return true;
    engine::Log::Info(std::string(Const::AdFrameName) + " Block +  Treasure " + std::to_string(getGGType));
    return false;
}

ENGINE_REFLECT(QUENVivoRpkADLimit) {}
