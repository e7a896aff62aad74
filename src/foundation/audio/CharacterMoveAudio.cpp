/*
 * Plays a footstep on the character's own source and adds a shared movement effect through the
 * audio manager on each MoveAudio call.
 */
#include "foundation/audio/CharacterMoveAudio.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "foundation/audio/AudioManager.h"

ENGINE_REFLECT(CharacterMoveAudio) {
    Field("audioSource", &CharacterMoveAudio::audioSource);
    Field("footstepSound", &CharacterMoveAudio::footstepSound);
    Method("MoveAudio", &CharacterMoveAudio::MoveAudio);
}

void CharacterMoveAudio::Start() {
    // Only looks for a source and never adds one, so the handle may stay empty.
    if (!audioSource) audioSource = GetGameObject()->GetComponent<engine::AudioSource>();
}

void CharacterMoveAudio::MoveAudio() {
    engine::AudioSource* source = audioSource.Get();
    // Without a source or a footstep clip the call ends here, and the manager's effect is not
    // played either.
    if (!source || !footstepSound) return;
    source->PlayOneShot(footstepSound);
    // The step needs the manager; without one the footstep still sounds and the effect is skipped.
    AudioManager* manager = AudioManager::Instance();
    if (!manager) {
        engine::Log::Warning("CharacterMoveAudio on " + GetGameObject()->Path() +
                             ": no AudioManager, \"移动\" not played");
        return;
    }
    manager->PlaySFX("移动", 1.0f, 0.0f, 0.0f, false);
}
