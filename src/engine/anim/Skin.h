#pragma once
// Skeletons and animation clips for skinned models, and the poses made from them: a clip
// sampled at a time, two poses blended, a pose turned into the joint matrices a skinned mesh
// is drawn with. Plain values, any thread; engine/render reads them out of model files.
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <string>
#include <vector>

namespace engine {

// Most joints a skin may have: the scene shader's joint array holds this many matrices
// (4 uniform vectors each; WebGL 2 promises 256 vectors to a vertex shader in all).
constexpr int kMaxSkinJoints = 32;

// One joint's local transform: translation, rotation, scale.
struct JointPose {
    glm::vec3 translation{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
};
using Pose = std::vector<JointPose>; // one entry per joint of a skeleton

struct SkinJoint {
    std::string name;
    int parent = -1;                // index of the parent joint, or -1 for a root
    JointPose rest;                 // the local transform the model file gives it
    glm::mat4 inverseBind{1.0f};    // model space to the joint's space in the bind pose
    glm::mat4 base{1.0f};           // for a root: what lies above it in the model
};

struct Skeleton {
    std::vector<SkinJoint> joints;
    std::vector<int> order; // joint indices, every parent before its children

    // The rest pose (each joint's own transform from the file).
    Pose RestPose() const;
};

enum class ClipPath { Translation, Rotation, Scale };
enum class ClipInterpolation { Linear, Step };

// Keys of one joint's translation, rotation or scale. Times do not decrease; values are
// (x, y, z, 0) for translation and scale, (x, y, z, w) quaternions for rotation.
struct ClipChannel {
    int joint = 0;
    ClipPath path = ClipPath::Translation;
    ClipInterpolation interpolation = ClipInterpolation::Linear;
    std::vector<float> times;
    std::vector<glm::vec4> values;
};

struct AnimationClip {
    std::string name;
    float duration = 0.0f; // the last key's time
    std::vector<ClipChannel> channels;
};

// What a skinned model brings: its skeleton and its clips.
struct SkinData {
    Skeleton skeleton;
    std::vector<AnimationClip> clips;

    // The clip of that name, or nullptr.
    const AnimationClip* FindClip(const std::string& name) const;
};

// The pose of `clip` at `time` seconds (before the first key: the first; after the last: the
// last) over the rest pose: joints without a channel keep their rest transform.
void SampleClip(const Skeleton& skeleton, const AnimationClip& clip, float time, Pose& out);
// `from` blended towards `to` by `weight` (0: from, 1: to); translations and scales linearly,
// rotations along the shorter way. Both must have the same size.
void BlendPoses(const Pose& from, const Pose& to, float weight, Pose& out);
// The matrix of each joint for drawing: its model-space transform in `pose` times its
// inverse bind matrix (the identity for every joint in the bind pose).
void JointMatrices(const Skeleton& skeleton, const Pose& pose, std::vector<glm::mat4>& out);
// One joint's model-space transform in `pose` (its origin is where the joint sits).
glm::mat4 JointModelTransform(const Skeleton& skeleton, const Pose& pose, int joint);

} // namespace engine
