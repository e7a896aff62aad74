/*
 * Makes MenuGroup known to reflection, adding no fields of its own.
 */
#include "ui/MenuGroup.h"

#include "engine/core/Reflect.h"

ENGINE_REFLECT(MenuGroup) {}
