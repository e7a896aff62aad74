#pragma once
// State: one state of an FSM. Derive from it and override the hooks; the machine makes each
// state class once, with its parameterless constructor, the first time it is switched to.
//
//   class Chase : public State {
//   public:
//       void OnUpdate() override {
//           if (curFSM->CurStateTimer() > 3.0f) curFSM->SwitchState<Rest>();
//       }
//   };
class FSM;

class State {
public:
    virtual ~State() = default;

    // Called once, right after the machine made the state; keeps the machine in curFSM.
    virtual void OnInit(FSM* _fsm) { curFSM = _fsm; }
    // Called when the machine enters this state (its timer already reads 0 after a switch).
    virtual void OnEnter() {}
    // Called on every update of the machine while this is its current state.
    virtual void OnUpdate() {}
    // Called when the machine leaves this state.
    virtual void OnExit() {}
    // For derived states that tear something down; the machine never calls it.
    virtual void OnDestroy() {}

protected:
    // The machine that owns this state (set by OnInit; lives as long as the state).
    FSM* curFSM = nullptr;
};
