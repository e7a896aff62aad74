#include "ui/windows/FailWnd.h"

#include "engine/core/Reflect.h"

ENGINE_REFLECT(FailWnd) {}
