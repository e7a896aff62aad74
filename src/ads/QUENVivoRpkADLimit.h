#pragma once
// Mixed rule: banners and Other natives by protection date, working time and location; the
// treasure offer by the remote switch (above 1). Not attached by the facade; the location query
// is never started by it.
#include "ads/detail/RemoteSwitchLimit.h"

class QUENVivoRpkADLimit : public Varn::AdFrame::detail::SingleSwitchLimit<QUENVivoRpkADLimit> {
    ENGINE_TYPE(QUENVivoRpkADLimit, ::Varn::AdFrame::AdLimit)
public:
    bool CanShowBanner() override;
    bool CanShowOtherNative() override;
    bool CanShowTreasure() override;
};
