#pragma once
// One character move of an upright capsule (collide-and-slide, step offset, slope limit, skin),
// shared by the world's own sweep (PhysicsWorld::MoveCharacter) and the batch move against
// the static bodies (PhysicsWorld::MoveCharacters). Private to engine/physics: includes Bullet.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec3.hpp>

#include "engine/physics/PhysicsWorld.h"

namespace engine::detail {

inline constexpr int SLIDE_ITERATIONS = 4;
inline constexpr int RECOVER_ITERATIONS = 4;

// One character move as named steps: collide-and-slide sideways (lifted by the step offset
// first), rise or hit a ceiling, settle down again. Sweeps is the world's sweep and recover
// interface (the world itself, or the few static shapes near one capsule).
template <class Sweeps>
class CapsuleMove {
public:
    CapsuleMove(const Sweeps& world, float radius, float height, float skin, float slopeLimitDegrees, uint32_t ignore,
                uint32_t mask)
        : m_world(world),
          m_capsule(radius, height - 2.0f * radius),
          m_skin(skin),
          m_cosSlope(std::cos(glm::radians(std::clamp(slopeLimitDegrees, 0.0f, 90.0f)))),
          m_ignore(ignore),
          m_mask(mask) {}

    // Out of any overlap the capsule starts in.
    glm::vec3 Recover(glm::vec3 pos) const { return m_world.Recover(m_capsule, pos, m_ignore, m_mask, m_skin); }

    // The whole move from start: lift by `lift`, slide sideways, rise, settle down.
    glm::vec3 Attempt(glm::vec3 start, glm::vec3 delta, float lift, uint32_t& flags) const {
        glm::vec3 pos = start;
        lift = Lift(pos, lift);
        Slide(pos, {delta.x, 0.0f, delta.z}, true, flags);
        Rise(pos, delta.y, flags);
        Settle(pos, lift + std::max(0.0f, -delta.y), delta.y <= 0.0f, flags);
        return pos;
    }

private:
    static constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};

    uint32_t Classify(glm::vec3 n) const {
        if (n.y >= m_cosSlope) return COLLIDED_BELOW;
        if (n.y <= -m_cosSlope) return COLLIDED_ABOVE;
        return COLLIDED_SIDES;
    }

    auto Sweep(glm::vec3 from, glm::vec3 dir, float dist) const {
        return m_world.Sweep(m_capsule, from, dir, dist, m_ignore, m_mask);
    }

    // Up by at most `lift` (less under a ceiling); returns how far it went.
    float Lift(glm::vec3& pos, float lift) const {
        if (lift <= 0.0f) return 0.0f;
        const auto hit = Sweep(pos, kUp, lift + m_skin);
        lift = hit.hit ? std::clamp(hit.distance - m_skin, 0.0f, lift) : lift;
        pos.y += lift;
        return lift;
    }

    // Collide-and-slide along `move`. Walls (anything too steep to stand on) only ever push
    // sideways when `flattenWalls`, so running into a wall never lifts or sinks the character.
    void Slide(glm::vec3& pos, glm::vec3 move, bool flattenWalls, uint32_t& flags) const {
        glm::vec3 firstNormal{0.0f};
        for (int i = 0; i < SLIDE_ITERATIONS; ++i) {
            const float len = glm::length(move);
            if (len < 1.0e-6f) return;
            const glm::vec3 dir = move / len;
            const auto hit = Sweep(pos, dir, len + m_skin);
            if (!hit.hit) {
                pos += move;
                return;
            }
            const float travel = std::clamp(hit.distance - m_skin, 0.0f, len);
            pos += dir * travel;
            move -= dir * travel;
            flags |= Classify(hit.normal);
            glm::vec3 n = hit.normal;
            if (flattenWalls && n.y < m_cosSlope) {
                n.y = 0.0f;
                const float nl = glm::length(n);
                if (nl < 1.0e-4f) return;
                n /= nl;
            }
            move -= glm::dot(move, n) * n;
            if (i == 0) {
                firstNormal = n;
            } else if (glm::dot(move, firstNormal) < 0.0f) {
                // Wedged between two surfaces: continue only along their crease.
                glm::vec3 crease = glm::cross(firstNormal, n);
                const float cl = glm::length(crease);
                if (cl < 1.0e-4f) return;
                crease /= cl;
                move = crease * glm::dot(move, crease);
                if (flattenWalls) move.y = 0.0f;
            }
        }
    }

    // Up by the move's rise, stopping under a ceiling.
    void Rise(glm::vec3& pos, float vertical, uint32_t& flags) const {
        if (vertical <= 0.0f) return;
        const auto hit = Sweep(pos, kUp, vertical + m_skin);
        if (hit.hit) {
            pos.y += std::clamp(hit.distance - m_skin, 0.0f, vertical);
            flags |= COLLIDED_ABOVE;
        } else {
            pos.y += vertical;
        }
    }

    // Down: undo the lift and apply the fall. A falling move probes a little further so a
    // character resting a skin above the ground still reads as grounded.
    void Settle(glm::vec3& pos, float down, bool falling, uint32_t& flags) const {
        const float probe = falling ? 2.0f * m_skin : 0.0f;
        for (int i = 0; i < SLIDE_ITERATIONS && down + probe > 1.0e-6f; ++i) {
            const auto hit = Sweep(pos, -kUp, down + probe + m_skin);
            if (!hit.hit) {
                pos.y -= down;
                return;
            }
            const float travel = std::clamp(hit.distance - m_skin, 0.0f, down + probe);
            pos.y -= travel;
            const uint32_t side = Classify(hit.normal);
            if (side == COLLIDED_BELOW) {
                if (falling) flags |= COLLIDED_BELOW;
                return;
            }
            flags |= side;
            // Too steep to stand on: the rest of the fall slides down the slope.
            glm::vec3 rest = -kUp * std::max(0.0f, down - travel);
            rest -= glm::dot(rest, hit.normal) * hit.normal;
            uint32_t slideFlags = COLLIDED_NONE;
            Slide(pos, rest, false, slideFlags);
            flags |= slideFlags & ~COLLIDED_BELOW;
            return;
        }
    }

    const Sweeps& m_world;
    btCapsuleShape m_capsule;
    float m_skin;
    float m_cosSlope;
    uint32_t m_ignore;
    uint32_t m_mask;
};

// The whole character move of a capsule centred at `position` by `delta` (both finite):
// out of any overlap, then lifted, slid, risen and settled; walked again without the lift
// when the lift carried it onto something it cannot stand on.
template <class Sweeps>
CharacterMoveResult MoveCapsule(const Sweeps& world, uint32_t ignore, glm::vec3 position, glm::vec3 delta,
                                const CharacterMoveSettings& settings) {
    const float radius = std::max(settings.radius, 0.001f);
    const float height = std::max(settings.height, 2.0f * radius);
    const float skin = std::clamp(settings.skinWidth, 0.001f, 0.5f * radius);
    const float stepOffset = std::max(0.0f, settings.stepOffset);
    const CapsuleMove<Sweeps> mover(world, radius, height, skin, settings.slopeLimit, ignore, settings.layerMask);

    const glm::vec3 start = mover.Recover(position);
    const bool movesSideways = delta.x * delta.x + delta.z * delta.z > 1.0e-12f;
    uint32_t flags = COLLIDED_NONE;
    glm::vec3 moved = mover.Attempt(start, delta, movesSideways ? stepOffset : 0.0f, flags);
    if (movesSideways && stepOffset > 0.0f && moved.y > start.y + skin && !(flags & COLLIDED_BELOW)) {
        // The step lift carried the capsule onto something it cannot stand on (a steep slope,
        // the top of a thin edge): walk again without lifting.
        flags = COLLIDED_NONE;
        moved = mover.Attempt(start, delta, 0.0f, flags);
    }
    CharacterMoveResult result;
    result.position = moved;
    result.flags = flags;
    return result;
}

} // namespace engine::detail
