/*
 * Turns an object's configured actions into reflected method calls on its sibling components.
 * Awake compiles the binding strings into device and code pairs, Update polls those pairs through
 * Input each frame, and Fire looks the operation up by name on the other components. Trigger
 * reaches Fire directly, without consulting the parsed bindings. The parsed list and the warning
 * flags are matched to the actions by index, so Awake has to run before Update can fire anything.
 */
#include "engine/input/PlayerInput.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"

#include <algorithm>

ENGINE_REFLECT(engine::InputAction) {
    Field("name", &engine::InputAction::name);
    Field("operation", &engine::InputAction::operation);
    Field("bindings", &engine::InputAction::bindings);
}

ENGINE_REFLECT(engine::PlayerInput) { Field("actions", &engine::PlayerInput::actions); }

namespace engine {

void PlayerInput::Awake() {
    m_parsed.clear();
    m_warnedNoTarget.assign(actions.size(), false);
    for (const InputAction& action : actions) {
        Parsed parsed;
        for (const std::string& text : action.bindings) {
            // "Keyboard/Space" splits at index 8 into "Keyboard" and "Space". Text without a slash
            // leaves both parts empty, matches no device and ends at the warning below.
            const size_t slash = text.find('/');
            const std::string device = slash == std::string::npos ? "" : text.substr(0, slash);
            const std::string control = slash == std::string::npos ? "" : text.substr(slash + 1);
            if (device == "Keyboard") {
                if (auto key = KeyFromName(control)) {
                    parsed.bindings.push_back({Binding::Device::Keyboard, static_cast<int>(*key)});
                    continue;
                }
            } else if (device == "Gamepad") {
                if (auto button = GamepadButtonFromName(control)) {
                    parsed.bindings.push_back({Binding::Device::Gamepad, static_cast<int>(*button)});
                    continue;
                }
            } else if (device == "Mouse") {
                const int button = control == "Left" ? 0 : control == "Right" ? 1 : control == "Middle" ? 2 : -1;
                if (button >= 0) {
                    parsed.bindings.push_back({Binding::Device::Mouse, button});
                    continue;
                }
            }
            Log::Warning("PlayerInput on '" + GetGameObject()->Path() + "': unknown binding '" + text +
                         "' in action '" + action.name + "', skipped");
        }
        // Pushed even when no binding parsed, since skipping an entry would shift later actions
        // onto the wrong bindings.
        m_parsed.push_back(std::move(parsed));
    }
}

bool PlayerInput::WentDown(const Binding& binding) {
    switch (binding.device) {
        case Binding::Device::Keyboard:
            return Input::GetKeyDown(static_cast<Key>(binding.code));
        case Binding::Device::Gamepad:
            return Input::GetGamepadButtonDown(static_cast<GamepadButton>(binding.code));
        case Binding::Device::Mouse:
            return Input::GetMouseButtonDown(binding.code);
    }
    return false;
}

void PlayerInput::Update() {
    // Actions may be edited after creation only through Awake; keep the two lists in step.
    const size_t count = std::min(actions.size(), m_parsed.size());
    for (size_t i = 0; i < count; ++i) {
        bool down = false;
        // Two bindings of one action going down in the same frame still fire it once.
        for (const Binding& b : m_parsed[i].bindings) down = down || WentDown(b);
        if (!down) continue;
        // Fire comes first in the condition, so the operation is tried on every press; the flag
        // only limits the warning to one per action until Awake runs again.
        if (!Fire(actions[i]) && !m_warnedNoTarget[i]) {
            m_warnedNoTarget[i] = true;
            Log::Warning("PlayerInput on '" + GetGameObject()->Path() + "': no component takes operation '" +
                         (actions[i].operation.empty() ? "On" + actions[i].name : actions[i].operation) + "'");
        }
    }
}

bool PlayerInput::Fire(const InputAction& action) {
    const std::string operation = action.operation.empty() ? "On" + action.name : action.operation;
    bool called = false;
    // Copy: an operation may add or remove components of this object.
    std::vector<Component*> targets;
    for (const auto& c : GetGameObject()->Components())
        if (!c->IsDestroying() && c.get() != this) targets.push_back(c.get());
    for (Component* c : targets) {
        // Checked here rather than while collecting, so a component disabled by an earlier
        // target's operation is skipped.
        if (!c->Enabled()) continue;
        const MethodInfo* m = c->GetType().FindMethod(operation);
        if (!m) continue;
        // The call stands left of "|| called" so that an earlier success doesn't short-circuit it.
        // Methods with two or more parameters are not called and don't count as taken.
        if (m->arity == 0)
            called = m->call(c, Json::array()) || called;
        else if (m->arity == 1)
            // The pressed value: 1 for a number argument (an integer or a float), true for a bool one.
            called = (m->call(c, Json::array({1})) || m->call(c, Json::array({true}))) || called;
    }
    return called;
}

bool PlayerInput::Trigger(const std::string& actionName) {
    if (!IsLive()) return false;
    // With duplicate names, the first action wins.
    for (const InputAction& action : actions)
        if (action.name == actionName) return Fire(action);
    return false;
}

} // namespace engine
