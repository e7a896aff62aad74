#pragma once
// The frame slot of input: applies the events fed since the last frame at frame step 1,
// before the UI event system routes the pointer stream.
#include "engine/core/System.h"

namespace engine {

class InputSystem final : public System {
public:
    // A new world starts with no keys held and no fingers down.
    InputSystem();
    void BeginFrame() override;
};

// Creation order of the input system among the engine systems (after the scenario runner,
// whose steps feed input in the same frame step, before the UI event system).
inline constexpr int INPUT_SYSTEM_ORDER = -60;

} // namespace engine
