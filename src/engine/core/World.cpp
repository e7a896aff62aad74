/*
 * Gives each object a slot index and serial, which is how refs find it, and drives components from
 * creation to release. A tree built with CreateUnattached stays silent until Attach or AttachRoots
 * clears its construction marks; PropagateActive then wakes components, and EnableComponent puts
 * them on the per-hook lists and the start queue that RunFrame works through. Destroy marks and
 * queues, FlushDestroyed frees at the end of the frame, and DestroyNow runs the same teardown at
 * once. Hooks can change the world under a running loop, so the walks here use snapshots, handles,
 * fixed counts or nulled list entries.
 */
#include "engine/core/World.h"
#include "engine/core/SlotList.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace engine {
namespace {
// Set by the constructor and cleared at the very end of the destructor, so hooks and system
// teardown can still resolve refs through it.
World* g_current = nullptr;
uint32_t g_nextSerial = 1; // serials are never reused in a process, so stale refs stay empty
} // namespace

// With no current world a ref resolves to nullptr instead of asserting, unlike World::Current.
Object* ResolveSlot(uint32_t index, uint32_t serial) { return g_current ? g_current->Resolve(index, serial) : nullptr; }

World::World(bool startSystems) {
    ENGINE_ASSERT(g_current == nullptr, "only one world at a time");
    // Must precede StartSystems, so that a system's creation can already reach World::Current().
    g_current = this;
    if (startSystems) StartSystems();
}

World::~World() {
    m_shuttingDown = true;
    // Shutdown runs while every object and system still exists; the objects go next, and the
    // systems are released last, newest first.
    for (auto& s : m_systems) s->Shutdown();
    // Free every object while systems still exist (components unregister from them).
    while (!m_roots.empty()) DestroyNow(m_roots.back());
    // Teardown of the objects has already stopped their routines and destroyed those handles; the
    // dead flag keeps a handle from being destroyed twice.
    for (auto& r : m_routines)
        if (!r.dead) Routine::Destroy(r.handle);
    m_routines.clear();
    while (!m_systems.empty()) m_systems.pop_back();
    g_current = nullptr;
}

World& World::Current() {
    ENGINE_ASSERT(g_current != nullptr, "no world");
    return *g_current;
}
World* World::TryCurrent() { return g_current; }

void World::StartSystems() {
    if (m_systemsStarted) return;
    // Set before anything is created, so a nested call returns at once instead of creating a
    // second set.
    m_systemsStarted = true;
    std::vector<SystemEntry> entries = SystemRegistry::All();
    std::stable_sort(entries.begin(), entries.end(),
                     [](const SystemEntry& a, const SystemEntry& b) { return a.order < b.order; });
    // Two systems with one order number would run in link order, which nothing controls.
    for (size_t i = 1; i < entries.size(); ++i)
        ENGINE_ASSERT(entries[i - 1].order != entries[i].order,
                      "systems " + entries[i - 1].name + " and " + entries[i].name + " share an order");
    // Systems are created in ascending order and stored one by one, so during creation a system
    // can find those with lower order numbers through GetSystem. The frame phases below use the
    // same order.
    for (const SystemEntry& e : entries) m_systems.push_back(e.create());
}

void World::NotifySceneLoaded(int buildIndex) {
    for (auto& s : m_systems) s->OnSceneLoaded(buildIndex);
}

// ---- slots -------------------------------------------------------------------------

void World::AddSlot(Object* o) {
    const uint32_t index = TakeSlot(m_slots, m_freeSlots);
    o->m_slot = index;
    // A freed index may be handed out again, and the fresh serial tells the occupants apart. Say
    // slot 5 held serial 12, was freed and now holds serial 40: a ref with (5, 12) fails the
    // comparison in Resolve and yields nullptr.
    o->m_serial = g_nextSerial++;
    m_slots[index] = {o, o->m_serial};
    ++m_liveObjects;
}

void World::FreeSlot(Object* o) {
    if (o->m_slot >= m_slots.size()) return;
    // Resetting the slot sets its serial to 0, which AddSlot does not hand out as numbering starts
    // at 1, so old refs stop resolving from here on.
    m_slots[o->m_slot] = {};
    m_freeSlots.push_back(o->m_slot);
    --m_liveObjects;
}

// ---- creation --------------------------------------------------------------------

GameObject* World::CreateUnattached(std::string name, GameObject* parent) {
    auto* go = new GameObject();
    go->m_name = std::move(name);
    // While this mark is set, OnComponentAttached skips Awake and OnEnable and ForEachComponent
    // passes over the object. ClearConstructing lifts it.
    go->m_constructing = true;
    AddSlot(go);
    auto transform = std::make_unique<Transform>();
    go->m_transform = transform.get();
    transform->m_gameObject = go;
    AddSlot(transform.get());
    go->m_components.push_back(std::move(transform));
    // Only the link to the parent is made here. An object without a parent is not in m_roots yet,
    // so it has to go through Attach or AttachRoots to belong to a scene.
    if (parent) {
        go->m_parent = parent;
        parent->m_children.push_back(go);
    }
    return go;
}

GameObject* World::CreateGameObject(std::string name, Transform* parent) {
    GameObject* go = CreateUnattached(std::move(name), nullptr);
    Attach(go, parent);
    return go;
}

// Walks the tree with its own stack and runs no hooks, so the tree cannot change during the walk.
void World::ClearConstructing(GameObject* root) {
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        g->m_constructing = false;
        for (GameObject* c : g->m_children) stack.push_back(c);
    }
}

void World::Attach(GameObject* root, Transform* parent, int sceneHandle) {
    // Clear the construction marks of the whole tree first, so every object is findable
    // by the time the first hook runs.
    ClearConstructing(root);
    // A root built under a provisional parent is unlinked first, so that it never sits in two
    // child lists.
    if (root->m_parent) {
        auto& sib = root->m_parent->m_children;
        sib.erase(std::remove(sib.begin(), sib.end(), root), sib.end());
        root->m_parent = nullptr;
    }
    if (parent) {
        root->m_parent = parent->GetGameObject();
        root->m_parent->m_children.push_back(root);
        if (root->m_parent->IsDestroying()) MarkDestroying(root); // goes with its parent
    } else {
        // The scene handle is stored on the root alone. INT32_MIN stands for "not given", since -1
        // is already the persistent scene.
        root->m_scene = sceneHandle == INT32_MIN ? m_activeScene : sceneHandle;
        m_roots.push_back(root);
    }
    const bool parentActive = root->m_parent ? root->m_parent->m_activeInHierarchy : true;
    // Hooks run last, once parent, scene and marks are settled. Under an inactive parent nothing
    // runs now; activating the parent later reaches this object as one of its children.
    if (root->m_activeSelf && parentActive) PropagateActive(root, true);
}

void World::AttachRoots(const std::vector<GameObject*>& roots, int sceneHandle) {
    for (GameObject* r : roots) {
        ClearConstructing(r);
        r->m_scene = sceneHandle;
        m_roots.push_back(r);
    }
    // A second pass, because a hook of an earlier root may already have activated, switched off or
    // destroyed a later one. The tests skip those, so no root is activated twice.
    for (GameObject* r : roots)
        if (r->m_activeSelf && !r->m_activeInHierarchy && !r->IsDestroying()) PropagateActive(r, true);
}

void World::OnComponentAttached(GameObject* go, Component* c) {
    AddSlot(c);
    c->m_gameObject = go;
    if (go->IsDestroying()) c->m_destroying = true; // added by a teardown hook: goes with its object
    // Under construction or inactive, the hooks are left to PropagateActive, which calls Awake on
    // whatever has not had it yet.
    if (go->m_constructing || !go->m_activeInHierarchy || go->IsDestroying()) return;
    if (!c->m_awoken) {
        // Set before the call, so that a nested activation from inside Awake does not call Awake
        // again, and an Awake that throws is not retried.
        c->m_awoken = true;
        SafeCall(c, "Awake", [&] { c->Awake(); });
    }
    // Awake may have disabled the component, deactivated the object or destroyed either, so the
    // state is read again.
    if (c->m_enabled && go->m_activeInHierarchy && !c->IsDestroying()) EnableComponent(c);
}

// ---- activation ------------------------------------------------------------------

void World::PropagateActive(GameObject* go, bool active) {
    if (go->IsDestroying()) return;
    // Hooks may add components or children (those get their hooks from their own
    // attachment), deactivate the object, or destroy things, so walk a snapshot. The
    // snapshots live on shared scratch stacks (nested activations push above ours), so a
    // warmed-up world activates objects without allocating.
    const size_t compBase = m_scratchComponents.size();
    for (auto& c : go->m_components) m_scratchComponents.push_back(c.get());
    const size_t compEnd = m_scratchComponents.size();
    const size_t kidBase = m_scratchObjects.size();
    for (GameObject* child : go->m_children) m_scratchObjects.push_back(child);
    const size_t kidEnd = m_scratchObjects.size();
    struct Pop {
        World& w;
        size_t comps, kids;
        // Runs on every exit, the early returns included, and cuts the stacks back to the size
        // they had on entry. Without it an outer call's entries would no longer lie on top.
        ~Pop() {
            w.m_scratchComponents.resize(comps);
            w.m_scratchObjects.resize(kids);
        }
    } pop{*this, compBase, kidBase};

    if (active) {
        go->m_activeInHierarchy = true;
        for (size_t i = compBase; i < compEnd; ++i) {
            Component* c = m_scratchComponents[i];
            // Checked before each component, because the previous hook may have deactivated or
            // destroyed the object; the rest of the tree is then left alone.
            if (!go->m_activeInHierarchy || go->IsDestroying()) return;
            if (c->IsDestroying()) continue;
            if (!c->m_awoken) {
                c->m_awoken = true;
                SafeCall(c, "Awake", [&] { c->Awake(); });
            }
            // m_live keeps a component that an earlier hook already enabled from being listed and
            // given OnEnable a second time.
            if (c->m_enabled && !c->m_live && go->m_activeInHierarchy && !c->IsDestroying()) EnableComponent(c);
        }
        for (size_t i = kidBase; i < kidEnd; ++i) {
            GameObject* child = m_scratchObjects[i];
            if (!go->m_activeInHierarchy || go->IsDestroying()) return;
            // The snapshot may be out of date: a child can have moved to another parent, been
            // switched off, or been activated by a hook in the meantime.
            if (child->m_parent != go || !child->m_activeSelf || child->m_activeInHierarchy) continue;
            PropagateActive(child, true);
        }
    } else {
        // Cleared before the components are disabled, because DisableComponent reads it to decide
        // whether their routines stop.
        go->m_activeInHierarchy = false;
        for (size_t i = compBase; i < compEnd; ++i) {
            Component* c = m_scratchComponents[i];
            if (c->m_live) DisableComponent(c);
        }
        for (size_t i = kidBase; i < kidEnd; ++i) {
            GameObject* child = m_scratchObjects[i];
            if (go->m_activeInHierarchy) return; // re-activated by a hook
            if (child->m_parent != go || !child->m_activeInHierarchy) continue;
            PropagateActive(child, false);
        }
    }
}

void World::EnableComponent(Component* c) {
    // State and lists are updated before OnEnable runs, so a hook that disables its own component
    // finds everything in place for DisableComponent to undo.
    c->m_live = true;
    const TypeInfo& t = c->GetType();
    if (t.hasUpdate) AddToList(m_update, &Component::m_updateIndex, c);
    if (t.hasLateUpdate) AddToList(m_late, &Component::m_lateIndex, c);
    if (t.hasFixedUpdate) AddToList(m_fixed, &Component::m_fixedIndex, c);
    // Start runs at most once in a component's life, and m_startQueued prevents double entries
    // when it is switched off and on before the queue runs. Until Start has been called, the loops
    // in RunFrame skip the component even though it is already listed.
    if (!c->m_started && !c->m_startQueued) {
        c->m_startQueued = true;
        m_startQueue.push_back(Ref<Component>(c));
    }
    SafeCall(c, "OnEnable", [&] { c->OnEnable(); });
}

void World::DisableComponent(Component* c) {
    c->m_live = false;
    RemoveFromList(m_update, &Component::m_updateIndex, c);
    RemoveFromList(m_late, &Component::m_lateIndex, c);
    RemoveFromList(m_fixed, &Component::m_fixedIndex, c);
    // Routines end with the object's activity, not the component's enabled flag.
    if (!c->m_gameObject->m_activeInHierarchy || c->IsDestroying()) StopRoutines(c);
    SafeCall(c, "OnDisable", [&] { c->OnDisable(); });
}

void World::AddToList(std::vector<Component*>& list, int Component::*index, Component* c) {
    // The index stored in the component is its place in the list, and -1 means not listed. This
    // makes adding idempotent and removal possible without a search.
    if (c->*index >= 0) return;
    c->*index = static_cast<int>(list.size());
    list.push_back(c);
}

void World::RemoveFromList(std::vector<Component*>& list, int Component::*index, Component* c) {
    int i = c->*index;
    if (i < 0) return;
    // The entry is nulled, not erased, since a frame loop may be walking this list; erasing would
    // shift later components and spoil their stored indices. Compact closes the gaps at the end of
    // the frame.
    list[static_cast<size_t>(i)] = nullptr;
    c->*index = -1;
    m_listsDirty = true;
}

void World::Compact(std::vector<Component*>& list, int Component::*index) {
    size_t w = 0;
    for (size_t r = 0; r < list.size(); ++r) {
        if (!list[r]) continue;
        // Keeps the order of the survivors and rewrites their stored index. From [A, null, C], C
        // moves from 2 to 1 and the list shrinks to 2 entries.
        list[w] = list[r];
        list[w]->*index = static_cast<int>(w);
        ++w;
    }
    list.resize(w);
}

// ---- destruction -----------------------------------------------------------------

void World::MarkDestroying(GameObject* go) {
    go->m_destroying = true;
    for (auto& c : go->m_components) c->m_destroying = true;
    for (GameObject* child : go->m_children) MarkDestroying(child);
}

void World::Destroy(Object* object) {
    // A child of an object already marked is marked too, so it is not queued separately and goes
    // with its parent.
    if (!object || object->m_destroying) return;
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        MarkDestroying(go);
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        if (dynamic_cast<Transform*>(c)) {
            Log::Error("a Transform cannot be destroyed on its own: destroy its GameObject '" +
                       c->GetGameObject()->Path() + "'");
            return;
        }
        c->m_destroying = true;
    }
    // Destroy runs no hooks and leaves the update lists alone; both wait for FlushDestroyed.
    m_destroyQueue.emplace_back(object);
}

void World::DestroyNow(Object* object) {
    if (!object) return;
    if (object->m_slot >= m_slots.size() || m_slots[object->m_slot].object != object) return; // already freed
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        MarkDestroying(go);
        RunHooksDeactivate(go);
        CallDestroyHooks(go);
        FreeGameObject(go);
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        c->m_destroying = true;
        if (c->m_live) DisableComponent(c);
        StopRoutines(c);
        if (c->m_awoken) SafeCall(c, "OnDestroy", [&] { c->OnDestroy(); });
        FreeComponent(c);
    }
}

// Teardown hooks may add components or children to the object being torn down, or destroy
// its parts at once, so teardown walks handles taken before the hooks run (as activation
// walks a snapshot). What a hook adds is marked as destroying and freed with the object.
std::vector<Ref<Component>> World::ComponentHandles(const GameObject* go) {
    std::vector<Ref<Component>> handles;
    handles.reserve(go->m_components.size());
    for (const auto& c : go->m_components) handles.emplace_back(c.get());
    return handles;
}

std::vector<Ref<GameObject>> World::ChildHandles(const GameObject* go) {
    return {go->m_children.begin(), go->m_children.end()};
}

// Teardown needs its own walk because PropagateActive returns at once for objects marked as
// destroying, which these are.
void World::RunHooksDeactivate(GameObject* go) {
    go->m_activeInHierarchy = false;
    for (const Ref<Component>& handle : ComponentHandles(go))
        if (Component* c = handle.Get(); c && c->m_live) DisableComponent(c);
    for (const Ref<GameObject>& handle : ChildHandles(go))
        if (GameObject* child = handle.Get(); child && child->m_parent == go) RunHooksDeactivate(child);
}

void World::CallDestroyHooks(GameObject* go) {
    for (const Ref<Component>& handle : ComponentHandles(go)) {
        Component* c = handle.Get();
        if (!c) continue;
        // Also reaches components that were disabled while their object stayed active: their
        // routines kept running, and DisableComponent was not called for them in this teardown.
        StopRoutines(c);
        // A component whose object was never active got no Awake, so it gets no OnDestroy either.
        if (c->m_awoken) SafeCall(c, "OnDestroy", [&] { c->OnDestroy(); });
    }
    for (const Ref<GameObject>& handle : ChildHandles(go))
        if (GameObject* child = handle.Get(); child && child->m_parent == go) CallDestroyHooks(child);
}

void World::FreeComponent(Component* c) {
    GameObject* go = c->m_gameObject;
    CancelInvokes(c);
    // The slot is released before the erase below, which deletes the component; a ref resolved
    // during its destructor already comes back empty.
    FreeSlot(c);
    auto& v = go->m_components;
    auto it = std::find_if(v.begin(), v.end(), [c](const auto& p) { return p.get() == c; });
    if (it != v.end()) v.erase(it);
}

void World::FreeGameObject(GameObject* go) {
    // Iterates over a copy, because each child removes itself from go->m_children as it is freed.
    // Children go before their parent.
    for (GameObject* child : std::vector<GameObject*>(go->m_children)) FreeGameObject(child);
    if (go->m_parent) {
        auto& sib = go->m_parent->m_children;
        sib.erase(std::remove(sib.begin(), sib.end(), go), sib.end());
    } else {
        m_roots.erase(std::remove(m_roots.begin(), m_roots.end(), go), m_roots.end());
    }
    for (auto& c : go->m_components) {
        CancelInvokes(c.get());
        FreeSlot(c.get());
    }
    FreeSlot(go);
    delete go;
}

void World::FlushDestroyed() {
    // Destroy hooks may queue more destructions; keep going until the queue is empty.
    while (!m_destroyQueue.empty()) {
        // The batch is moved out, so that a Destroy call from a hook lands in the member queue for
        // the next round and does not disturb this loop.
        std::vector<Ref<Object>> queue = std::move(m_destroyQueue);
        m_destroyQueue.clear();
        for (const Ref<Object>& handle : queue) {
            // Skip what was freed since it was queued (with a parent, or at once).
            Object* o = handle.Get();
            if (!o) continue;
            if (auto* go = dynamic_cast<GameObject*>(o)) {
                RunHooksDeactivate(go);
                CallDestroyHooks(go);
                FreeGameObject(go);
            } else if (auto* c = dynamic_cast<Component*>(o)) {
                if (c->m_live) DisableComponent(c);
                StopRoutines(c);
                if (c->m_awoken) SafeCall(c, "OnDestroy", [&] { c->OnDestroy(); });
                FreeComponent(c);
            }
        }
    }
}

void World::KeepAcrossSceneLoads(GameObject* object) {
    if (!object) return;
    // Scene membership is read from roots, so keeping a child keeps its whole tree, siblings
    // included.
    object->Root()->m_scene = kPersistentScene;
}

void World::UnloadScene(int handle) {
    // Handles: a root's destroy hooks may free the next root at once.
    std::vector<Ref<GameObject>> doomed;
    for (GameObject* r : m_roots)
        if (r->m_scene == handle) doomed.emplace_back(r);
    for (const Ref<GameObject>& r : doomed) DestroyNow(r.Get());
}

// ---- finding ---------------------------------------------------------------------

std::vector<Component*> World::FindAllComponents(const TypeInfo& type, bool includeInactive) const {
    std::vector<Component*> out;
    ForEachComponent(
        [&](Component* c) {
            if (c->GetType().IsA(type)) out.push_back(c);
            return true;
        },
        includeInactive);
    return out;
}

namespace {
void CollectTagged(const GameObject* go, std::string_view tag, std::vector<GameObject*>& out, bool firstOnly) {
    // Returning here skips the whole subtree, since nothing below an inactive object is active.
    if (go->IsDestroying() || !go->ActiveInTree()) return;
    if (go->HasTag(tag)) {
        out.push_back(const_cast<GameObject*>(go));
        if (firstOnly) return;
    }
    for (GameObject* c : go->Children()) {
        // Stops the remaining siblings once a deeper call has found a match.
        if (firstOnly && !out.empty()) return;
        CollectTagged(c, tag, out, firstOnly);
    }
}

GameObject* FindChildPath(GameObject* from, std::string_view path, bool activeOnly) {
    GameObject* cur = from;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        // Takes one name per round: "A/B" gives part "A" and leaves "B", then gives "B" and leaves
        // an empty path, which ends the loop. The first matching child is taken at each level
        // without going back to try a sibling of the same name.
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        GameObject* next = nullptr;
        for (GameObject* c : cur->Children())
            if (c->Name() == part && !c->IsDestroying() && (!activeOnly || c->ActiveInTree())) {
                next = c;
                break;
            }
        cur = next;
    }
    return cur;
}
} // namespace

GameObject* World::FindTagged(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (GameObject* r : m_roots) {
        CollectTagged(r, tag, out, true);
        if (!out.empty()) return out.front();
    }
    return nullptr;
}

std::vector<GameObject*> World::FindAllTagged(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (GameObject* r : m_roots) CollectTagged(r, tag, out, false);
    return out;
}

GameObject* World::Find(std::string_view nameOrPath) const {
    if (nameOrPath.find('/') != std::string_view::npos) {
        GameObject* g = FindByPath(nameOrPath);
        return g && g->ActiveInTree() ? g : nullptr;
    }
    // Roots and children are pushed in reverse, so the first is popped first and the search
    // follows hierarchy order, a parent before its children.
    std::vector<GameObject*> stack(m_roots.rbegin(), m_roots.rend());
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        if (g->IsDestroying() || !g->ActiveInTree()) continue;
        if (g->Name() == nameOrPath) return g;
        for (auto it = g->Children().rbegin(); it != g->Children().rend(); ++it) stack.push_back(*it);
    }
    return nullptr;
}

GameObject* World::FindByPath(std::string_view path) const {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    size_t slash = path.find('/');
    std::string_view rootName = path.substr(0, slash);
    for (GameObject* r : m_roots) {
        if (r->Name() != rootName || r->IsDestroying()) continue;
        if (slash == std::string_view::npos) return r;
        // Roots may share a name, so a failed lookup moves on to the next one. For "/Root/A/B" the
        // leading slash is dropped, "Root" picks the root and "A/B" is searched below it.
        if (GameObject* g = FindChildPath(r, path.substr(slash + 1), false)) return g;
    }
    return nullptr;
}

// ---- routines and delayed calls ----------------------------------------------------

int World::StartRoutine(Component* owner, Routine routine) {
    if (!routine.Valid()) return 0;
    if (!owner->m_gameObject->m_activeInHierarchy || owner->IsDestroying()) {
        Log::Warning("cannot start a routine on inactive object '" + owner->m_gameObject->Path() + "' (" +
                     owner->GetType().name + ")");
        return 0;
    }
    const int id = m_nextRoutineId++;
    m_routines.push_back({id, Ref<Component>(owner), routine.Release(), false});
    // Run at once up to the first wait, like any call.
    return StepRoutine(m_routines.size() - 1, owner) ? id : 0;
}

bool World::StepRoutine(size_t index, Component* owner) {
    // Restored afterwards, because a routine may start another one, which is stepped in here while
    // the first is still running.
    const int previous = m_runningRoutine;
    m_runningRoutine = m_routines[index].id;
    // Stays true when Advance throws, so a routine that failed is freed below and not resumed.
    bool finished = true;
    try {
        finished = Routine::Advance(m_routines[index].handle);
    } catch (const std::exception& e) {
        Log::Error(std::string("exception in routine of ") + owner->GetType().name + " on '" +
                   owner->m_gameObject->Path() + "': " + e.what());
    } catch (...) {
        Log::Error(std::string("exception in routine of ") + owner->GetType().name + " on '" +
                   owner->m_gameObject->Path() + "'");
    }
    m_runningRoutine = previous;
    // The list may have grown while the routine ran (entries are only appended): index again.
    RoutineEntry& r = m_routines[index];
    // r.dead without finished means the routine stopped itself during this step; StopRoutine left
    // the handle for this place to destroy.
    if (finished || r.dead) {
        if (r.handle) Routine::Destroy(r.handle);
        r.handle = {};
        r.dead = true;
    }
    return !r.dead;
}

void World::StopRoutine(int id) {
    for (auto& r : m_routines) {
        if (r.id != id || r.dead) continue;
        r.dead = true;
        // A routine stopping itself is freed once it has suspended.
        if (id != m_runningRoutine) {
            Routine::Destroy(r.handle);
            r.handle = {};
        }
    }
}

void World::StopRoutines(Component* owner) {
    for (auto& r : m_routines)
        if (!r.dead && r.owner.RawSerial() == owner->Serial()) StopRoutine(r.id);
}

int World::RoutineCount() const {
    int n = 0;
    for (const auto& r : m_routines) n += r.dead ? 0 : 1;
    return n;
}

void World::RunRoutines() {
    // Routines started during this pass have already run to their first wait, so they are resumed
    // from the next frame on.
    const size_t count = m_routines.size();
    for (size_t i = 0; i < count; ++i) {
        if (m_routines[i].dead) continue;
        Component* owner = m_routines[i].owner.Get();
        // An inactive object ends its routines, while a component that is merely disabled keeps
        // them.
        if (!owner || owner->IsDestroying() || !owner->m_gameObject->m_activeInHierarchy) {
            StopRoutine(m_routines[i].id);
            continue;
        }
        StepRoutine(i, owner);
    }
    // Dead entries are removed only here, after the walk, so the indices held by StepRoutine stay
    // valid while routines run.
    m_routines.erase(std::remove_if(m_routines.begin(), m_routines.end(), [](const RoutineEntry& r) { return r.dead; }),
                     m_routines.end());
}

void World::Invoke(Component* owner, std::string_view operation, float seconds) {
    if (!owner->GetType().FindMethod(operation)) {
        Log::Error("Invoke: " + owner->GetType().name + " has no operation '" + std::string(operation) + "'");
        return;
    }
    // Due times are in scaled game time. At gameTime 3.0 a delay of 0.5 gives 3.5, and a negative
    // delay counts as 0. The frame number is kept so RunInvokes can hold the call back until a
    // later frame.
    m_invokes.push_back({Ref<Component>(owner), std::string(operation), m_time.gameTime + std::max(0.0f, seconds),
                         m_time.frameCount, m_invokeSequence++, false});
}

void World::CancelInvoke(Component* owner, std::string_view operation) {
    for (auto& e : m_invokes)
        if (e.owner.RawSerial() == owner->Serial() && e.operation == operation) e.dead = true;
}

void World::CancelInvokes(Component* owner) {
    for (auto& e : m_invokes)
        if (e.owner.RawSerial() == owner->Serial()) e.dead = true;
}

bool World::IsInvoking(const Component* owner, std::string_view operation) const {
    for (const auto& e : m_invokes)
        if (!e.dead && e.owner.RawSerial() == owner->Serial() && e.operation == operation) return true;
    return false;
}

void World::RunInvokes() {
    if (m_invokes.empty()) return;
    // Due calls in order of due time, then of scheduling.
    std::vector<size_t> due;
    for (size_t i = 0; i < m_invokes.size(); ++i) {
        const InvokeEntry& e = m_invokes[i];
        // A call scheduled during frame 10 runs in frame 11 at the earliest, even with no delay,
        // so an operation that schedules itself cannot loop within one frame. The small margin
        // absorbs rounding in the summed time.
        if (!e.dead && e.frame < m_time.frameCount && e.due <= m_time.gameTime + 1e-9) due.push_back(i);
    }
    std::sort(due.begin(), due.end(), [&](size_t a, size_t b) {
        const auto& x = m_invokes[a];
        const auto& y = m_invokes[b];
        // Due 2.0 with sequence 7, due 1.5 with sequence 9 and due 2.0 with sequence 4 run as 9,
        // 4, 7.
        return x.due != y.due ? x.due < y.due : x.sequence < y.sequence;
    });
    std::vector<std::pair<Ref<Component>, std::string>> calls;
    for (size_t i : due) {
        if (m_invokes[i].dead) continue;
        m_invokes[i].dead = true;
        // Owner and name are copied out before anything is called, because the operations may
        // schedule more and so reallocate m_invokes.
        calls.emplace_back(m_invokes[i].owner, m_invokes[i].operation);
    }
    m_invokes.erase(std::remove_if(m_invokes.begin(), m_invokes.end(), [](const InvokeEntry& e) { return e.dead; }),
                    m_invokes.end());
    for (auto& [ref, op] : calls) {
        Component* c = ref.Get();
        // An earlier call in this batch may have freed or destroyed the owner.
        if (!c || c->IsDestroying()) continue;
        const MethodInfo* m = c->GetType().FindMethod(op);
        if (!m) continue;
        SafeCall(c, op.c_str(), [&] { m->call(c, Json::array()); });
    }
}

// ---- the frame ---------------------------------------------------------------------

void World::RunStarts() {
    if (m_startQueue.empty()) return;
    // Swap with a kept buffer: Start hooks may queue more, and both keep their capacity.
    m_startRunning.swap(m_startQueue);
    for (const Ref<Component>& ref : m_startRunning) {
        Component* c = ref.Get();
        if (!c) continue;
        // Cleared even when Start is not called, so that the next EnableComponent can queue the
        // component again.
        c->m_startQueued = false;
        if (c->m_started || c->IsDestroying()) continue;
        if (!c->m_live) continue; // disabled again before its first frame: starts when enabled
        c->m_started = true;
        SafeCall(c, "Start", [&] { c->Start(); });
    }
    m_startRunning.clear();
}

void World::RunFrame(float dt) {
    m_time.unscaledDeltaTime = dt;
    // At timeScale 0 game time and physics stand still, while Update still runs with a deltaTime
    // of 0.
    m_time.deltaTime = dt * m_time.timeScale;
    m_time.unscaledTime += dt;
    m_time.gameTime += m_time.deltaTime;
    ++m_time.frameCount;

    for (auto& s : m_systems) s->BeginFrame();
    RunStarts();

    m_time.fixedAccumulator += m_time.deltaTime;
    int steps = 0;
    // With steps of 0.02 s, 0.05 s of accumulated time gives two steps and carries 0.01 s to the
    // next frame. The margin keeps a step from being missed through rounding.
    while (m_time.fixedAccumulator + 1e-7 >= m_time.fixedDeltaTime && steps < kMaxPhysicsStepsPerFrame) {
        m_time.fixedAccumulator -= m_time.fixedDeltaTime;
        ++steps;
        // The count is fixed up front: components listed by a hook during the pass wait for the
        // next one, and those removed show up as null.
        const size_t n = m_fixed.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = m_fixed[i];
            if (c && c->m_started) SafeCall(c, "FixedUpdate", [&] { c->FixedUpdate(); });
        }
        for (auto& s : m_systems) s->FixedStep(m_time.fixedDeltaTime);
    }
    if (steps == kMaxPhysicsStepsPerFrame && m_time.fixedAccumulator + 1e-7 >= m_time.fixedDeltaTime) {
        // Too far behind: drop the rest rather than spiral (documented in World.h).
        if (m_time.droppedPhysicsTime == 0.0)
            Log::Warning("physics fell behind by " + std::to_string(m_time.fixedAccumulator) +
                         " s in one frame; it runs at most " + std::to_string(kMaxPhysicsStepsPerFrame) +
                         " steps a frame and drops the rest (logged once)");
        // With 0.02 s steps a frame of 0.5 s runs 8 of them, covering 0.16 s, and about 0.34 s is
        // dropped. Emptying the accumulator keeps the backlog out of the next frame.
        m_time.droppedPhysicsTime += m_time.fixedAccumulator;
        m_time.fixedAccumulator = 0.0;
    }

    {
        const size_t n = m_update.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = m_update[i];
            if (c && c->m_started) SafeCall(c, "Update", [&] { c->Update(); });
        }
    }
    for (auto& s : m_systems) s->AfterUpdate(m_time.deltaTime);

    RunRoutines();
    RunInvokes();

    for (auto& s : m_systems) s->Animate(m_time.deltaTime);

    {
        const size_t n = m_late.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = m_late[i];
            if (c && c->m_started) SafeCall(c, "LateUpdate", [&] { c->LateUpdate(); });
        }
    }
    for (auto& s : m_systems) s->CompleteAsync();
    for (auto& s : m_systems) s->Render();

    FlushDestroyed();
    // Comes after FlushDestroyed, whose teardown nulls more entries, and outside the hook loops,
    // so no index is in use while entries move.
    if (m_listsDirty) {
        Compact(m_update, &Component::m_updateIndex);
        Compact(m_late, &Component::m_lateIndex);
        Compact(m_fixed, &Component::m_fixedIndex);
        m_listsDirty = false;
    }
}

} // namespace engine
