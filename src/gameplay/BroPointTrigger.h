#pragma once
// BroPointTrigger: a trigger volume that keeps the class-wide list of the target points
// (tag "TargetPoint") inside it, and answers which held points are nearest to a place. The
// list outlives scenes; points destroyed since are skipped when it is read.
#include "engine/core/Component.h"
#include "engine/core/Transform.h"

#include <vector>

class BroPointTrigger : public engine::Component {
    ENGINE_TYPE(BroPointTrigger, ::engine::Component)
public:
    // Target points inside any BroPointTrigger volume, in the order they entered.
    static inline std::vector<engine::Ref<engine::Transform>> targetList;
    // The most points a nearest-point query returns.
    static inline int targetCount = 5;

    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

    // The held points nearest to orginTrans, nearest first, at most targetCount (empty when
    // orginTrans is absent). Pointers are valid for the current call only.
    static std::vector<engine::Transform*> GetThreeMinPoint(const engine::Transform* orginTrans);
};
