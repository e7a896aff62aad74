#pragma once
// Component: behaviour attached to a scene object. The world calls its hooks:
//   Awake      once, when its object is first active in the hierarchy (at load or
//              instantiation when active, else at first activation); OnEnable follows at once
//   OnEnable   each time it becomes enabled and active in the hierarchy
//   Start      once, at the start of the first frame after it was first enabled,
//              before its first Update
//   FixedUpdate every physics step; Update every frame; LateUpdate after every Update
//   OnDisable  each time it stops being enabled and active (also before destruction)
//   OnDestroy  when it is freed (end of frame after Destroy, or with its scene)
//   OnTriggerEnter/OnTriggerExit during the physics step, on both objects' components
// Hooks run on the main thread; exceptions are caught and logged at the hook boundary.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeInfo.h"

#include <string>
#include <string_view>

namespace engine {

class GameObject;
class Transform;
class Collider;
class Routine;

class Component : public Object {
    ENGINE_TYPE(Component, void)
public:
    ~Component() override;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider* other) {}
    virtual void OnTriggerExit(Collider* other) {}

    // The scene object this component is attached to (always set).
    GameObject* GetGameObject() const { return m_gameObject; }
    Transform* GetTransform() const;
    // Name of the scene object.
    const std::string& Name() const;

    bool Enabled() const { return m_enabled; }
    // Enables or disables the component; runs OnEnable/OnDisable when that changes whether it is live.
    void SetEnabled(bool enabled);
    // Enabled and its object active in the hierarchy.
    bool IsLive() const { return m_live; }

    // Typed lookups on the same scene object (shorthands of GameObject's).
    template <class T>
    T* GetComponent() const;

    // Timed routines: started here, owned here; they end when this object is deactivated
    // or destroyed. Starting on an inactive object logs and does nothing (returns 0).
    int StartRoutine(Routine routine);
    void StopRoutine(int id);
    void StopAllRoutines();

    // Delayed calls of this component's own reflected operation by name, after seconds of
    // game time. They survive deactivation; only CancelInvoke or destruction stops them.
    void Invoke(std::string_view operation, float seconds);
    void CancelInvoke(std::string_view operation);
    void CancelInvoke();
    bool IsInvoking(std::string_view operation) const;

private:
    friend class World;
    friend class GameObject;
    GameObject* m_gameObject = nullptr;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_started = false;
    bool m_live = false; // enabled and active in hierarchy: OnEnable has run
    bool m_startQueued = false;
    int m_updateIndex = -1; // slots in the world's frame lists
    int m_lateIndex = -1;
    int m_fixedIndex = -1;
};

} // namespace engine
