#pragma once
// Entity: a component that owns one FSM and updates it every frame. Derive from it for things
// that are driven by states; override OnInit to give the entity a machine of a derived class.
//
//   class Enemy : public Entity {
//       ENGINE_TYPE(Enemy, ::Entity)
//   public:
//       void Start() override { curFSM().SwitchState<Patrol>(); }
//   };
#include "engine/core/Component.h"

#include <memory>

class FSM;

class Entity : public engine::Component {
    ENGINE_TYPE(Entity, ::engine::Component)
public:
    Entity();
    ~Entity() override;

    // Creation hook: OnInit(). Derived entities that override it call Entity::Awake().
    void Awake() override;
    // Gives the entity a new machine owned by it (replacing any earlier one).
    virtual void OnInit();
    // Every frame: updates the machine with the frame's game time.
    void Update() override;

protected:
    // The entity's machine, made (owned by this entity) when there is none yet.
    FSM& curFSM();

    std::unique_ptr<FSM> fsm;
};
