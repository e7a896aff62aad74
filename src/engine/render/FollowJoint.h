#pragma once
// FollowJoint: on a child of an object with a SkinnedAnimation, moves the child with one
// joint of the skinned model (by `joint` name): a model made in the parent's space around
// that joint's bind pose (the chaser's glowing eyes around its head) stays on the joint
// however the pose turns it. The SkinnedAnimation sets the child's local position and
// rotation each frame, right after the pose. Main thread only.
#include "engine/core/Component.h"

#include <string>

namespace engine {

class FollowJoint : public Component {
    ENGINE_TYPE(FollowJoint, ::engine::Component)
public:
    std::string joint; // the joint's name in the model
};

} // namespace engine
