#pragma once
// The win window, opened by the death zone when a level is won.
#include "ui/UIWindowEntity.h"

class WinWnd : public UIWindowEntity {
    ENGINE_TYPE(WinWnd, UIWindowEntity)
};
