/*
 * Registers the abstract base with reflection; it adds no fields itself.
 */
#include "foundation/fsm/ADataAsset.h"

#include "engine/core/Reflect.h"

ENGINE_REFLECT(ADataAsset) {}
