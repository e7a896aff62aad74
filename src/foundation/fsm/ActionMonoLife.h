#pragma once
// ActionMonoLife: relays five life-cycle hooks of its scene object to events, so behaviour can
// be attached in the scene file (or from code) without writing a component. An event with
// nothing bound is skipped.
#include "engine/core/Component.h"
#include "foundation/fsm/ActionEvent.h"

class ActionMonoLife : public engine::Component {
    ENGINE_TYPE(ActionMonoLife, ::engine::Component)
public:
    // Raised on creation.
    ActionEvent AwakeAction;
    // Raised each time the component becomes enabled and active.
    ActionEvent OnEnableAction;
    // Raised on the first frame.
    ActionEvent StartAction;
    // Raised each time the component stops being enabled and active (also before destruction).
    ActionEvent OnDisableAction;
    // Raised on destruction.
    ActionEvent OnDestroyAction;

    // The hooks, each raising its event.
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
};
