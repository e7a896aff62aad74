/*
 * Runs one or more endless routines that pick a random clip, play it on the character's source and
 * wait a random time. Start prepares the source before any loop begins, and the recorded routine
 * ids let StopPlaying end them all.
 */
#include "foundation/audio/CharacterAudio.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Reflect.h"

ENGINE_REFLECT(CharacterAudio) {
    Field("audioSource", &CharacterAudio::audioSource);
    Field("audioClips", &CharacterAudio::audioClips);
    Field("minInterval", &CharacterAudio::minInterval);
    Field("maxInterval", &CharacterAudio::maxInterval);
    Field("minDistance", &CharacterAudio::minDistance);
    Field("maxDistance", &CharacterAudio::maxDistance);
    Field("playOnStart", &CharacterAudio::playOnStart);
    Method("StartPlaying", &CharacterAudio::StartPlaying);
    Method("StopPlaying", &CharacterAudio::StopPlaying);
}

void CharacterAudio::Start() {
    if (!audioSource) audioSource = GetGameObject()->AddComponent<engine::AudioSource>();
    engine::AudioSource* source = audioSource.Get();
    // Fully positional, full volume up to minDistance, linear fall-off to silence at maxDistance.
    source->SetSpatialBlend(1.0f);
    // The distances are handed over once, so changing the fields after Start does not affect the
    // source.
    source->SetMinDistance(minDistance);
    source->SetMaxDistance(maxDistance);
    if (playOnStart) StartPlaying();
}

void CharacterAudio::StartPlaying() {
    // An id of 0 is treated as no routine started and is not recorded.
    if (const int id = StartRoutine(Loop())) m_loops.push_back(id);
}

void CharacterAudio::StopPlaying() {
    for (int id : m_loops) StopRoutine(id);
    m_loops.clear();
    if (auto* source = audioSource.Get()) source->Stop();
}

engine::Routine CharacterAudio::Loop() {
    while (true) {
        if (!audioClips.empty()) {
            const int index = engine::Random::Range(0, int(audioClips.size()));
            const auto& clip = audioClips[size_t(index)];
            if (clip)
                if (auto* source = audioSource.Get()) source->PlayOneShot(clip);
        }
        // The pause counts from the start of the clip, not its end. It also runs when the list is
        // empty, which keeps the endless loop from spinning within one frame.
        co_await engine::WaitForSeconds(engine::Random::Range(minInterval, maxInterval));
    }
}
