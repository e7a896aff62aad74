/*
 * Clears all input on construction, then forwards each BeginFrame to the static Input state.
 */
#include "engine/input/InputSystem.h"

#include "engine/input/Input.h"

namespace engine {

InputSystem::InputSystem() { Input::Reset(); }

void InputSystem::BeginFrame() { Input::BeginFrame(); }

ENGINE_SYSTEM(InputSystem, INPUT_SYSTEM_ORDER);

} // namespace engine
