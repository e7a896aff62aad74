#pragma once
// DestroyAfter: an effect object that removes itself `seconds` of game time after it came to
// life (a totem's activation burst, a lightning strike), so short-lived effects spawned during
// a level never pile up. A paused game (time scale 0) holds the countdown. Main thread only.
#include "engine/core/Component.h"

class DestroyAfter : public engine::Component {
    ENGINE_TYPE(DestroyAfter, ::engine::Component)
public:
    void Update() override;

    float seconds = 1.0f; // lifetime in game seconds; 0 or less: gone at the end of the first frame

private:
    float elapsed = 0.0f;
};
