/*
 * Exposes five events to scene files and raises each from the matching life-cycle hook, with no
 * other state of its own.
 */
#include "foundation/fsm/ActionMonoLife.h"

#include "engine/core/Reflect.h"

ENGINE_REFLECT(ActionMonoLife) {
    // These names are the keys scene files use, so renaming one breaks bindings saved under it.
    Field("AwakeAction", &ActionMonoLife::AwakeAction);
    Field("OnEnableAction", &ActionMonoLife::OnEnableAction);
    Field("StartAction", &ActionMonoLife::StartAction);
    Field("OnDisableAction", &ActionMonoLife::OnDisableAction);
    Field("OnDestroyAction", &ActionMonoLife::OnDestroyAction);
}

void ActionMonoLife::Awake() { AwakeAction.Invoke(); }

void ActionMonoLife::OnEnable() { OnEnableAction.Invoke(); }

void ActionMonoLife::Start() { StartAction.Invoke(); }

void ActionMonoLife::OnDisable() { OnDisableAction.Invoke(); }

void ActionMonoLife::OnDestroy() { OnDestroyAction.Invoke(); }
