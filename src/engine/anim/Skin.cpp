/*
 * Computes the joint matrices of skinned models from animation clips. SampleClip fills a pose with
 * local transforms, BlendPoses mixes two poses, and JointMatrices carries the result down the
 * hierarchy into model space and applies the inverse binds. JointModelTransform finds a single
 * joint by climbing its parents instead. Nothing is kept between calls.
 */
#include "engine/anim/Skin.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace engine {

namespace {

// With column vectors the rightmost factor acts first: scale, then rotation, then translation.
glm::mat4 Local(const JointPose& p) {
    return glm::translate(glm::mat4(1.0f), p.translation) * glm::mat4_cast(p.rotation) *
           glm::scale(glm::mat4(1.0f), p.scale);
}

// The glm constructor takes w first, while clip values store it last.
glm::quat Quat(const glm::vec4& v) { return glm::quat(v.w, v.x, v.y, v.z); }

// Rotations the shorter way round, normalised (a blend of two unit quaternions close enough to
// a slerp for the small steps between keys).
glm::quat Nlerp(glm::quat a, glm::quat b, float t) {
    // q and -q are the same rotation, so the flip changes only the path of the blend.
    if (glm::dot(a, b) < 0.0f) b = -b;
    const glm::quat q = a * (1.0f - t) + b * t;
    const float len = glm::length(q);
    return len > 1e-8f ? q / len : a;
}

// The key pair around `time` and how far between them it lies.
void Locate(const std::vector<float>& times, float time, size_t& k, float& between) {
    between = 0.0f;
    if (times.size() < 2 || time <= times.front()) {
        k = 0;
        return;
    }
    if (time >= times.back()) {
        k = times.size() - 1;
        return;
    }
    // Here time lies strictly between the first and last key, so k + 1 is in range. With keys at
    // 0, 0.5 and 1, time 0.75 gives k = 1 and between = 0.5. Of several keys at the same time the
    // last is taken.
    k = size_t(std::upper_bound(times.begin(), times.end(), time) - times.begin()) - 1;
    const float span = times[k + 1] - times[k];
    between = span > 0.0f ? (time - times[k]) / span : 0.0f;
}

} // namespace

Pose Skeleton::RestPose() const {
    Pose pose(joints.size());
    for (size_t i = 0; i < joints.size(); ++i) pose[i] = joints[i].rest;
    return pose;
}

const AnimationClip* SkinData::FindClip(const std::string& name) const {
    for (const AnimationClip& c : clips)
        if (c.name == name) return &c;
    return nullptr;
}

void SampleClip(const Skeleton& skeleton, const AnimationClip& clip, float time, Pose& out) {
    out.resize(skeleton.joints.size());
    for (size_t i = 0; i < skeleton.joints.size(); ++i) out[i] = skeleton.joints[i].rest;
    for (const ClipChannel& ch : clip.channels) {
        // Locate needs at least one key, and its k indexes values as well, so channels with too
        // few values are left out and the joint keeps its rest transform.
        if (ch.joint < 0 || size_t(ch.joint) >= out.size() || ch.times.empty() || ch.values.size() < ch.times.size())
            continue;
        size_t k = 0;
        float t = 0.0f;
        Locate(ch.times, time, k, t);
        if (ch.interpolation == ClipInterpolation::Step) t = 0.0f;
        const glm::vec4& a = ch.values[k];
        // At the last key there is no next one, so b becomes the same value as a.
        const glm::vec4& b = ch.values[std::min(k + 1, ch.times.size() - 1)];
        JointPose& p = out[size_t(ch.joint)];
        switch (ch.path) {
            case ClipPath::Translation:
                p.translation = glm::vec3(a + (b - a) * t);
                break;
            case ClipPath::Scale:
                p.scale = glm::vec3(a + (b - a) * t);
                break;
            case ClipPath::Rotation:
                p.rotation = Nlerp(Quat(a), Quat(b), t);
                break;
        }
    }
}

void BlendPoses(const Pose& from, const Pose& to, float weight, Pose& out) {
    const size_t n = std::min(from.size(), to.size());
    out.resize(n);
    const float w = std::clamp(weight, 0.0f, 1.0f);
    for (size_t i = 0; i < n; ++i) {
        out[i].translation = glm::mix(from[i].translation, to[i].translation, w);
        out[i].scale = glm::mix(from[i].scale, to[i].scale, w);
        out[i].rotation = Nlerp(from[i].rotation, to[i].rotation, w);
    }
}

void JointMatrices(const Skeleton& skeleton, const Pose& pose, std::vector<glm::mat4>& out) {
    const size_t n = skeleton.joints.size();
    out.resize(n);
    // model-space transforms first (parents before children), then the inverse binds
    for (int j : skeleton.order) {
        if (j < 0 || size_t(j) >= n) continue;
        const SkinJoint& joint = skeleton.joints[size_t(j)];
        const glm::mat4 local = Local(size_t(j) < pose.size() ? pose[size_t(j)] : joint.rest);
        // Relies on skeleton.order: the parent's entry must already hold this pose's model-space
        // matrix.
        out[size_t(j)] = (joint.parent >= 0 ? out[size_t(joint.parent)] : joint.base) * local;
    }
    // A separate pass, because children multiply by their parent's plain transform; binding
    // earlier would carry the parent's inverse bind into them.
    for (size_t j = 0; j < n; ++j) out[j] = out[j] * skeleton.joints[j].inverseBind;
}

glm::mat4 JointModelTransform(const Skeleton& skeleton, const Pose& pose, int joint) {
    glm::mat4 m(1.0f);
    size_t guard = 0; // a malformed chain of parents ends after as many steps as there are joints
    for (int j = joint; j >= 0 && size_t(j) < skeleton.joints.size() && guard++ < skeleton.joints.size();
         j = skeleton.joints[size_t(j)].parent) {
        const SkinJoint& sj = skeleton.joints[size_t(j)];
        // Climbing towards the root puts each parent on the left. A joint index out of range skips
        // the loop and gives the identity.
        m = Local(size_t(j) < pose.size() ? pose[size_t(j)] : sj.rest) * m;
        if (sj.parent < 0) m = sj.base * m;
    }
    return m;
}

} // namespace engine
