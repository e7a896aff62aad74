#include "ui/windows/ControllerWnd.h"

#include "engine/core/Reflect.h"

ENGINE_REFLECT(ControllerWnd) {}
