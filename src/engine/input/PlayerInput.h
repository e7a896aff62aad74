#pragma once
// PlayerInput: the action map of a scene object. Each action has bindings (keys, gamepad
// buttons, mouse buttons); on the frame one of them goes down, the action's operation is
// called by name on every enabled component of the same object that has it (reflected
// Method). Disabling the component stops all actions. Bindings are written
// "Keyboard/Space", "Gamepad/South", "Mouse/Left" (also "Right", "Middle").
#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/input/Gamepad.h"
#include "engine/input/Key.h"

#include <string>
#include <vector>

namespace engine {

// One named action of the map.
struct InputAction {
    ENGINE_RECORD(InputAction)
public:
    std::string name;                  // "Jump"
    std::string operation;             // operation called on the object; empty: "On" + name
    std::vector<std::string> bindings; // "Keyboard/Space", "Gamepad/South", ...
};

class PlayerInput : public Component {
    ENGINE_TYPE(PlayerInput, ::engine::Component)
public:
    void Awake() override;
    void Update() override;

    // Runs the named action's operation as if a binding had gone down; false when there is no
    // such action or no component took the call.
    bool Trigger(const std::string& actionName);

    // The actions; read once on creation (bad bindings are logged and skipped).
    std::vector<InputAction> actions;

private:
    struct Binding {
        enum class Device { Keyboard, Gamepad, Mouse } device;
        int code;
    };
    struct Parsed {
        std::vector<Binding> bindings;
    };
    bool Fire(const InputAction& action);
    static bool WentDown(const Binding& binding);

    std::vector<Parsed> m_parsed;
    std::vector<bool> m_warnedNoTarget;
};

} // namespace engine
