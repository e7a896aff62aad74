#pragma once
// CharacterMoveAudio: plays one footstep when an animation or content event calls MoveAudio
// (by name), together with the audio manager's "移动" effect. Main thread only.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <memory>

class CharacterMoveAudio : public engine::Component {
    ENGINE_TYPE(CharacterMoveAudio, ::engine::Component)
public:
    void Start() override;
    // One footstep; nothing unless both the source and the footstep clip are set.
    void MoveAudio();

    engine::AudioSource* Source() const { return audioSource.Get(); }

    // Content fields (set in scenes and templates).
    engine::Ref<engine::AudioSource> audioSource;
    std::shared_ptr<engine::AudioClip> footstepSound;
};
