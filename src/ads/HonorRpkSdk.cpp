/*
 * Silences interstitial requests, which also leaves curInsertId unchanged.
 */
#include "ads/HonorRpkSdk.h"

#include "engine/core/Reflect.h"

namespace Varn::AdFrame {

void HonorRpkSdk::ShowInsertAd() {}

} // namespace Varn::AdFrame

ENGINE_REFLECT(Varn::AdFrame::HonorRpkSdk) {}
