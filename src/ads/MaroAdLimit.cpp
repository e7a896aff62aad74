/*
 * Passes a pair index, a threshold and a log label to SwitchAbove for each kind of advertisement.
 */
#include "ads/MaroAdLimit.h"

#include "engine/core/Log.h"
#include "engine/core/Reflect.h"

using namespace Varn::AdFrame;

bool MaroAdLimit::CanShowBanner() { return SwitchAbove(0, 1, "Banner"); }
bool MaroAdLimit::CanShowOtherNative() { return SwitchAbove(0, 1, "OtherNative"); }
// A switch value of 2 lets banners through but still refuses this offer.
bool MaroAdLimit::CanShowTreasure() { return SwitchAbove(0, 2, "Treasure"); }

ENGINE_REFLECT(MaroAdLimit) {}
