/*
 * Changes state synchronously, so a switch made inside a state's OnUpdate finishes before that
 * call returns.
 */
#include "foundation/fsm/FSM.h"

#include "engine/core/Time.h"

FSM::FSM(Entity* _owner) : owner(_owner) {}

FSM::~FSM() = default;

void FSM::SetCurState(State* value) {
    // CurState still returns the old state during OnExit.
    if (_curState) _curState->OnExit();
    _curState = value;
    if (_curState) _curState->OnEnter();
}

void FSM::SwitchState(State* _targetState) {
    // Reset first: the states read 0 in OnExit and OnEnter.
    curStateTimer = 0.0f;
    SetCurState(_targetState);
}

void FSM::OnUpdate(float _second) {
    // Counted first, so OnUpdate sees a time that includes this frame.
    curStateTimer += engine::Time::DeltaTime();
    if (_curState) _curState->OnUpdate();
}
