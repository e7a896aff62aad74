/*
 * Invoke runs a copy of calls, so changing calls during the run leaves that run unaffected.
 */
#include "foundation/fsm/ActionEvent.h"

ENGINE_REFLECT(ActionEvent) { Field("calls", &ActionEvent::calls); }

void ActionEvent::Invoke() const {
    if (!calls.empty()) {
        engine::CallbackList list;
        list.calls = calls;
        list.Invoke();
    }
    Raise();
}
