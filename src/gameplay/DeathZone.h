#pragma once
// DeathZone: the finish trap. Once the totem sequence is complete (index 6 active), a chaser
// that enters it is stopped and struck by lightning seven times, two seconds apart; 14 s
// after its entry the win window opens, or later, once the player is alive again, if a chaser
// has caught it meanwhile. Each entering chaser gets its own strikes. A strike object lives
// `strikeLifetime` game seconds (its own DestroyAfter, when the template has one, wins) or
// until the level ends, so wins and restarts leave nothing behind.
// A won level is won: when the first strike begins every chaser stands down
// (EnemyController::StandDown) and no revive sends one chasing again.
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

#include <string>

#include <glm/vec3.hpp>

class EnemyController;
namespace engine {
struct Prefab;
}

class DeathZone : public engine::Component {
    ENGINE_TYPE(DeathZone, ::engine::Component)
public:
    // Index of the totem whose activation arms the zone.
    static constexpr int ARMING_TOTEM_INDEX = 6;
    // Strikes per chaser, and game seconds after each.
    static constexpr int STRIKES = 7;
    static constexpr float STRIKE_INTERVAL = 2.0f;

    void Awake() override;
    void OnTriggerEnter(engine::Collider* other) override;

    // Strikes made so far (all chasers).
    int Strikes() const { return strikes; }

    std::string lightningEffect; // template of one strike
    float strikeLifetime = 3.0f; // game seconds a strike object lives (the thunder lasts 2.6 s)

private:
    engine::Routine Strike(engine::Ref<EnemyController> enemy);
    static bool PlayerIsDead();

    engine::GameObject* SpawnStrike(const engine::Prefab& prefab, glm::vec3 at);

    int strikes = 0;
    bool struck = false; // a strike has begun
};
