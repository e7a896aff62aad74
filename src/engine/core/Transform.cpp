/*
 * Converts between local and world-space values by walking up the parent chain, and edits the
 * hierarchy those walks follow. No world value is cached here: every read goes up to the root, so
 * a change to an ancestor shows in the next read. The links live in each GameObject's m_parent and
 * m_children, with parentless objects in the world's m_roots, and SetParent keeps both sides in
 * step. World setters solve for the local value against the current parent, so the links must be
 * right before they run.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace engine {

glm::vec3 Transform::LocalEulerAngles() const { return glm::degrees(glm::eulerAngles(localRotation)); }
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) { localRotation = glm::quat(glm::radians(degrees)); }

Transform* Transform::Parent() const {
    GameObject* p = GetGameObject()->Parent();
    return p ? p->GetTransform() : nullptr;
}

glm::mat4 Transform::LocalToWorld() const {
    // Translation * rotation * scale, written out: the rotation's columns scaled, the position
    // as the last column (the same numbers as multiplying the three matrices).
    glm::mat4 local = glm::mat4_cast(localRotation);
    local[0] *= localScale.x;
    local[1] *= localScale.y;
    local[2] *= localScale.z;
    local[3] = glm::vec4(localPosition, 1.0f);
    if (Transform* p = Parent()) return p->LocalToWorld() * local;
    return local;
}

glm::vec3 Transform::Position() const {
    // Own rotation and scale do not move the own origin, so the parent's matrix is enough: local
    // (1,0,0) under an unrotated root at (10,0,0) with scale 2 gives (12,0,0).
    if (Transform* p = Parent()) return glm::vec3(p->LocalToWorld() * glm::vec4(localPosition, 1.0f));
    return localPosition;
}

// Inverts the parent's matrix, so no ancestor may have a zero scale.
void Transform::SetPosition(const glm::vec3& pos) {
    if (Transform* p = Parent())
        localPosition = glm::vec3(glm::inverse(p->LocalToWorld()) * glm::vec4(pos, 1.0f));
    else
        localPosition = pos;
}

glm::quat Transform::Rotation() const {
    // Combines rotations alone; scales along the chain play no part.
    if (Transform* p = Parent()) return p->Rotation() * localRotation;
    return localRotation;
}

void Transform::SetRotation(const glm::quat& q) {
    if (Transform* p = Parent())
        localRotation = glm::inverse(p->Rotation()) * q;
    else
        localRotation = q;
}

glm::vec3 Transform::EulerAngles() const { return glm::degrees(glm::eulerAngles(Rotation())); }
void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(glm::quat(glm::radians(degrees))); }

glm::vec3 Transform::Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::Right() const { return Rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::Up() const { return Rotation() * glm::vec3(0, 1, 0); }

void Transform::LookAt(const glm::vec3& target) {
    glm::vec3 dir = target - Position();
    if (glm::length(dir) < 1e-6f) return;
    dir = glm::normalize(dir);
    const float yaw = std::atan2(dir.x, dir.z);
    // Negated because a positive turn about X tips +Z downwards. The clamp keeps rounding in
    // normalize from pushing asin out of its range.
    const float pitch = -std::asin(std::clamp(dir.y, -1.0f, 1.0f));
    SetRotation(glm::quat(glm::vec3(pitch, yaw, 0.0f)));
}

void Transform::SetParent(Transform* parent, bool keepWorldPosition) {
    GameObject* go = GetGameObject();
    GameObject* newParent = parent ? parent->GetGameObject() : nullptr;
    if (go->Parent() == newParent) return;
    // Starts at the new parent itself, so parenting an object to itself is refused too.
    for (GameObject* g = newParent; g; g = g->Parent())
        if (g == go) {
            Log::Error("cannot parent '" + go->Path() + "' under its own descendant");
            return;
        }
    // The pose, active state and scene are read while the old links still stand, since they can
    // depend on the old parent.
    const glm::vec3 worldPos = Position();
    const glm::quat worldRot = Rotation();
    World& w = World::Current();
    const bool wasActive = go->ActiveInTree();
    const int scene = go->SceneHandle();
    if (go->m_parent) {
        auto& sib = go->m_parent->m_children;
        sib.erase(std::remove(sib.begin(), sib.end(), go), sib.end());
    } else {
        w.m_roots.erase(std::remove(w.m_roots.begin(), w.m_roots.end(), go), w.m_roots.end());
    }
    go->m_parent = newParent;
    if (newParent) {
        newParent->m_children.push_back(go);
        if (newParent->IsDestroying()) w.MarkDestroying(go); // goes with its new parent
    } else {
        go->m_scene = scene;
        w.m_roots.push_back(go);
    }
    // World scale is not preserved: localScale stays as it was and now applies under the new
    // parent.
    if (keepWorldPosition) {
        SetPosition(worldPos);
        SetRotation(worldRot);
    }
    if (go->m_constructing) return;
    // An active object moved from an inactive parent to the roots goes from false to true, so the
    // change is passed down its subtree.
    const bool nowActive = go->ActiveSelf() && (!newParent || newParent->ActiveInTree());
    if (nowActive != wasActive) w.PropagateActive(go, nowActive);
}

std::vector<GameObject*>& Transform::Siblings(GameObject* go) {
    return go->m_parent ? go->m_parent->m_children : World::Current().m_roots;
}

int Transform::OrderAmongSiblings() const {
    GameObject* go = GetGameObject();
    auto& sib = Siblings(go);
    return static_cast<int>(std::find(sib.begin(), sib.end(), go) - sib.begin());
}

void Transform::SetOrderAmongSiblings(int index) {
    GameObject* go = GetGameObject();
    auto& sib = Siblings(go);
    auto it = std::find(sib.begin(), sib.end(), go);
    if (it == sib.end()) return;
    sib.erase(it);
    // The index counts after removal: moving A to 1 in [A,B,C] gives [B,A,C]. Too large an index
    // means the end.
    const size_t at = index < 0 ? 0 : std::min(static_cast<size_t>(index), sib.size());
    sib.insert(sib.begin() + static_cast<std::ptrdiff_t>(at), go);
}

int Transform::ChildCount() const { return static_cast<int>(GetGameObject()->Children().size()); }

Transform* Transform::GetChild(int index) const {
    const auto& c = GetGameObject()->Children();
    if (index < 0 || static_cast<size_t>(index) >= c.size()) return nullptr;
    return c[static_cast<size_t>(index)]->GetTransform();
}

// Matches one path part per level among direct children, taking the first match without
// backtracking.
Transform* Transform::Find(std::string_view path) const {
    const GameObject* cur = GetGameObject();
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const GameObject* next = nullptr;
        for (const GameObject* c : cur->Children())
            if (c->Name() == part && !c->IsDestroying()) {
                next = c;
                break;
            }
        cur = next;
    }
    // An empty path never leaves the starting object and so yields nullptr.
    return cur && cur != GetGameObject() ? cur->GetTransform() : nullptr;
}

} // namespace engine
