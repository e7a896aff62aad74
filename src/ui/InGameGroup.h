#pragma once
// The windows shown while a level is played; always priority 2 (sorting order 200).
#include "ui/UIGroupEntity.h"

class InGameGroup : public UIGroupEntity {
    ENGINE_TYPE(InGameGroup, UIGroupEntity)
public:
    int Priority() const override { return 2; }
    void OnShow() override { UIGroupEntity::OnShow(); }
};
