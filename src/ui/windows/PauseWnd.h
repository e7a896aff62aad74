#pragma once
// The pause window.
#include "ui/UIWindowEntity.h"

class PauseWnd : public UIWindowEntity {
    ENGINE_TYPE(PauseWnd, UIWindowEntity)
};
