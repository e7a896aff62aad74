/*
 * Samples up to two clips per update, blends them into one pose and turns that into the joint
 * matrices the MeshRenderer draws with. Start caches the references; LateUpdate then runs Advance,
 * which looks the skin up again, chooses the clip, moves the clocks, samples, and last places the
 * followers from the fresh matrices. Clip pointers come from the held skin and are dropped when
 * that skin changes.
 */
#include "engine/render/SkinnedAnimation.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/FollowJoint.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>

ENGINE_REFLECT(engine::SkinnedAnimation) {
    Field("clip", &engine::SkinnedAnimation::clip);
    Field("fade", &engine::SkinnedAnimation::fade);
    Field("speed", &engine::SkinnedAnimation::speed);
    Field("holdLast", &engine::SkinnedAnimation::holdLast);
}

namespace engine {

void SkinnedAnimation::Start() {
    m_animator = Ref<Animator>(GetGameObject()->FindComponentAbove<Animator>());
    m_renderer = Ref<MeshRenderer>(GetComponent<MeshRenderer>());
    FindSkin();
}

void SkinnedAnimation::FindSkin() {
    MeshRenderer* renderer = m_renderer.Get();
    if (!renderer) return;
    for (const auto& mesh : renderer->Meshes())
        if (mesh && mesh->Data().Skinned()) {
            // Clips and joint indices belong to the old skin, so a different one resets them; the
            // cleared name makes Advance look its clip up again.
            if (mesh->Data().skin.get() != m_skin) {
                m_skinHold = mesh->Data().skin;
                m_skin = m_skinHold.get();
                m_clip = m_from = nullptr;
                m_clipName.clear();
                m_followers.clear();
                const auto& joints = m_skin->skeleton.joints;
                for (GameObject* child : GetGameObject()->Children())
                    if (FollowJoint* f = child->GetComponent<FollowJoint>())
                        for (size_t j = 0; j < joints.size(); ++j)
                            if (joints[j].name == f->joint) m_followers.push_back({Ref<FollowJoint>(f), int(j)});
            }
            return;
        }
}

// With no clip to fade from, or no fade time, the current clip has full weight at once. With fade
// 0.2 and 0.05 seconds passed the weight is 0.25.
float SkinnedAnimation::FadeWeight() const {
    if (!m_from || fade <= 0.0f) return 1.0f;
    return std::clamp(m_fading / fade, 0.0f, 1.0f);
}

// The clock passed in is not wrapped: at t = 5 a clip of 2 seconds is read at 1 when it loops and
// at 2 when it holds. Zero duration returns early, as fmod by zero gives NaN.
float SkinnedAnimation::ClipLocalTime(const AnimationClip& c, float t) const {
    if (c.duration <= 0.0f) return 0.0f;
    if (std::find(holdLast.begin(), holdLast.end(), c.name) != holdLast.end()) return std::min(t, c.duration);
    return std::fmod(t, c.duration);
}

void SkinnedAnimation::LateUpdate() { Advance(Time::DeltaTime()); }

void SkinnedAnimation::Advance(float dt) {
    FindSkin();
    MeshRenderer* renderer = m_renderer.Get();
    if (!m_skin || !renderer) return;
    const Animator* animator = m_animator.Get();
    const std::string& wanted = animator && !animator->CurrentState().empty() ? animator->CurrentState() : clip;
    if (wanted != m_clipName) {
        if (const AnimationClip* next = m_skin->FindClip(wanted)) {
            // the old clip runs on under the fade (a change during a fade fades from the newer clip)
            m_from = m_clip;
            m_fromTime = m_time;
            m_clip = next;
            m_clipName = wanted;
            m_time = 0.0f;
            // dt is not added on the frame of a switch, so a fade starts at weight 0, still
            // showing the old clip's pose.
            m_fading = 0.0f;
        }
    } else {
        dt = std::max(dt, 0.0f);
        m_time += dt * speed;
        m_fromTime += dt * speed;
        m_fading += dt;
    }
    const Skeleton& skeleton = m_skin->skeleton;
    if (!m_clip) {
        m_pose = skeleton.RestPose();
    } else {
        SampleClip(skeleton, *m_clip, ClipLocalTime(*m_clip, m_time), m_pose);
        if (m_from && FadeWeight() < 1.0f) {
            SampleClip(skeleton, *m_from, ClipLocalTime(*m_from, m_fromTime), m_fromPose);
            BlendPoses(m_fromPose, m_pose, FadeWeight(), m_pose);
        } else {
            // At full weight the old clip is let go, and later frames sample one clip.
            m_from = nullptr;
        }
    }
    std::vector<glm::mat4>& matrices = renderer->JointMatrices();
    JointMatrices(skeleton, m_pose, matrices);
    for (const Follower& f : m_followers)
        if (FollowJoint* follower = f.follower.Get()) {
            // the joint's move from its bind pose, which is the follower's place in the parent
            const glm::mat4& m = matrices[size_t(f.joint)];
            // Column 3 is the translation; scale is not passed on to the follower.
            follower->GetTransform()->SetLocalPosition(glm::vec3(m[3]));
            follower->GetTransform()->SetLocalRotation(glm::normalize(glm::quat_cast(glm::mat3(m))));
        }
}

} // namespace engine
