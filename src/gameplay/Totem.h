#pragma once
// Totem: a switch of the numbered sequence. Its first activation (interact button) reports
// to the TotemManager, which accepts it only in order; later activations are ignored. The
// manager hides an activated totem at once, so the burst the player sees is `activateBurst`,
// an effect object spawned where the totem stands that outlives it (and ends itself).
#include "engine/render/ParticleEffect.h"
#include "gameplay/Switch.h"

#include <glm/vec3.hpp>

#include <string>

class TotemManager;

class Totem : public Switch {
    ENGINE_TYPE(Totem, Switch)
public:
    void Start() override;
    void Toggle() override;

    // World position of the totem.
    glm::vec3 GetTotemPosition() const;
    int GetTotemIndex() const { return totemIndex; }
    bool HasActivated() const { return hasActivated; }

    int totemIndex = 0; // position in the sequence, from 0
    engine::Ref<engine::ParticleEffect> activateEffect;
    std::string activateBurst; // template spawned at the totem on activation (optional)
    engine::Ref<TotemManager> totemManager;

private:
    void SpawnBurst();

    bool hasActivated = false;
};
