#pragma once
// Totem: a switch of the numbered sequence. Its first activation (interact button) reports
// to the TotemManager, which accepts it only in order; later activations are ignored.
#include "engine/render/ParticleEffect.h"
#include "gameplay/Switch.h"

#include <glm/vec3.hpp>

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
    engine::Ref<TotemManager> totemManager;

private:
    bool hasActivated = false;
};
