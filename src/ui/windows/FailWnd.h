#pragma once
// The fail window, opened when a chaser catches the player.
#include "ui/UIWindowEntity.h"

class FailWnd : public UIWindowEntity {
    ENGINE_TYPE(FailWnd, UIWindowEntity)
};
