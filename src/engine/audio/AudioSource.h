#pragma once
// AudioSource: plays clips from its scene object. Plain (spatialBlend 0) or positional
// (spatialBlend 1: full volume up to minDistance, linear fall-off to silence at maxDistance).
// Main thread only. Playback runs in real time; headless runs mix with the frame time.
#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

#include <memory>

namespace engine {

class AudioVoice;

class AudioSource : public Component {
    ENGINE_TYPE(AudioSource, ::engine::Component)
public:
    AudioSource();
    ~AudioSource() override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Starts the clip from its beginning (nothing without a clip or while inactive).
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    // Plays `clip` once on top of whatever plays, at volume × volumeScale.
    void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);
    // True while the clip plays (one-shots do not count).
    bool IsPlaying() const;
    // Seconds into the clip.
    float Time() const;
    // One-shots still sounding.
    int OneShotsPlaying() const;

    const std::shared_ptr<AudioClip>& Clip() const { return clip; }
    // Changes the clip; a playing source stops.
    void SetClip(std::shared_ptr<AudioClip> newClip);
    float Volume() const { return volume; }
    // Volume 0-1 (clamped).
    void SetVolume(float value);
    float Pitch() const { return pitch; }
    void SetPitch(float value);
    bool Loop() const { return loop; }
    void SetLoop(bool value);
    bool Mute() const { return mute; }
    void SetMute(bool value);
    bool PlayOnAwake() const { return playOnAwake; }
    void SetPlayOnAwake(bool value) { playOnAwake = value; }
    // 0: plain, 1: positional (values in between count as positional from 0.5).
    float SpatialBlend() const { return spatialBlend; }
    void SetSpatialBlend(float value);
    float MinDistance() const { return minDistance; }
    void SetMinDistance(float value);
    float MaxDistance() const { return maxDistance; }
    void SetMaxDistance(float value);

    // Moves the sound to the object's position (the audio system calls it every frame).
    void SyncPosition();

private:
    void ApplySettings();
    AudioVoice* Voice();

    std::shared_ptr<AudioClip> clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = true;
    float spatialBlend = 0.0f;
    float minDistance = 1.0f;
    float maxDistance = 500.0f;

    std::unique_ptr<AudioVoice> m_voice;
    uint64_t m_device = 0;
};

} // namespace engine
