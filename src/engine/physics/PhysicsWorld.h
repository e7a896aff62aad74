#pragma once
// The collision world under the physics components: shapes placed in world space, trigger
// overlap tracking, ray casts with layer masks and a kinematic capsule sweep for character
// movement. Plain value types only; the library behind it never shows in this header.
// Main thread only.
#include <compare>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

class WorkerPool;

// Handle of a body: slot index + generation. A handle of a destroyed body reads as dead.
struct BodyId {
    uint32_t index = UINT32_MAX;
    uint32_t generation = 0;

    // True when the handle was ever set (says nothing about the body still existing).
    bool IsSet() const { return index != UINT32_MAX; }
    friend auto operator<=>(const BodyId&, const BodyId&) = default;
};

// Number of layers; a layer mask has one bit per layer.
inline constexpr int PHYSICS_LAYER_COUNT = 32;
// Mask that selects every layer.
inline constexpr uint32_t ALL_LAYERS = 0xFFFFFFFFu;

enum class ShapeType { Box, Sphere, Capsule };

// A collision shape in world units. Capsules stand along their local Y axis; `height` is the
// full height including both caps (never less than 2 * radius).
struct ShapeDesc {
    ShapeType type = ShapeType::Box;
    glm::vec3 halfExtents{0.5f}; // Box only
    float radius = 0.5f;         // Sphere and Capsule
    float height = 2.0f;         // Capsule only

    // A box with the given half extents.
    static ShapeDesc Box(glm::vec3 halfExtents);
    // A sphere with the given radius.
    static ShapeDesc Sphere(float radius);
    // A Y-axis capsule; height includes the caps.
    static ShapeDesc Capsule(float radius, float height);
    // A capsule of local radius and height on an object of the given world scale: the radius
    // follows the wider horizontal axis, the height Y (and never gets below the two caps).
    static ShapeDesc ScaledCapsule(float radius, float height, const glm::vec3& scale);
};

// Everything a body is made from; validated by CreateBody.
struct BodyDesc {
    ShapeDesc shape;
    glm::vec3 position{0.0f}; // world position of the shape's centre
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    int layer = 0;          // 0..31
    bool isTrigger = false; // reports overlaps, blocks nothing
    bool isStatic = false;  // level geometry: never moves, never reports against other static bodies
    bool enabled = true;    // false: not in the world (no hits, no overlaps)
    uint64_t userData = 0;  // opaque value handed back with hits and trigger events
};

// What a ray cast hit.
struct RayHit {
    BodyId body;
    uint64_t userData = 0;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
};

// Whether ray casts see trigger volumes.
enum class TriggerQuery { Collide, Ignore };

// One trigger enter or exit between two bodies (at least one of them a trigger). `a` has the
// lower slot index. A body destroyed or disabled since the last step yields an exit whose
// user data is still the one it had.
struct TriggerEvent {
    BodyId a;
    BodyId b;
    uint64_t userA = 0;
    uint64_t userB = 0;
    bool enter = false;
};

// Bits of CharacterMoveResult::flags: which sides of the capsule touched something.
enum CollisionFlag : uint32_t { COLLIDED_NONE = 0, COLLIDED_SIDES = 1, COLLIDED_ABOVE = 2, COLLIDED_BELOW = 4 };

// The capsule and tunables of one character move.
struct CharacterMoveSettings {
    float radius = 0.5f;
    float height = 2.0f;             // full height, caps included
    float stepOffset = 0.3f;         // highest ledge climbed without jumping, units
    float slopeLimit = 45.0f;        // steepest walkable ground, degrees from level
    float skinWidth = 0.02f;         // gap kept to every surface, units
    uint32_t layerMask = ALL_LAYERS; // layers the capsule collides with
};

// Outcome of one character move.
struct CharacterMoveResult {
    glm::vec3 position{0.0f}; // new capsule centre
    uint32_t flags = COLLIDED_NONE;
    // True when the move ended standing on something below the capsule.
    bool Grounded() const { return (flags & COLLIDED_BELOW) != 0; }
};

// One capsule of a batch move (PhysicsWorld::MoveCharacters).
struct CharacterMoveRequest {
    glm::vec3 position{0.0f}; // capsule centre
    glm::vec3 delta{0.0f};
    CharacterMoveSettings settings;
    BodyId self; // the capsule's own body, never an obstacle to it (may be unset)
};

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Adds a body; bad sizes or layers are logged and clamped to something valid.
    BodyId CreateBody(const BodyDesc& desc);
    // Removes a body; its live trigger pairs end with exit events on the next Step. Dead ids are ignored.
    void DestroyBody(BodyId id);
    // True while the body exists.
    bool IsAlive(BodyId id) const;

    // Moves a body (world pose of its shape centre).
    void SetTransform(BodyId id, glm::vec3 position, glm::quat rotation);
    // Current world position of a body's shape centre (zero for a dead id).
    glm::vec3 GetPosition(BodyId id) const;
    // Replaces a body's shape.
    void SetShape(BodyId id, const ShapeDesc& shape);
    // Moves a body to another layer (0..31).
    void SetLayer(BodyId id, int layer);
    int GetLayer(BodyId id) const;
    // Turns a body into a trigger volume or back into a solid collider.
    void SetTrigger(BodyId id, bool isTrigger);
    bool IsTrigger(BodyId id) const;
    // Takes a body out of the world (false) or puts it back (true).
    void SetEnabled(BodyId id, bool enabled);
    bool IsEnabled(BodyId id) const;
    // Opaque value handed back with hits and events.
    void SetUserData(BodyId id, uint64_t userData);
    uint64_t GetUserData(BodyId id) const;
    // Number of live bodies.
    int BodyCount() const;

    // Whether bodies on layers a and b see each other (triggers and character moves). Default: all pairs.
    void SetLayerCollision(int a, int b, bool collide);
    bool LayersCollide(int a, int b) const;
    // Mask of the layers that layer `layer` collides with.
    uint32_t CollisionMask(int layer) const;

    // Closest hit along a ray (direction need not be unit length) within maxDistance on the
    // layers of `layerMask`. A ray that starts inside a shape does not hit that shape.
    std::optional<RayHit> Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                  uint32_t layerMask = ALL_LAYERS, TriggerQuery triggers = TriggerQuery::Collide) const;

    // Moves a capsule centred at `position` by `delta` with collide-and-slide against solid
    // bodies (triggers are passed through), climbing ledges up to the step offset. `self` is
    // skipped (the character's own body; may be unset). Does not move any body.
    CharacterMoveResult MoveCharacter(BodyId self, glm::vec3 position, glm::vec3 delta,
                                      const CharacterMoveSettings& settings) const;

    // Moves many capsules at once, each as MoveCharacter would, but against the static solid
    // bodies only (level geometry: floor, walls, boxes); moving bodies and the other capsules
    // of the batch are no obstacles. The work is spread over `pool` (the shared one when
    // null); out[i] is the move of in[i] (out must be as long as in), the same for any
    // number of threads.
    void MoveCharacters(std::span<const CharacterMoveRequest> in, std::span<CharacterMoveResult> out,
                        WorkerPool* pool = nullptr) const;

    // One physics step: refreshes overlaps and returns the trigger enters and exits since the
    // last step (exits first, then enters, each ordered by body). Valid until the next Step.
    const std::vector<TriggerEvent>& Step();

    // Bodies overlapping a trigger after the last step (for queries and tests).
    std::vector<BodyId> Overlaps(BodyId trigger) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace engine
