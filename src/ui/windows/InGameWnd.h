#pragma once
// The in-level window.
#include "ui/UIWindowEntity.h"

class InGameWnd : public UIWindowEntity {
    ENGINE_TYPE(InGameWnd, UIWindowEntity)
};
