#pragma once
// The normal restriction rule: master switches, protection dates, working time and location.
#include "ads/AdLimit.h"

namespace Varn::AdFrame {

class NormalAdLimit : public AdLimit {
    ENGINE_TYPE(NormalAdLimit, ::Varn::AdFrame::AdLimit)
public:
    // Reads the parameters, then starts the location query when that restriction is on.
    void OnInit(std::shared_ptr<AdParamScriptObject> param,
                std::shared_ptr<SelectedDatesScriptObject> selected) override;
    // BlackWhiteOpen, not before the protection date, not working time, not a listed place.
    bool CanShowBanner() override;
    // Same checks as banners.
    bool CanShowOtherNative() override;
    // HasTreasure, not before the treasure date, not working time, not a listed place.
    bool CanShowTreasure() override;
};

} // namespace Varn::AdFrame
