#include "ads/SennAdLimit.h"

#include "engine/core/Log.h"
#include "engine/core/Reflect.h"

using namespace Varn::AdFrame;

bool SennAdLimit::CanShowBanner() { return SwitchAbove(0, 0, "Banner"); }
bool SennAdLimit::CanShowOtherNative() { return SwitchAbove(0, 0, "OtherNative"); }
// The treasure offer is switched by the second package and channel pair.
bool SennAdLimit::CanShowTreasure() { return SwitchAbove(1, 0, "Treasure"); }

ENGINE_REFLECT(SennAdLimit) {}
