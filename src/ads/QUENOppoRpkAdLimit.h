#pragma once
// Mixed rule: banners by protection date, working time and location; Other natives by the
// remote switch (above 1); the treasure offer by the master switch, date, working time and location.
// Not attached by the facade; the location query is never started by it.
#include "ads/detail/RemoteSwitchLimit.h"

class QUENOppoRpkAdLimit : public Varn::AdFrame::detail::SingleSwitchLimit<QUENOppoRpkAdLimit> {
    ENGINE_TYPE(QUENOppoRpkAdLimit, ::Varn::AdFrame::AdLimit)
public:
    bool CanShowBanner() override;
    bool CanShowOtherNative() override;
    bool CanShowTreasure() override;
};
