/*
 * Turns horizontal movement into evenly spaced one-shot sounds: Start fixes the first position,
 * then Update adds up distance and plays when a stride is full.
 */
#include "foundation/audio/FootstepAudio.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "foundation/audio/AudioManager.h"

#include <cmath>

ENGINE_REFLECT(FootstepAudio) {
    Field("audioSource", &FootstepAudio::audioSource);
    Field("clip", &FootstepAudio::clip);
    Field("stride", &FootstepAudio::stride);
    Field("volume", &FootstepAudio::volume);
}

void FootstepAudio::Start() {
    if (!audioSource) audioSource = GetGameObject()->GetComponent<engine::AudioSource>();
    m_last = GetTransform()->Position();
    m_started = true;
}

void FootstepAudio::Update() {
    if (!m_started) return;
    const glm::vec3 now = GetTransform()->Position();
    const float dx = now.x - m_last.x, dz = now.z - m_last.z;
    // Stored before the jump test, so a jump is measured once and not again next frame.
    m_last = now;
    const float moved = std::sqrt(dx * dx + dz * dz);
    if (moved > 2.0f) return;
    m_travelled += moved;
    if (m_travelled < stride || stride <= 0.0f) return;
    // Keeps the overshoot: 2.5 travelled with stride 1.2 leaves 0.1, and gives one sound though
    // two strides were covered.
    m_travelled = std::fmod(m_travelled, stride);
    engine::AudioSource* source = audioSource.Get();
    if (!source || !clip) return;
    const AudioManager* manager = AudioManager::Instance();
    source->PlayOneShot(clip, manager ? manager->EffectVolume(volume) : volume);
    ++m_steps;
}
