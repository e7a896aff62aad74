#include "ads/NormalAdLimit.h"
#include "ads/NomalAdLimit.h"

#include "engine/core/Reflect.h"

namespace Varn::AdFrame {

void NormalAdLimit::OnInit(std::shared_ptr<AdParamScriptObject> param,
                           std::shared_ptr<SelectedDatesScriptObject> selected) {
    AdLimit::OnInit(std::move(param), std::move(selected));
    CheckLimitLocalition();
}

// Left to right with early exit: a later check (and its log line) is skipped once one fails.
bool NormalAdLimit::CanShowBanner() {
    return BlackWhiteOpen && !IsLimitTime() && !IsWorkingTime() && !IsLimitLocation();
}

bool NormalAdLimit::CanShowOtherNative() {
    return BlackWhiteOpen && !IsLimitTime() && !IsWorkingTime() && !IsLimitLocation();
}

bool NormalAdLimit::CanShowTreasure() {
    return HasTreasure && !IsLimitOver_treasure() && !IsWorkingTime() && !IsLimitLocation();
}

} // namespace Varn::AdFrame

ENGINE_REFLECT(Varn::AdFrame::NormalAdLimit) {}
ENGINE_REFLECT(Varn::AdFrame::NomalAdLimit) {}
