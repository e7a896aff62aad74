/*
 * Registers FollowJoint with reflection, exposing its joint name as "joint".
 */
#include "engine/render/FollowJoint.h"

#include "engine/core/Reflect.h"

ENGINE_REFLECT(engine::FollowJoint) { Field("joint", &engine::FollowJoint::joint); }
