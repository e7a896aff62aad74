#include "ui/windows/WinWnd.h"

#include "engine/core/Reflect.h"

ENGINE_REFLECT(WinWnd) {}
