#include "ui/windows/CurrencyWnd.h"

#include "engine/core/Reflect.h"

ENGINE_REFLECT(CurrencyWnd) {}
