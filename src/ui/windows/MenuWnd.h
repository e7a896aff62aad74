#pragma once
// The menu window.
#include "ui/UIWindowEntity.h"

class MenuWnd : public UIWindowEntity {
    ENGINE_TYPE(MenuWnd, UIWindowEntity)
};
