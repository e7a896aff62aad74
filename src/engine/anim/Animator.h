#pragma once
// Animator: a small state machine on a scene object. States have a name, a length in
// seconds and an optional automatic next state; bool parameters can pick the next state
// instead ("next if parameter" transitions). Play(state) enters a state at once; the state's
// behaviours (StateBehaviour) run their OnStateEnter at the next animation step (frame step 6),
// and so do those of states entered automatically. Property tracks animate reflected float
// fields (or the transform's uniform scale) over the state's length.
// A disabled animator, or one on an inactive object, does not advance.
#include "engine/core/Component.h"
#include "engine/core/Reflect.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Animator;

// Behaviour attached to an animator state (by type name in JSON); called on entering it.
class StateBehaviour {
public:
    using ReflectBase = void;
    virtual ~StateBehaviour() = default;
    static const TypeInfo& StaticType();
    virtual const TypeInfo& GetType() const { return StaticType(); }
    virtual void OnStateEnter(Animator& animator) {}
};

struct AnimTrack {
    ENGINE_RECORD(AnimTrack)
public:
    std::string component; // component type on the same object, or "Transform"
    std::string field;     // a float field, or "scale" for the transform's uniform scale
    float from = 0.0f;
    float to = 1.0f;
};

struct AnimTransition {
    ENGINE_RECORD(AnimTransition)
public:
    std::string parameter; // bool parameter that must have `value`
    std::string next;
    bool value = true;     // false: "next unless parameter"
};

struct AnimState {
    ENGINE_RECORD(AnimState)
public:
    std::string name;
    float length = 0.0f;                     // seconds; 0: the state is left on the next step
    std::string next;                        // entered when the length has run out ("" stays)
    std::vector<AnimTransition> transitions; // checked first, in order
    std::vector<std::string> behaviours;     // StateBehaviour type names
    std::vector<AnimTrack> tracks;
};

class Animator : public Component {
    ENGINE_TYPE(Animator, ::engine::Component)
public:
    // Enters state (by name) at once; false with a warning when there is no such state.
    bool Play(const std::string& state);
    // Name of the current state ("" before any).
    const std::string& CurrentState() const { return m_current; }
    bool IsInState(const std::string& name) const { return m_current == name; }
    // Seconds spent in the current state.
    float StateTime() const { return m_time; }
    void SetBool(const std::string& parameter, bool value) { m_bools[parameter] = value; }
    bool GetBool(const std::string& parameter) const;
    // Behaviour instances of a state (created on first use), for tests and hooks.
    const std::vector<std::unique_ptr<StateBehaviour>>& Behaviours(const std::string& state);
    // Adds a state in code (content normally brings them).
    void AddState(AnimState state);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // Advances by dt (called by the animation system each frame).
    void Step(float dt);

private:
    const AnimState* FindState(const std::string& name) const;
    void Enter(const std::string& name);
    void ApplyTracks(const AnimState& s, float t);

    std::vector<AnimState> states;
    std::string entryState;    // played when the object is first enabled ("" none)
    bool unscaledTime = false; // advance with real time (windows that animate while paused)
    std::map<std::string, bool> m_bools;
    std::string m_current;
    float m_time = 0.0f;
    bool m_enterPending = false;
    std::map<std::string, std::vector<std::unique_ptr<StateBehaviour>>> m_behaviours;
};

// Registers a StateBehaviour type so animator states can name it.
void RegisterStateBehaviour(const std::string& name, std::function<std::unique_ptr<StateBehaviour>()> factory);

} // namespace engine

#define ENGINE_STATE_BEHAVIOUR_CONCAT2(a, b) a##b
#define ENGINE_STATE_BEHAVIOUR_CONCAT(a, b) ENGINE_STATE_BEHAVIOUR_CONCAT2(a, b)
// In a .cpp: makes the StateBehaviour class nameable in animator states.
#define ENGINE_STATE_BEHAVIOUR(Class, name)                                                                       \
    static const bool ENGINE_STATE_BEHAVIOUR_CONCAT(s_stateBehaviour_, __LINE__) =                                \
        (::engine::RegisterStateBehaviour(name,                                                                   \
                                          [] { return std::unique_ptr<::engine::StateBehaviour>(new Class()); }), \
         true)
