#pragma once
// GameObject: a scene object with a name, tag, layer, active flag, a Transform, components
// and children. Created and owned by the World (World::CreateGameObject, Instantiate, scene
// loads); freed only by the world, at the end of the frame after Destroy.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class World;

class GameObject final : public Object {
public:
    static const TypeInfo& StaticType();
    const TypeInfo& GetType() const override { return StaticType(); }
    ~GameObject() override;

    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    const std::string& Tag() const { return m_tag; }
    void SetTag(std::string tag) { m_tag = std::move(tag); }
    bool HasTag(std::string_view tag) const { return m_tag == tag; }
    int Layer() const { return m_layer; }
    void SetLayer(int layer) { m_layer = layer; }
    // Hidden objects work as usual but are left out of state dumps.
    bool Hidden() const { return m_hidden; }
    void SetHidden(bool hidden) { m_hidden = hidden; }

    bool ActiveSelf() const { return m_activeSelf; }
    bool ActiveInTree() const { return m_activeInHierarchy; }
    // Activates or deactivates; the hooks of every affected component run inside this call.
    void SetActive(bool active);

    Transform* GetTransform() const { return m_transform; }
    GameObject* Parent() const { return m_parent; }
    const std::vector<GameObject*>& Children() const { return m_children; }
    // Path from the root, "Root/Child/Name".
    std::string Path() const;
    GameObject* Root();
    // Scene handle this object belongs to (persistent objects: World::kPersistentScene).
    int SceneHandle() const;

    // Adds a component; Awake/OnEnable run at once when the object is active.
    template <class T>
    T* AddComponent() {
        static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
        auto owned = std::make_unique<T>();
        T* raw = owned.get();
        AttachComponent(std::move(owned));
        return raw;
    }
    // Adds a component by reflected type; nullptr when the type is not a component.
    Component* AddComponent(const TypeInfo& type);

    // First component of type T on this object (including ones not yet awake), or nullptr.
    template <class T>
    T* GetComponent() const {
        for (const auto& c : m_components)
            if (!c->IsDestroying())
                if (T* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : m_components)
            if (!c->IsDestroying())
                if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Depth-first over this object and its descendants, hierarchy order.
    template <class T>
    T* FindComponentBelow(bool includeInactive = false) const {
        if (!includeInactive && !m_activeInHierarchy) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (GameObject* child : m_children)
            if (T* t = child->FindComponentBelow<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindComponentsBelow(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* FindComponentAbove() const {
        for (const GameObject* g = this; g; g = g->m_parent)
            if (T* t = g->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return m_components; }

private:
    friend class World;
    friend class Transform;
    friend class Component;
    GameObject() = default;

    void AttachComponent(std::unique_ptr<Component> component);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !m_activeInHierarchy) return;
        for (const auto& c : m_components)
            if (!c->IsDestroying())
                if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (GameObject* child : m_children) child->CollectInChildren<T>(out, includeInactive);
    }

    std::string m_name = "GameObject";
    std::string m_tag = "Untagged";
    int m_layer = 0;
    bool m_hidden = false;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = false;
    bool m_constructing = false; // being built by a loader: hooks wait until it is attached
    int m_scene = 0;             // scene handle of a root (children use their root's)
    Transform* m_transform = nullptr;
    GameObject* m_parent = nullptr;
    std::vector<GameObject*> m_children;
    std::vector<std::unique_ptr<Component>> m_components;
};

template <class T>
T* Component::GetComponent() const {
    return m_gameObject->GetComponent<T>();
}

} // namespace engine
