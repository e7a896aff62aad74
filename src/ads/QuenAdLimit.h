#pragma once
// Remote-switch rule with one switch value for the build: banners and Other natives above 1,
// the treasure offer above 0.
#include "ads/detail/RemoteSwitchLimit.h"

class QuenAdLimit : public Varn::AdFrame::detail::SingleSwitchLimit<QuenAdLimit> {
    ENGINE_TYPE(QuenAdLimit, ::Varn::AdFrame::AdLimit)
public:
    bool CanShowBanner() override;
    bool CanShowOtherNative() override;
    bool CanShowTreasure() override;
};
