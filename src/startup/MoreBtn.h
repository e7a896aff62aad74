#pragma once
// The OPPO more-games button: shown on OPPO host builds (channel 1) or OppoApk parameter
// sets, hidden otherwise; a click asks the OPPO component for its more-games page.
#include "engine/core/Component.h"

class MoreBtn : public engine::Component {
    ENGINE_TYPE(MoreBtn, ::engine::Component)
public:
    void Start() override;
    void MoreGameBtnOnClick();
};
