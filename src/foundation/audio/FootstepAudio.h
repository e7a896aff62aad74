#pragma once
// FootstepAudio: a walking character's steps, heard from where it is. Each time its object has
// moved `stride` over the ground it plays `clip` once on its positional source (its own, or
// the one set), at the audio manager's effect volume; standing still is silent, and a jump of
// more than two units in one frame (placed, respawned) is no step. Main thread only.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <glm/vec3.hpp>

#include <memory>

class FootstepAudio : public engine::Component {
    ENGINE_TYPE(FootstepAudio, ::engine::Component)
public:
    void Start() override;
    void Update() override;

    engine::AudioSource* Source() const { return audioSource.Get(); }
    // Steps played so far.
    int Steps() const { return m_steps; }

    // Content fields (set in scenes and templates).
    engine::Ref<engine::AudioSource> audioSource;
    std::shared_ptr<engine::AudioClip> clip;
    float stride = 1.2f; // ground distance per step
    float volume = 1.0f;

private:
    glm::vec3 m_last{0.0f};
    float m_travelled = 0.0f;
    int m_steps = 0;
    bool m_started = false;
};
