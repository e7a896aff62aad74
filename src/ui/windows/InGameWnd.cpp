/*
 * Registers InGameWnd for reflection, with no fields or methods listed.
 */
#include "ui/windows/InGameWnd.h"

#include "engine/core/Reflect.h"

ENGINE_REFLECT(InGameWnd) {}
