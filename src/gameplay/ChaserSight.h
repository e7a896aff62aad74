#pragma once
// ChaserSight: whether the player sees a chaser: inside the main camera's view, with a clear
// line of sight from the camera to the chaser's chest (a ray cast that no solid collider
// stops; triggers do not count). The danger markers show the close chasers it does not see;
// the player-like pilot knows only the ones it sees (or hears). Main thread only.
#include <glm/vec3.hpp>

namespace engine {
class Camera;
}
class EnemyController;

class ChaserSight {
public:
    // Height above a chaser's feet the eye looks for.
    static constexpr float CHEST_HEIGHT = 1.2f;

    // True when `point` projects inside the screen, in front of the camera.
    static bool InView(const engine::Camera& camera, glm::vec3 point);
    // True when no solid collider lies between `eye` and `point`.
    static bool ClearLine(glm::vec3 eye, glm::vec3 point);
    // Both, for the chaser's chest, from the camera's position.
    static bool Sees(const engine::Camera& camera, const EnemyController& chaser);
};
