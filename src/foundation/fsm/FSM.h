#pragma once
// FSM: the state machine of one owner. States are made on first use, one per state class
// (keyed by the class's short name), and live as long as the machine. A timer counts the
// game time since the last SwitchState. Main thread only.
//
//   fsm.SwitchState<Patrol>();      // makes Patrol the first time, then reuses it
//   fsm.OnUpdate(dt);               // once a frame (Entity does this)
//   Enemy* enemy = fsm.Owner<Enemy>();
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "foundation/fsm/Entity.h"
#include "foundation/fsm/State.h"
#include "foundation/fsm/detail/ShortTypeName.h"

#include <map>
#include <memory>
#include <string>
#include <type_traits>

class FSM {
public:
    // An empty machine of _owner (may be nullptr): no current state, timer 0.
    explicit FSM(Entity* _owner);
    virtual ~FSM();
    FSM(const FSM&) = delete;
    FSM& operator=(const FSM&) = delete;

    // The current state, or nullptr.
    State* CurState() const { return _curState; }
    // Leaves the current state (OnExit), then enters value (OnEnter) unless it is nullptr;
    // setting the same state again runs both. The timer is not reset.
    void SetCurState(State* value);
    // Game seconds in the current state since the last SwitchState.
    float CurStateTimer() const { return curStateTimer; }
    void SetCurStateTimer(float seconds) { curStateTimer = seconds; }
    // The owning entity as E (Entity by default); nullptr when there is none, it is gone, or it
    // is not an E.
    template <class E = Entity>
    E* Owner() const {
        Entity* o = owner.Get();
        if constexpr (std::is_same_v<E, Entity>)
            return o;
        else
            return dynamic_cast<E*>(o);
    }
    void SetOwner(Entity* value) { owner = value; }

    // Hook for derived machines; the machine never calls it.
    virtual void OnInit() {}
    // Resets the timer to 0, then makes _targetState current (nullptr: no state).
    virtual void SwitchState(State* _targetState);
    // SwitchState to the state of class T, made (and given OnInit) the first time.
    template <class T>
    void SwitchState() {
        SwitchState(GetState<T>());
    }
    // Makes a T, calls its OnInit with this machine and keeps it under T's short class name.
    // A name is added once: a second call logs an error and returns the state already kept
    // (nullptr when that one is of another class with the same short name).
    template <class T>
    T* AddState();

    // Adds the frame's game time to the timer (the argument is not used), then updates the
    // current state.
    void OnUpdate(float _second);

protected:
    State* _curState = nullptr;
    float curStateTimer = 0.0f;
    engine::Ref<Entity> owner;
    // The states made so far, by short class name.
    std::map<std::string, std::unique_ptr<State>> States;

private:
    template <class T>
    State* GetState();
};

template <class T>
T* FSM::AddState() {
    static_assert(std::is_base_of_v<State, T>, "states derive from State");
    static_assert(std::is_default_constructible_v<T>, "the machine makes states with their parameterless constructor");
    const std::string& name = fsm_detail::ShortTypeNameOf<T>();
    if (auto it = States.find(name); it != States.end()) {
        engine::Log::Error("FSM: a state named '" + name + "' was already added; the first one is kept");
        return dynamic_cast<T*>(it->second.get());
    }
    auto state = std::make_unique<T>();
    T* raw = state.get();
    raw->OnInit(this);
    States.emplace(name, std::move(state));
    return raw;
}

template <class T>
State* FSM::GetState() {
    static_assert(std::is_base_of_v<State, T>, "states derive from State");
    if (auto it = States.find(fsm_detail::ShortTypeNameOf<T>()); it != States.end()) return it->second.get();
    return AddState<T>();
}
