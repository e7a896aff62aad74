#include "ui/windows/MenuWnd.h"

#include "engine/core/Reflect.h"

ENGINE_REFLECT(MenuWnd) {}
