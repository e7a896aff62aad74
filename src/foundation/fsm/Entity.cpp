/*
 * Ties one FSM to the component's life: Awake builds it through OnInit and Update drives it.
 */
#include "foundation/fsm/Entity.h"

#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "foundation/fsm/FSM.h"

ENGINE_REFLECT(Entity) {}

Entity::Entity() = default;

// Defined here because unique_ptr needs the complete FSM type to delete it.
Entity::~Entity() = default;

void Entity::Awake() { OnInit(); }

void Entity::OnInit() { fsm = std::make_unique<FSM>(this); }

void Entity::Update() { curFSM().OnUpdate(engine::Time::DeltaTime()); }

FSM& Entity::curFSM() {
    if (!fsm) fsm = std::make_unique<FSM>(this);
    return *fsm;
}
