#pragma once
// CharacterAudio: makes a character audible: a random clip of its list, played once as a
// positional sound, then a random pause, over and over. Main thread only.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <memory>
#include <vector>

class CharacterAudio : public engine::Component {
    ENGINE_TYPE(CharacterAudio, ::engine::Component)
public:
    void Start() override;

    // Starts a random loop (another one, even when one is running).
    void StartPlaying();
    // Ends every loop of this component and silences its source.
    void StopPlaying();

    engine::AudioSource* Source() const { return audioSource.Get(); }
    // Loops running now.
    int RunningLoops() const { return int(m_loops.size()); }

    // Content fields (set in scenes and templates).
    engine::Ref<engine::AudioSource> audioSource;
    std::vector<std::shared_ptr<engine::AudioClip>> audioClips;
    float minInterval = 5.0f;
    float maxInterval = 10.0f;
    float minDistance = 1.0f;
    float maxDistance = 20.0f;
    bool playOnStart = true;

private:
    engine::Routine Loop();

    std::vector<int> m_loops;
};
