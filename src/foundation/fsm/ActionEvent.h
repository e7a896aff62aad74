#pragma once
// ActionEvent: an event without arguments that handlers join from code (+= like any
// engine::Event<>) or from the scene file (its "calls", run as an engine::CallbackList):
//   "StartAction": {"calls": [{"target": {"ref": "door"}, "operation": "Open"}]}
// Invoke runs the calls from the scene file first, then the code handlers. Each call is an
// engine::Callback (target object, optional component type, operation, optional argument).
#include "engine/core/Event.h"
#include "engine/core/Reflect.h"
#include "engine/ui/CallbackList.h"

#include <vector>

class ActionEvent : public engine::Event<> {
    ENGINE_RECORD(ActionEvent)
public:
    // Calls bound in the scene file; a call whose target or operation is missing is logged and skipped.
    std::vector<engine::Callback> calls;

    // Runs the bound calls, then the code handlers. Nothing happens when neither has any.
    void Invoke() const;
};
