#pragma once
// Remote-switch rule with one switch value per package and channel pair; the first pair's value
// switches banners and Other natives (above 1) and the treasure offer (above 2).
#include "ads/detail/RemoteSwitchLimit.h"

class MaroAdLimit : public Varn::AdFrame::detail::PairedSwitchLimit<MaroAdLimit> {
    ENGINE_TYPE(MaroAdLimit, ::Varn::AdFrame::AdLimit)
public:
    // Text between the pair index and the body in the answer's log line.
    static constexpr const char* kAnswerLine = " ==== ";
    bool CanShowBanner() override;
    bool CanShowOtherNative() override;
    bool CanShowTreasure() override;
};
