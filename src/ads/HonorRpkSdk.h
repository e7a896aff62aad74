#pragma once
// Honor quick games: like the base adapter, except that an interstitial request does nothing
// at all (not even a log line).
#include "ads/AdSdk.h"

namespace Varn::AdFrame {

class HonorRpkSdk : public AdSdk {
    ENGINE_TYPE(HonorRpkSdk, ::Varn::AdFrame::AdSdk)
public:
    // Does nothing.
    void ShowInsertAd() override;
};

} // namespace Varn::AdFrame
