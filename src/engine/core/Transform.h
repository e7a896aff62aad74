#pragma once
// Transform: position, rotation and scale of a scene object relative to its parent. Every
// scene object has exactly one, created with it. The hierarchy itself lives on GameObject.
#include "engine/core/Component.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string_view>
#include <vector>

namespace engine {

class Transform : public Component {
    ENGINE_TYPE(Transform, ::engine::Component)
public:
    const glm::vec3& LocalPosition() const { return localPosition; }
    void SetLocalPosition(const glm::vec3& p) { localPosition = p; }
    const glm::quat& LocalRotation() const { return localRotation; }
    void SetLocalRotation(const glm::quat& q) { localRotation = q; }
    const glm::vec3& LocalScale() const { return localScale; }
    void SetLocalScale(const glm::vec3& s) { localScale = s; }
    // Local rotation as Euler angles in degrees (x pitch, y yaw, z roll).
    glm::vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    // World-space values, through the parents.
    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& p);
    glm::quat Rotation() const;
    void SetRotation(const glm::quat& q);
    glm::vec3 EulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    glm::mat4 LocalToWorld() const;
    glm::vec3 Forward() const; // +Z rotated
    glm::vec3 Right() const;   // +X rotated
    glm::vec3 Up() const;      // +Y rotated

    void Translate(const glm::vec3& worldDelta) { SetPosition(Position() + worldDelta); }
    // Rotates so that +Z points at target (world space), keeping +Y up.
    void LookAt(const glm::vec3& target);

    // Parent's transform, or nullptr for a root.
    Transform* Parent() const;
    // Re-parents the scene object (nullptr: make it a root). Keeps world position when asked.
    void SetParent(Transform* parent, bool keepWorldPosition = true);
    int ChildCount() const;
    // Position among the parent's children (or among the roots); drawn and found in that order.
    int OrderAmongSiblings() const;
    void SetOrderAmongSiblings(int index);
    // Moves to the end of its siblings (drawn last, on top).
    void MoveToLastAmongSiblings() { SetOrderAmongSiblings(INT32_MAX); }
    Transform* GetChild(int index) const;
    // A descendant by name or path "A/B" (inactive ones included); nullptr if none.
    Transform* Find(std::string_view path) const;

private:
    static std::vector<GameObject*>& Siblings(GameObject* go);

    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale{1.0f};
};

} // namespace engine
