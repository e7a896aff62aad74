#pragma once
// The windows of the menu scene; sorting order is the editor's priority times 100.
#include "ui/UIGroupEntity.h"

class MenuGroup : public UIGroupEntity {
    ENGINE_TYPE(MenuGroup, UIGroupEntity)
public:
    void OnShow() override { UIGroupEntity::OnShow(); }
};
