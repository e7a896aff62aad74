/*
 * Keeps collision bodies in Bullet, without dynamics, behind handles made of a slot index and a
 * generation. Each change to a body also keeps the broadphase, the trigger count and the static
 * set in step. Moving bodies are only marked stale, and Refresh updates their boxes before a ray
 * cast, a sweep or a step with triggers. Step compares the touching trigger pairs with those of
 * the previous step and returns the differences as events. Characters move singly against the live
 * Bullet world, or in batches against a prepared set of static solids.
 */
#include "engine/physics/PhysicsWorld.h"
#include "engine/core/SlotList.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>
#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/core/WorkerPool.h"
#include "engine/physics/detail/CapsuleMove.h"
#include "engine/physics/detail/StaticSet.h"

namespace engine {

ShapeDesc ShapeDesc::Box(glm::vec3 halfExtents) {
    ShapeDesc s;
    s.type = ShapeType::Box;
    s.halfExtents = halfExtents;
    return s;
}

ShapeDesc ShapeDesc::Sphere(float radius) {
    ShapeDesc s;
    s.type = ShapeType::Sphere;
    s.radius = radius;
    return s;
}

ShapeDesc ShapeDesc::Capsule(float radius, float height) {
    ShapeDesc s;
    s.type = ShapeType::Capsule;
    s.radius = radius;
    s.height = height;
    return s;
}

// The height is raised to at least two radii, since the caps alone need that much. Radius 0.5 and
// height 2 under scale (3, 1, 1) give radius 1.5 and height 3, which is a sphere.
ShapeDesc ShapeDesc::ScaledCapsule(float radius, float height, const glm::vec3& scale) {
    const float r = std::abs(radius) * std::max(scale.x, scale.z);
    return Capsule(r, std::max(std::abs(height) * scale.y, 2.0f * r));
}

namespace {

constexpr float MIN_SIZE = 0.001f;
// Rays need a finite end point, so longer distances, including infinity, are cut to this.
constexpr float MAX_RAY_DISTANCE = 1.0e6f;
constexpr float BOX_MARGIN = 0.01f;
constexpr int MOVE_GRAIN = 32; // capsules per range handed to a worker

btVector3 ToBt(glm::vec3 v) { return {v.x, v.y, v.z}; }
glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
// Bullet's constructor takes x, y, z, w, while glm's takes w first.
btQuaternion ToBt(glm::quat q) { return {q.x, q.y, q.z, q.w}; }

// Replaces NaN, infinite, zero, negative and tiny sizes with MIN_SIZE, so Bullet gets a shape with
// some volume.
float SaneSize(float v, const char* what) {
    if (!std::isfinite(v) || v < MIN_SIZE) {
        Log::Warning(std::string("PhysicsWorld: ") + what + " " + std::to_string(v) + " is not a usable size; using " +
                     std::to_string(MIN_SIZE));
        return MIN_SIZE;
    }
    return v;
}

std::unique_ptr<btCollisionShape> MakeShape(const ShapeDesc& desc) {
    switch (desc.type) {
        case ShapeType::Sphere:
            return std::make_unique<btSphereShape>(SaneSize(desc.radius, "sphere radius"));
        case ShapeType::Capsule: {
            const float r = SaneSize(desc.radius, "capsule radius");
            const float h = std::isfinite(desc.height) ? desc.height : 2.0f * r;
            // Bullet wants the distance between the cap centres, not the full height: radius 0.5
            // and height 2 give 1. A height below two radii gives 0, a sphere.
            return std::make_unique<btCapsuleShape>(r, std::max(0.0f, h - 2.0f * r));
        }
        case ShapeType::Box:
        default: {
            const glm::vec3 he{SaneSize(desc.halfExtents.x, "box half extent x"),
                               SaneSize(desc.halfExtents.y, "box half extent y"),
                               SaneSize(desc.halfExtents.z, "box half extent z")};
            auto box = std::make_unique<btBoxShape>(ToBt(he));
            // The box keeps its outer size; a margin larger than a thin box would turn it inside out.
            box->setMargin(std::min(BOX_MARGIN, 0.5f * std::min({he.x, he.y, he.z})));
            return box;
        }
    }
}

// Layers are later used unchecked as an array index and a shift count, so each one stored in a
// slot must pass through here.
int SaneLayer(int layer) {
    if (layer < 0 || layer >= PHYSICS_LAYER_COUNT) {
        Log::Warning("PhysicsWorld: layer " + std::to_string(layer) + " is outside 0..31; using 0");
        return 0;
    }
    return layer;
}

// One bad component zeroes the whole vector, so a broken move becomes no move and a broken
// position becomes the origin.
glm::vec3 SaneVec(glm::vec3 v) {
    return (std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) ? v : glm::vec3(0.0f);
}

} // namespace

struct PhysicsWorld::Impl {
    struct Slot {
        std::unique_ptr<btCollisionObject> object;
        std::unique_ptr<btCollisionShape> shape;
        // Goes up when the body is destroyed, so ids handed out earlier no longer match once the
        // slot is reused.
        uint32_t generation = 0;
        bool alive = false;
        bool enabled = true;
        bool trigger = false;
        bool isStatic = false;
        int layer = 0;
        uint64_t userData = 0;
        bool stale = false; // moved since the broadphase last saw its box
    };

    // User data is copied into the pair so that an exit can still name both sides after a body is
    // gone. Ordering and equality look only at the ids.
    struct Pair {
        BodyId a;
        BodyId b;
        uint64_t userA = 0;
        uint64_t userB = 0;
        bool operator<(const Pair& o) const { return a != o.a ? a < o.a : b < o.b; }
        bool SameBodies(const Pair& o) const { return a == o.a && b == o.b; }
    };

    // Only pairs with a trigger in them reach the pair cache: solid-solid contacts have no
    // consumer (character moves use sweeps), and skipping them keeps crowds of capsules cheap.
    struct PairFilter : btOverlapFilterCallback {
        const Impl* impl = nullptr;
        // Bullet asks this when two boxes come to overlap, and caches the pair if the answer is
        // yes. A slot's trigger, static and layer fields must therefore be right before Insert,
        // and later changes to them need a Reinsert.
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            const Slot& a = impl->SlotOf(static_cast<btCollisionObject*>(p0->m_clientObject));
            const Slot& b = impl->SlotOf(static_cast<btCollisionObject*>(p1->m_clientObject));
            if (!a.trigger && !b.trigger) return false;
            if (a.isStatic && b.isStatic) return false;
            return impl->LayersCollide(a.layer, b.layer);
        }
    };

    // Bullet's default pools hold 4,096 contact manifolds and pair algorithms, about 3.5 MB
    // touched at start; only trigger pairs reach the narrow phase here, so small pools do, and
    // Bullet allocates past them when a level needs more.
    static btDefaultCollisionConstructionInfo SmallPools() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 256;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
        return info;
    }
    // Order matters for this and the next three members: each is built from those above it, and
    // destruction runs the other way.
    btDefaultCollisionConfiguration config{SmallPools()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    PairFilter pairFilter;

    std::vector<Slot> slots;
    std::vector<uint32_t> freeSlots;
    int liveCount = 0;
    // Bit b of row a is set when layers a and b collide. The matrix is kept symmetric, so either
    // row gives the answer.
    std::array<uint32_t, PHYSICS_LAYER_COUNT> layerMatrix{};
    std::vector<Pair> pairs; // overlapping trigger pairs after the last step, sorted
    std::vector<TriggerEvent> events;
    // Moving bodies whose broadphase box lags their transform: boxes are brought up to date
    // only when something asks the broadphase (a ray cast, a sweep, a step with triggers), so
    // crowds moved every step cost nothing there while nobody looks.
    std::vector<uint32_t> stale;
    int liveTriggers = 0; // enabled trigger bodies

    // The flag stops a body that moves many times between refreshes from being listed each time.
    void MarkStale(Slot& s, uint32_t index) {
        if (s.stale) return;
        s.stale = true;
        stale.push_back(index);
    }

    void Refresh() {
        for (uint32_t i : stale) {
            Slot& s = slots[i];
            // An index may outlive its body, or be listed twice after its slot was reused. The two
            // flags make such entries do nothing.
            if (!s.alive || !s.stale) continue;
            s.stale = false;
            // A disabled body is not in the world and has no box to update; Insert computes a
            // fresh one when it is enabled again.
            if (s.enabled) world.updateSingleAabb(s.object.get());
        }
        stale.clear();
    }

    // Call with -1 before changing a slot's enabled or trigger flag and with +1 after. Disabling a
    // trigger then counts -1 and 0, while disabling a solid body counts 0 twice.
    void CountTrigger(const Slot& s, int sign) {
        if (s.enabled && s.trigger) liveTriggers += sign;
    }

    // The static solid bodies for batch character moves, rebuilt when one of them changed.
    detail::StaticSet statics;
    // Per worker of the capsule batch: the static shapes near the capsule being moved.
    std::vector<std::vector<const detail::StaticShape*>> nearScratch;
    bool staticsDirty = true;

    // Must run for any change to a static body's pose, shape, layer or flags, and while the slot
    // still says it is static. Otherwise batch moves would go on using the old set.
    void Touch(const Slot& s) {
        if (s.isStatic) staticsDirty = true;
    }

    // Rebuilds the whole set in slot order, which costs time in proportion to all slots but
    // happens only after a static body changed.
    void RefreshStatics() {
        if (!staticsDirty) return;
        staticsDirty = false;
        statics.Clear();
        for (uint32_t i = 0; i < slots.size(); ++i) {
            const Slot& s = slots[i];
            if (!s.alive || !s.enabled || !s.isStatic || s.trigger) continue;
            statics.Add(Describe(s, i));
        }
        statics.Build();
    }

    // Turns a body into the simplest form the batch moves know: an upright box, an upright
    // capsule, or a general convex shape for the rest.
    static detail::StaticShape Describe(const Slot& s, uint32_t index) {
        detail::StaticShape d;
        const btTransform& tr = s.object->getWorldTransform();
        d.centre = ToGlm(tr.getOrigin());
        d.layer = s.layer;
        d.body = index;
        btVector3 lo, hi;
        s.shape->getAabb(tr, lo, hi);
        d.lo = ToGlm(lo);
        d.hi = ToGlm(hi);
        const btMatrix3x3& basis = tr.getBasis();
        // Turned only about Y: the local Y axis is the world's.
        const bool upright = std::abs(basis[1][1] - 1.0f) < 1.0e-6f;
        // Bullet indexes a matrix by row first and glm by column first, hence the swapped indices.
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r) d.toWorld[c][r] = basis[r][c];
        // The transpose of a pure rotation is its inverse.
        d.toLocal = glm::transpose(d.toWorld);
        const int type = s.shape->getShapeType();
        if (type == BOX_SHAPE_PROXYTYPE && upright) {
            d.kind = detail::StaticShape::Kind::UprightBox;
            d.half = ToGlm(static_cast<const btBoxShape*>(s.shape.get())->getHalfExtentsWithMargin());
        } else if (type == SPHERE_SHAPE_PROXYTYPE) {
            // A sphere is treated as a capsule without a straight part, and its rotation does not
            // matter.
            d.kind = detail::StaticShape::Kind::UprightCapsule;
            d.radius = static_cast<const btSphereShape*>(s.shape.get())->getRadius();
        } else if (type == CAPSULE_SHAPE_PROXYTYPE && upright) {
            const auto* c = static_cast<const btCapsuleShape*>(s.shape.get());
            d.kind = detail::StaticShape::Kind::UprightCapsule;
            d.radius = c->getRadius();
            d.halfSegment = c->getHalfHeight();
        } else {
            d.kind = detail::StaticShape::Kind::Other;
            // The cast holds because MakeShape builds only boxes, spheres and capsules, all
            // convex. The pointer is borrowed from the slot, so replacing or destroying the shape
            // must mark the set dirty.
            d.shape = static_cast<const btConvexShape*>(s.shape.get());
            d.transform = tr;
        }
        return d;
    }

    Impl() {
        layerMatrix.fill(ALL_LAYERS);
        pairFilter.impl = this;
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&pairFilter);
        world.setForceUpdateAllAabbs(false);
        // Pairs are found once per step for the whole tree, not per moved body; moving leaves
        // are fattened along their motion so a walking body is re-inserted only every few steps.
        broadphase.m_deferedcollide = true;
        broadphase.m_prediction = 0.5f;
    }

    ~Impl() {
        // The slots are destroyed before the Bullet world, which would otherwise still point at
        // freed objects during its own cleanup.
        for (Slot& s : slots)
            if (s.alive && s.enabled) world.removeCollisionObject(s.object.get());
    }

    const Slot& SlotOf(const btCollisionObject* obj) const { return slots[static_cast<size_t>(obj->getUserIndex())]; }

    // Returns null for an index out of range, a dead slot or an id from an earlier generation,
    // which is how the public methods come to ignore outdated ids.
    Slot* Get(BodyId id) {
        if (id.index >= slots.size()) return nullptr;
        Slot& s = slots[id.index];
        return (s.alive && s.generation == id.generation) ? &s : nullptr;
    }
    const Slot* Get(BodyId id) const { return const_cast<Impl*>(this)->Get(id); }

    bool LayersCollide(int a, int b) const { return (layerMatrix[static_cast<size_t>(a)] >> b) & 1u; }

    BodyId IdOf(uint32_t index) const { return BodyId{index, slots[index].generation}; }

    // Sets the object's flags from the slot and adds it to the world. The old flags are cleared
    // first, because a body may come back with another trigger state.
    void Insert(Slot& s) {
        btCollisionObject* obj = s.object.get();
        int flags =
            obj->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                                         btCollisionObject::CF_NO_CONTACT_RESPONSE);
        flags |= s.isStatic ? btCollisionObject::CF_STATIC_OBJECT : btCollisionObject::CF_KINEMATIC_OBJECT;
        if (s.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        obj->setCollisionFlags(flags);
        // Static bodies sleep so the dispatcher never pairs two of them; moving ones stay awake.
        obj->forceActivationState(s.isStatic ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
        const int group = s.isStatic ? btBroadphaseProxy::StaticFilter : btBroadphaseProxy::KinematicFilter;
        // The filter group does not decide pairing here; PairFilter does.
        world.addCollisionObject(obj, group, btBroadphaseProxy::AllFilter);
    }

    void Remove(Slot& s) { world.removeCollisionObject(s.object.get()); }

    // Layer and trigger changes must refilter the pairs already in the cache.
    void Reinsert(Slot& s) {
        if (!s.enabled) return;
        Remove(s);
        Insert(s);
    }

    // Shared filter of ray casts, sweeps and recovery: refuses the ignored body, unwanted triggers
    // and layers outside the mask. An ignoreIndex of UINT32_MAX ignores nobody.
    bool Accepts(const btCollisionObject* obj, uint32_t ignoreIndex, uint32_t mask, bool hitTriggers) const {
        const auto index = static_cast<uint32_t>(obj->getUserIndex());
        if (index == ignoreIndex) return false;
        const Slot& s = slots[index];
        if (s.trigger && !hitTriggers) return false;
        return (mask >> s.layer) & 1u;
    }

    using SweepHit = detail::StaticSweepHit;

    // Closest solid surface met by `shape` moving from `from` along unit `dir` for `dist`.
    // Surfaces the shape is already leaving or sliding along are skipped, so a character
    // resting against a wall can move away from it.
    SweepHit Sweep(const btConvexShape& shape, glm::vec3 from, glm::vec3 dir, float dist, uint32_t ignoreIndex,
                   uint32_t mask) const {
        struct Callback : btCollisionWorld::ClosestConvexResultCallback {
            const Impl* impl;
            uint32_t ignore;
            uint32_t mask;
            btVector3 dir;
            Callback(const Impl* i, uint32_t ig, uint32_t m, const btVector3& a, const btVector3& b, const btVector3& d)
                : ClosestConvexResultCallback(a, b), impl(i), ignore(ig), mask(m), dir(d) {}
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                return impl->Accepts(static_cast<btCollisionObject*>(proxy->m_clientObject), ignore, mask, false);
            }
            btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
                const btVector3 n = normalInWorldSpace
                                        ? r.m_hitNormalLocal
                                        : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
                // Moving along +X, a floor with normal +Y gives 0 and is skipped, while a wall
                // with normal -X gives -1 and counts. Skipping leaves the closest fraction alone,
                // so a surface further on can still be found.
                if (n.dot(dir) > -1.0e-4f) return 1.0f;
                return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
            }
        };
        SweepHit out;
        if (dist <= 0.0f) return out;
        const btVector3 a = ToBt(from);
        const btVector3 b = ToBt(from + dir * dist);
        Callback cb(this, ignoreIndex, mask, a, b, ToBt(dir));
        btTransform ta(btQuaternion::getIdentity(), a);
        btTransform tb(btQuaternion::getIdentity(), b);
        // Writes to the broadphase although the method is const, so this sweep must not run on
        // several threads at once. The batch moves use their own static set instead.
        const_cast<Impl*>(this)->Refresh();
        world.convexSweepTest(&shape, ta, tb, cb);
        if (cb.hasHit()) {
            out.hit = true;
            // The fraction runs from 0 at the start to 1 at the end: 0.25 of a sweep of 2 units is
            // 0.5.
            out.distance = cb.m_closestHitFraction * dist;
            out.normal = glm::normalize(ToGlm(cb.m_hitNormalWorld));
        }
        return out;
    }

    // Pushes the capsule out of solid bodies it already overlaps (something moved into it).
    glm::vec3 Recover(const btConvexShape& shape, glm::vec3 pos, uint32_t ignoreIndex, uint32_t mask,
                      float skin) const {
        struct Callback : btCollisionWorld::ContactResultCallback {
            const Impl* impl;
            const btCollisionObject* probe;
            uint32_t ignore;
            uint32_t mask;
            float deepest = 0.0f;
            btVector3 push{0, 0, 0};
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                return impl->Accepts(static_cast<btCollisionObject*>(proxy->m_clientObject), ignore, mask, false);
            }
            btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                                     const btCollisionObjectWrapper*, int, int) override {
                const float d = cp.getDistance();
                // Overlaps under 0.0001 count as mere contact, and of the rest only the deepest is
                // kept.
                if (d >= -1.0e-4f || -d <= deepest) return 0.0f;
                deepest = -d;
                // The normal points from body B to body A; the probe may be either.
                push = w0->getCollisionObject() == probe ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
                return 0.0f;
            }
        };
        btCollisionObject probe;
        probe.setCollisionShape(const_cast<btConvexShape*>(&shape));
        // Each round resolves only the deepest overlap and then tests again, since the push may
        // move the capsule into something else. An overlap of 0.2 with a skin of 0.02 moves it
        // 0.22.
        for (int i = 0; i < detail::RECOVER_ITERATIONS; ++i) {
            probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(pos)));
            Callback cb;
            cb.impl = this;
            cb.probe = &probe;
            cb.ignore = ignoreIndex;
            cb.mask = mask;
            // contactTest does not change the world; Bullet just lacks the const overload.
            const_cast<Impl*>(this)->Refresh();
            const_cast<btCollisionWorld&>(world).contactTest(&probe, cb);
            if (cb.deepest <= 0.0f) break;
            pos += ToGlm(cb.push) * (cb.deepest + skin);
        }
        return pos;
    }
};

PhysicsWorld::PhysicsWorld() : m_impl(std::make_unique<Impl>()) {}
// Defined here because the unique_ptr can destroy Impl only where its full type is known.
PhysicsWorld::~PhysicsWorld() = default;

// Fills the slot completely before Insert, as the pair filter reads it from then on. Unusable
// sizes, layers and positions are replaced, so creation does not fail on them.
BodyId PhysicsWorld::CreateBody(const BodyDesc& desc) {
    Impl& d = *m_impl;
    const uint32_t index = TakeSlot(d.slots, d.freeSlots);
    Impl::Slot& s = d.slots[index];
    s.alive = true;
    s.enabled = desc.enabled;
    s.trigger = desc.isTrigger;
    s.isStatic = desc.isStatic;
    s.layer = SaneLayer(desc.layer);
    s.userData = desc.userData;
    s.shape = MakeShape(desc.shape);
    s.object = std::make_unique<btCollisionObject>();
    s.object->setCollisionShape(s.shape.get());
    // The only link from a Bullet object back to its slot; filters and hit results rely on it.
    s.object->setUserIndex(static_cast<int>(index));
    s.object->setWorldTransform(btTransform(ToBt(desc.rotation), ToBt(SaneVec(desc.position))));
    // A reused slot may still carry the flag of its former body, and MarkStale would then skip the
    // new one.
    s.stale = false;
    if (s.enabled) d.Insert(s);
    d.CountTrigger(s, 1);
    d.Touch(s);
    ++d.liveCount;
    return BodyId{index, s.generation};
}

// The bookkeeping reads the slot's flags, so it comes first, and the object leaves the world
// before it is freed. Pairs of the last step stay listed, so the next Step reports their exits.
void PhysicsWorld::DestroyBody(BodyId id) {
    Impl& d = *m_impl;
    Impl::Slot* s = d.Get(id);
    if (!s) return;
    d.Touch(*s);
    d.CountTrigger(*s, -1);
    if (s->enabled) d.Remove(*s);
    s->object.reset();
    s->shape.reset();
    s->alive = false;
    ++s->generation;
    d.freeSlots.push_back(id.index);
    --d.liveCount;
}

bool PhysicsWorld::IsAlive(BodyId id) const { return m_impl->Get(id) != nullptr; }

void PhysicsWorld::SetTransform(BodyId id, glm::vec3 position, glm::quat rotation) {
    Impl::Slot* s = m_impl->Get(id);
    if (!s) return;
    s->object->setWorldTransform(btTransform(ToBt(rotation), ToBt(SaneVec(position))));
    // A disabled body only stores its pose. SetEnabled marks the static set and inserts the body
    // with an up-to-date box.
    if (!s->enabled) return;
    // Static bodies rarely move, so their box is updated at once; moving ones wait for the next
    // Refresh.
    if (s->isStatic)
        m_impl->world.updateSingleAabb(s->object.get());
    else
        m_impl->MarkStale(*s, id.index);
    m_impl->Touch(*s);
}

glm::vec3 PhysicsWorld::GetPosition(BodyId id) const {
    const Impl::Slot* s = m_impl->Get(id);
    return s ? ToGlm(s->object->getWorldTransform().getOrigin()) : glm::vec3(0.0f);
}

// Takes the body out of the world around the swap, since cached pairs and the broadphase box
// belong to the old shape.
void PhysicsWorld::SetShape(BodyId id, const ShapeDesc& shape) {
    Impl::Slot* s = m_impl->Get(id);
    if (!s) return;
    m_impl->Touch(*s);
    if (s->enabled) m_impl->Remove(*s);
    s->shape = MakeShape(shape);
    s->object->setCollisionShape(s->shape.get());
    if (s->enabled) m_impl->Insert(*s);
}

void PhysicsWorld::SetLayer(BodyId id, int layer) {
    Impl::Slot* s = m_impl->Get(id);
    if (!s) return;
    const int l = SaneLayer(layer);
    // Compared after the range check, so an invalid layer on a body already in layer 0 changes
    // nothing.
    if (l == s->layer) return;
    s->layer = l;
    m_impl->Touch(*s);
    m_impl->Reinsert(*s);
}

int PhysicsWorld::GetLayer(BodyId id) const {
    const Impl::Slot* s = m_impl->Get(id);
    return s ? s->layer : 0;
}

void PhysicsWorld::SetTrigger(BodyId id, bool isTrigger) {
    Impl::Slot* s = m_impl->Get(id);
    if (!s || s->trigger == isTrigger) return;
    // Uncount, change, count again: the order CountTrigger needs to keep the total right.
    m_impl->CountTrigger(*s, -1);
    s->trigger = isTrigger;
    m_impl->CountTrigger(*s, 1);
    m_impl->Touch(*s);
    m_impl->Reinsert(*s);
}

bool PhysicsWorld::IsTrigger(BodyId id) const {
    const Impl::Slot* s = m_impl->Get(id);
    return s && s->trigger;
}

void PhysicsWorld::SetEnabled(BodyId id, bool enabled) {
    Impl::Slot* s = m_impl->Get(id);
    if (!s || s->enabled == enabled) return;
    m_impl->CountTrigger(*s, -1);
    s->enabled = enabled;
    m_impl->CountTrigger(*s, 1);
    m_impl->Touch(*s);
    if (enabled)
        m_impl->Insert(*s);
    else
        m_impl->Remove(*s);
}

bool PhysicsWorld::IsEnabled(BodyId id) const {
    const Impl::Slot* s = m_impl->Get(id);
    return s && s->enabled;
}

void PhysicsWorld::SetUserData(BodyId id, uint64_t userData) {
    if (Impl::Slot* s = m_impl->Get(id)) s->userData = userData;
}

uint64_t PhysicsWorld::GetUserData(BodyId id) const {
    const Impl::Slot* s = m_impl->Get(id);
    return s ? s->userData : 0;
}

int PhysicsWorld::BodyCount() const { return m_impl->liveCount; }

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a >= PHYSICS_LAYER_COUNT || b < 0 || b >= PHYSICS_LAYER_COUNT) {
        Log::Warning("PhysicsWorld: layer pair " + std::to_string(a) + "/" + std::to_string(b) + " is outside 0..31");
        return;
    }
    Impl& d = *m_impl;
    // Both rows are written to keep the matrix symmetric. Ignoring layers 3 and 5 clears bit 5 of
    // row 3 and bit 3 of row 5.
    auto set = [&](int x, int y) {
        if (collide)
            d.layerMatrix[static_cast<size_t>(x)] |= (1u << y);
        else
            d.layerMatrix[static_cast<size_t>(x)] &= ~(1u << y);
    };
    set(a, b);
    set(b, a);
    // Pairs already cached were admitted under the old matrix.
    for (Impl::Slot& s : d.slots)
        if (s.alive && (s.layer == a || s.layer == b)) d.Reinsert(s);
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
    if (a < 0 || a >= PHYSICS_LAYER_COUNT || b < 0 || b >= PHYSICS_LAYER_COUNT) return false;
    return m_impl->LayersCollide(a, b);
}

uint32_t PhysicsWorld::CollisionMask(int layer) const {
    if (layer < 0 || layer >= PHYSICS_LAYER_COUNT) return 0;
    return m_impl->layerMatrix[static_cast<size_t>(layer)];
}

std::optional<RayHit> PhysicsWorld::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                            uint32_t layerMask, TriggerQuery triggers) const {
    const float len = glm::length(direction);
    // The negated comparisons also catch NaN, which fails every ordering test. SaneVec changes an
    // origin only if it is not finite, so a difference means the origin is unusable.
    if (!(len > 1.0e-12f) || !(maxDistance > 0.0f) || !std::isfinite(len) || SaneVec(origin) != origin)
        return std::nullopt;
    const float dist = std::min(maxDistance, MAX_RAY_DISTANCE);
    const glm::vec3 dir = direction / len;
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + dir * dist);

    struct Callback : btCollisionWorld::ClosestRayResultCallback {
        const Impl* impl;
        uint32_t mask;
        bool hitTriggers;
        Callback(const Impl* i, uint32_t m, bool t, const btVector3& a, const btVector3& b)
            : ClosestRayResultCallback(a, b), impl(i), mask(m), hitTriggers(t) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            // UINT32_MAX matches no slot, so a ray ignores no body.
            return impl->Accepts(static_cast<btCollisionObject*>(proxy->m_clientObject), UINT32_MAX, mask, hitTriggers);
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            // A ray leaving a shape it started in reports that shape at fraction 0; it is not a hit.
            if (r.m_hitFraction <= 0.0f) return m_closestHitFraction;
            return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
        }
    };
    Callback cb(m_impl.get(), layerMask, triggers == TriggerQuery::Collide, from, to);
    // Bullet's default ray test against convex shapes is a faster approximation; this flag asks
    // for the GJK cast instead.
    cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    m_impl->Refresh();
    m_impl->world.rayTest(from, to, cb);
    if (!cb.hasHit()) return std::nullopt;
    RayHit hit;
    const auto index = static_cast<uint32_t>(cb.m_collisionObject->getUserIndex());
    hit.body = m_impl->IdOf(index);
    hit.userData = m_impl->slots[index].userData;
    // In world units whatever the length of direction, as dir was normalised: a fraction of 0.2 on
    // a 50 unit ray is 10.
    hit.distance = cb.m_closestHitFraction * dist;
    hit.point = origin + dir * hit.distance;
    hit.normal = glm::normalize(ToGlm(cb.m_hitNormalWorld));
    return hit;
}

CharacterMoveResult PhysicsWorld::MoveCharacter(BodyId self, glm::vec3 position, glm::vec3 delta,
                                                const CharacterMoveSettings& settings) const {
    const Impl& d = *m_impl;
    // A dead or unset self falls back to UINT32_MAX, so the move then ignores no body.
    return detail::MoveCapsule(d, d.Get(self) ? self.index : UINT32_MAX, SaneVec(position), SaneVec(delta), settings);
}

// Moves many capsules in parallel. Each result depends on its own request and the static set
// alone, so capsules do not block each other and the way work is split does not matter.
void PhysicsWorld::MoveCharacters(std::span<const CharacterMoveRequest> in, std::span<CharacterMoveResult> out,
                                  WorkerPool* pool) const {
    Impl& d = *m_impl;
    // Must finish before the workers start, because they all use the same set.
    d.RefreshStatics();
    // Extra entries in the longer span are left untouched.
    const int n = static_cast<int>(std::min(in.size(), out.size()));
    WorkerPool& workers = pool ? *pool : WorkerPool::Shared();
    // Grown up front, since resizing inside the loop would invalidate the lists other workers
    // hold.
    if (d.nearScratch.size() < static_cast<size_t>(workers.Threads())) d.nearScratch.resize(workers.Threads());
    workers.ParallelFor(n, MOVE_GRAIN, [&](int begin, int end, int worker) {
        std::vector<const detail::StaticShape*>& near = d.nearScratch[static_cast<size_t>(worker)];
        for (int i = begin; i < end; ++i) {
            const CharacterMoveRequest& q = in[static_cast<size_t>(i)];
            const glm::vec3 position = SaneVec(q.position);
            const glm::vec3 delta = SaneVec(q.delta);
            const CharacterMoveSettings& s = q.settings;
            // Everything the move may touch: the capsule grown by the move, the step lift and
            // the ground probe below.
            const float radius = std::max(s.radius, MIN_SIZE);
            // With a move of 0.1, a step offset of 0.3 and a skin of 0.02, reach is 0.1 + 0.3 +
            // 0.08 + 0.01 = 0.49. A capsule of radius 0.5 and height 2 then searches half extents
            // of (0.99, 1.49, 0.99). If a move comes to look further than this, reach must grow
            // too, or it will miss geometry.
            const float reach = glm::length(delta) + std::max(0.0f, s.stepOffset) + 4.0f * std::max(s.skinWidth, 0.001f) +
                                0.01f;
            const glm::vec3 half{radius + reach, 0.5f * std::max(s.height, 2.0f * radius) + reach, radius + reach};
            const uint32_t self = d.Get(q.self) ? q.self.index : UINT32_MAX;
            near.clear();
            d.statics.Near(position - half, position + half, s.layerMask, self, near);
            const detail::NearShapes shapes(near);
            out[static_cast<size_t>(i)] = detail::MoveCapsule(shapes, self, position, delta, s);
        }
    });
}

// The returned list belongs to the world and is overwritten by the next call, so copy it before
// running code that may step again.
const std::vector<TriggerEvent>& PhysicsWorld::Step() {
    Impl& d = *m_impl;
    // Without a trigger nothing can pair: the old pairs all end.
    if (d.liveTriggers > 0) {
        d.Refresh();
        d.world.computeOverlappingPairs();
        d.dispatcher.dispatchAllCollisionPairs(d.broadphase.getOverlappingPairCache(), d.world.getDispatchInfo(),
                                               &d.dispatcher);
    }

    // The narrow phase decides: the broadphase keeps pairs of boxes that merely touch and drops
    // stale ones only gradually.
    std::vector<Impl::Pair> now;
    const int manifolds = d.dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = d.dispatcher.getManifoldByIndexInternal(i);
        bool touching = false;
        for (int c = 0; c < m->getNumContacts() && !touching; ++c)
            touching = m->getContactPoint(c).getDistance() < 0.0f;
        if (!touching) continue;
        auto ia = static_cast<uint32_t>(m->getBody0()->getUserIndex());
        auto ib = static_cast<uint32_t>(m->getBody1()->getUserIndex());
        // Putting the lower index first gives each pair one form. Otherwise the same two bodies in
        // swapped order would look like an exit and an enter.
        if (ia > ib) std::swap(ia, ib);
        const Impl::Slot& sa = d.slots[ia];
        const Impl::Slot& sb = d.slots[ib];
        if (!sa.trigger && !sb.trigger) continue;
        now.push_back({d.IdOf(ia), d.IdOf(ib), sa.userData, sb.userData});
    }
    // The set differences below need both lists sorted by the same order.
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end(), [](const auto& x, const auto& y) { return x.SameBodies(y); }),
              now.end());

    d.events.clear();
    std::vector<Impl::Pair> gone;
    // Pairs that were there before and are missing now. With A-B and A-C before, and A-C and A-D
    // now, A-B exits, A-D enters and A-C stays silent. A new body in a reused slot has another
    // generation, so it counts as a different pair.
    std::set_difference(d.pairs.begin(), d.pairs.end(), now.begin(), now.end(), std::back_inserter(gone));
    for (const Impl::Pair& p : gone) d.events.push_back({p.a, p.b, p.userA, p.userB, false});
    std::vector<Impl::Pair> fresh;
    std::set_difference(now.begin(), now.end(), d.pairs.begin(), d.pairs.end(), std::back_inserter(fresh));
    for (const Impl::Pair& p : fresh) d.events.push_back({p.a, p.b, p.userA, p.userB, true});
    // Replaced only after both comparisons, as it is the baseline of the next step.
    d.pairs = std::move(now);
    return d.events;
}

// Answers from the pairs of the last Step, so moves made since then do not show. Either side of a
// pair may be asked for.
std::vector<BodyId> PhysicsWorld::Overlaps(BodyId trigger) const {
    std::vector<BodyId> out;
    for (const Impl::Pair& p : m_impl->pairs) {
        if (p.a == trigger) out.push_back(p.b);
        if (p.b == trigger) out.push_back(p.a);
    }
    return out;
}

} // namespace engine
