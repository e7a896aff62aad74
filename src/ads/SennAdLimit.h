#pragma once
// Remote-switch rule with one switch value per package and channel pair; the first pair's value
// switches banners and Other natives (above 0), the second pair's the treasure offer (above 0).
#include "ads/detail/RemoteSwitchLimit.h"

class SennAdLimit : public Varn::AdFrame::detail::PairedSwitchLimit<SennAdLimit> {
    ENGINE_TYPE(SennAdLimit, ::Varn::AdFrame::AdLimit)
public:
    // Text between the pair index and the body in the answer's log line.
    static constexpr const char* kAnswerLine = " ====";
    bool CanShowBanner() override;
    bool CanShowOtherNative() override;
    bool CanShowTreasure() override;
};
