#pragma once
// TeamController: a team member. It heads for the player; on reaching the player it breaks
// off to one of the target points the BroPointTrigger volumes hold (picked at random among
// the nearest), or to its own `point` when they hold none, then heads for the player again.
// It gives way: while the player is within giveWayDistance it steps out of the player's way
// (aside from where the player looks, and back from it), so it never stands in a corridor the
// player walks; a member that still comes within hideDistance of the camera is not drawn, so
// the view never cuts into it.
#include "gameplay/Pursuer.h"

#include <vector>

class TeamController : public Pursuer {
    ENGINE_TYPE(TeamController, Pursuer)
public:
    void Awake() override;
    void Update() override;

    // Back to startPos (the agent stays on), chasing.
    void Revive();

    engine::Transform* Target() const { return target.Get(); }
    // True while it steps out of the player's way.
    bool GivingWay() const { return givingWay; }

    engine::Ref<engine::Transform> point; // fallback target point
    float giveWayDistance = 2.5f;         // units from the player at which it steps aside
    float hideDistance = 0.9f;            // horizontal units from the camera within which it is not drawn

private:
    void OnPlayerFound(engine::Transform& p) override;
    // Where to stand out of the player's way, or false when it is not in the way.
    bool GiveWay(engine::Transform& playerT);
    void HideNearCamera();
    void NextTarget(engine::Transform& playerT);

    engine::Ref<engine::Transform> target;
    std::vector<engine::Ref<engine::Transform>> targetList;
    bool givingWay = false;
    bool hidden = false;
};
