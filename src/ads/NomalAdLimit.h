#pragma once
// A second normal rule with exactly the behaviour of NormalAdLimit, kept for assets that
// name it; the facade never attaches it.
#include "ads/NormalAdLimit.h"

namespace Varn::AdFrame {

class NomalAdLimit : public NormalAdLimit {
    ENGINE_TYPE(NomalAdLimit, ::Varn::AdFrame::NormalAdLimit)
};

} // namespace Varn::AdFrame
