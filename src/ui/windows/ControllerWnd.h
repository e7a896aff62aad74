#pragma once
// The in-level control window (stick, look pad, buttons).
#include "ui/UIWindowEntity.h"

class ControllerWnd : public UIWindowEntity {
    ENGINE_TYPE(ControllerWnd, UIWindowEntity)
};
