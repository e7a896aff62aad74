/*
 * Makes InGameGroup known to reflection, adding no fields of its own.
 */
#include "ui/InGameGroup.h"

#include "engine/core/Reflect.h"

ENGINE_REFLECT(InGameGroup) {}
