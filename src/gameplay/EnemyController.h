#pragma once
// EnemyController: a chaser. Its navigation agent runs at the scene object tagged "Player"
// and holds still within minDistanceToPlayer (while still chasing). Stopped by the player's
// death contact and by the death zone; Revive sends it back to where it started.
// A fair start: a chaser that starts on creation holds still while the loading window is up
// and for startDelay seconds of game time after it has gone (from its first frame when the
// level was loaded without the loading window), plus up to startDelayJitter seconds more,
// drawn once per level from the game's random numbers; spawnJitter moves its start up to that
// many units from where the level puts it (onto the navigation surface), so no two runs are
// quite the same.
// A won level is won: once the final strike has begun every chaser stands down (StandDown)
// and nothing, not even a revive, sends it chasing again.
#include "gameplay/Pursuer.h"

class EnemyController : public Pursuer {
    ENGINE_TYPE(EnemyController, Pursuer)
public:
    void Awake() override;
    void Start() override;
    void Update() override;

    // Back to startPos, chasing (a chaser that has stood down stays where it is, stopped).
    void Revive();
    // Stops for good: the level is won.
    void StandDown();
    // The lightning strike takes this chaser: it stands down and its animator plays "Struck".
    void TakeStrike();
    bool Struck() const { return struck; }

    // True while the pursuit waits for the loading window and the start delay.
    bool WaitingForStart() const { return waitingForStart; }
    bool StoodDown() const { return stoodDown; }
    // Game seconds after the loading window this chaser starts (startDelay plus its jitter).
    float StartAfter() const { return startDelay + extraDelay; }

    float startDelay = 0.0f;       // game seconds after the loading window has gone
    float startDelayJitter = 0.0f; // up to this many seconds more, random per level
    float spawnJitter = 0.0f;      // start up to this many units from the authored place

private:
    static bool LoadingWindowUp();
    void WaitForStart();
    void OnStartChasing() override;
    bool MayChase() const override { return !stoodDown; }
    // A chaser that stood down (and was not struck) stands dazed.
    bool Stunned() const override { return stoodDown && !struck; }
    void JitterSpawn();

    bool waitingForStart = false;
    bool stoodDown = false;
    bool struck = false;
    float waited = 0.0f;
    float extraDelay = 0.0f;
};
