#include "ui/windows/PauseWnd.h"

#include "engine/core/Reflect.h"

ENGINE_REFLECT(PauseWnd) {}
