#pragma once
// The account-deletion button of Huawei builds (host channel 3, HuaweiApk or HuaweiRpk
// parameter sets; hidden otherwise). After the player confirms in the message dialog,
// everything the game stored is deleted and the game quits; the next start is a first start.
#include "engine/core/Component.h"

class LogOffBtn : public engine::Component {
    ENGINE_TYPE(LogOffBtn, ::engine::Component)
public:
    void Start() override;
    void BtnOnClick();
};
