/*
 * Handles activation, walks up the parent chain and attachment of components, leaving the running
 * of hooks to the current World.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

const TypeInfo& GameObject::StaticType() {
    static const TypeInfo info{.name = "GameObject", .fullName = "engine.GameObject", .kind = TypeKind::Record};
    return info;
}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
    if (m_activeSelf == active) return;
    m_activeSelf = active;
    if (m_constructing || IsDestroying()) return;
    // A root counts as having an active parent. Under an inactive parent, SetActive(true) leaves
    // now false, so only the object's own flag changes and no hooks run.
    const bool parentActive = m_parent ? m_parent->m_activeInHierarchy : true;
    const bool now = active && parentActive;
    if (now != m_activeInHierarchy) World::Current().PropagateActive(this, now);
}

std::string GameObject::Path() const {
    std::string p = m_name;
    // Each ancestor is put in front, so the root's name ends up first.
    for (const GameObject* g = m_parent; g; g = g->m_parent) p = g->m_name + "/" + p;
    return p;
}

GameObject* GameObject::Root() {
    GameObject* g = this;
    while (g->m_parent) g = g->m_parent;
    return g;
}

int GameObject::SceneHandle() const {
    const GameObject* g = this;
    while (g->m_parent) g = g->m_parent;
    return g->m_scene;
}

void GameObject::AttachComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    // The component joins the list before the world is told, so lookups on this object already
    // find it when its hooks run.
    m_components.push_back(std::move(component));
    World::Current().OnComponentAttached(this, raw);
}

Component* GameObject::AddComponent(const TypeInfo& type) {
    if (type.kind != TypeKind::Component || !type.addComponent) return nullptr;
    return type.addComponent(*this);
}

} // namespace engine
