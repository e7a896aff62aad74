#pragma once
// SkinnedAnimation: plays the clips of a skinned model on the MeshRenderer beside it. The clip
// is the one named like the current state of the nearest Animator on this object or above it
// (without one: `clip`); when the state changes, the pose cross-fades from the old clip (which
// runs on meanwhile) to the new one over `fade` seconds. A state without a clip of its name
// leaves the clip that plays. Clips loop, except those in `holdLast`, which stop on their last
// key. Each frame (LateUpdate, game time) it hands the joints' matrices to the renderer (the
// GPU poses the vertices) and moves the children that follow a joint (FollowJoint). Main
// thread only.
#include "engine/anim/Skin.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>
#include <vector>

namespace engine {

class Animator;
class FollowJoint;
class MeshRenderer;

class SkinnedAnimation : public Component {
    ENGINE_TYPE(SkinnedAnimation, ::engine::Component)
public:
    void Start() override;
    void LateUpdate() override;
    // Advances the pose by `dt` seconds (LateUpdate calls it with the frame's game time).
    void Advance(float dt);

    // The model's skin, or nullptr when the renderer's mesh has none.
    const SkinData* Skin() const { return m_skin; }
    // The clip playing now ("" for none) and its time in seconds.
    const std::string& ClipName() const { return m_clipName; }
    float ClipTime() const { return m_time; }
    // How far the cross-fade into the clip has come (1: done).
    float FadeWeight() const;
    const Pose& CurrentPose() const { return m_pose; }

    std::string clip;                  // played when no animator picks one
    float fade = 0.2f;                 // seconds of cross-fade when the clip changes
    float speed = 1.0f;                // playback speed
    std::vector<std::string> holdLast; // clips that play once and hold their last pose

private:
    float ClipLocalTime(const AnimationClip& c, float t) const;
    void FindSkin();

    Ref<Animator> m_animator;
    Ref<MeshRenderer> m_renderer;
    const SkinData* m_skin = nullptr;
    std::shared_ptr<const SkinData> m_skinHold; // keeps the skin while the mesh may change
    std::string m_clipName;
    const AnimationClip* m_clip = nullptr;
    const AnimationClip* m_from = nullptr;
    float m_time = 0.0f;
    float m_fromTime = 0.0f;
    float m_fading = 0.0f; // seconds since the clip changed
    Pose m_pose, m_fromPose;
    struct Follower {
        Ref<FollowJoint> follower;
        int joint = -1;
    };
    std::vector<Follower> m_followers; // children that move with a joint
};

} // namespace engine
