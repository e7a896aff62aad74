#pragma once
// The currency bar window.
#include "ui/UIWindowEntity.h"

class CurrencyWnd : public UIWindowEntity {
    ENGINE_TYPE(CurrencyWnd, UIWindowEntity)
};
