/*
 * Plays a clip and overlapping one-shots from a scene object through an AudioVoice. The public
 * fields hold the wanted settings and the voice is a replaceable copy of them: Voice creates it on
 * demand for the open device and ApplySettings fills it in. Setters therefore work with no voice,
 * as their values are applied when one is made. While enabled, the source is registered with the
 * world's AudioSystem.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioBuffer.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioVoice.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/World.h"

#include <algorithm>

// Binds the fields themselves, not the setters, so values arriving this way skip the setters'
// clamping.
ENGINE_REFLECT(engine::AudioSource) {
    Field("clip", &engine::AudioSource::clip);
    Field("volume", &engine::AudioSource::volume);
    Field("pitch", &engine::AudioSource::pitch);
    Field("loop", &engine::AudioSource::loop);
    Field("mute", &engine::AudioSource::mute);
    Field("playOnAwake", &engine::AudioSource::playOnAwake);
    Field("spatialBlend", &engine::AudioSource::spatialBlend);
    Field("minDistance", &engine::AudioSource::minDistance);
    Field("maxDistance", &engine::AudioSource::maxDistance);
    Method("Play", &engine::AudioSource::Play);
    Method("Stop", &engine::AudioSource::Stop);
}

namespace engine {

AudioSource::AudioSource() = default;
AudioSource::~AudioSource() = default;

AudioVoice* AudioSource::Voice() {
    const uint64_t device = AudioDevice::CurrentSerial();
    if (device == 0) return nullptr;
    // A voice from an earlier device is useless on the current one, so a changed serial forces a
    // new voice, which starts without the old one's buffer or position.
    if (!m_voice || m_device != device) {
        m_voice = std::make_unique<AudioVoice>();
        m_device = device;
        ApplySettings();
    }
    return m_voice.get();
}

void AudioSource::ApplySettings() {
    if (!m_voice) return;
    // Clamped again here because the field can be written directly, without SetVolume.
    volume = std::clamp(volume, 0.0f, 1.0f);
    m_voice->SetVolume(mute ? 0.0f : volume);
    m_voice->SetPitch(pitch);
    m_voice->SetLoop(loop);
    // The blend acts as a switch: 0.4 plays flat, 0.5 and above plays fully positioned.
    m_voice->SetSpatial(spatialBlend >= 0.5f);
    m_voice->SetDistances(minDistance, maxDistance);
    SyncPosition();
}

void AudioSource::Awake() { Voice(); }

void AudioSource::OnEnable() {
    if (auto* system = World::Current().GetSystem<AudioSystem>()) system->Add(this);
    // Runs at each enable, not just the first, so switching an object off and on restarts its
    // sound.
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    if (auto* system = World::Current().GetSystem<AudioSystem>()) system->Remove(this);
    if (m_voice) m_voice->Stop();
}

void AudioSource::Play() {
    if (!IsLive() || !clip) return;
    AudioVoice* voice = Voice();
    if (!voice) return;
    auto buffer = clip->Buffer();
    if (!buffer) return;
    // Compared by buffer, not by clip, so a clip decoded anew for another device is also picked
    // up.
    if (voice->Buffer() != buffer) voice->SetBuffer(buffer);
    SyncPosition();
    voice->Play();
}

void AudioSource::Stop() {
    if (m_voice) m_voice->Stop();
}

void AudioSource::Pause() {
    if (m_voice) m_voice->Pause();
}

void AudioSource::UnPause() {
    // Resumes only a voice that has a buffer and a playback time above zero, so this cannot start
    // a clip that has not begun.
    if (m_voice && m_voice->Buffer() && !m_voice->IsPlaying() && m_voice->PlaybackTime() > 0.0f) m_voice->Play();
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    if (!IsLive() || !oneShot) return;
    if (AudioVoice* voice = Voice()) {
        SyncPosition();
        voice->PlayOneShot(oneShot->Buffer(), volumeScale);
    }
}

bool AudioSource::IsPlaying() const {
    // The serial check makes a voice left from a closed device count as silent, without asking
    // OpenAL about it.
    return m_voice && m_device == AudioDevice::CurrentSerial() && m_voice->IsPlaying();
}

int AudioSource::OneShotsPlaying() const {
    return m_voice && m_device == AudioDevice::CurrentSerial() ? m_voice->ActiveOneShots() : 0;
}

float AudioSource::Time() const {
    return m_voice && m_device == AudioDevice::CurrentSerial() ? m_voice->PlaybackTime() : 0.0f;
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> newClip) {
    clip = std::move(newClip);
    // Drops the old clip's buffer; the next Play fetches the new one.
    if (m_voice) m_voice->SetBuffer(nullptr);
}

void AudioSource::SetVolume(float value) {
    volume = std::clamp(value, 0.0f, 1.0f);
    // While muted the new volume is only remembered, and SetMute(false) brings it into effect.
    if (m_voice) m_voice->SetVolume(mute ? 0.0f : volume);
}

void AudioSource::SetPitch(float value) {
    pitch = value;
    if (m_voice) m_voice->SetPitch(pitch);
}

void AudioSource::SetLoop(bool value) {
    loop = value;
    if (m_voice) m_voice->SetLoop(loop);
}

void AudioSource::SetMute(bool value) {
    mute = value;
    if (m_voice) m_voice->SetVolume(mute ? 0.0f : volume);
}

void AudioSource::SetSpatialBlend(float value) {
    spatialBlend = std::clamp(value, 0.0f, 1.0f);
    // Crossing 0.5 also needs the position, which ApplySettings sends through SyncPosition.
    ApplySettings();
}

void AudioSource::SetMinDistance(float value) {
    minDistance = std::max(0.0f, value);
    ApplySettings();
}

void AudioSource::SetMaxDistance(float value) {
    maxDistance = std::max(0.0f, value);
    ApplySettings();
}

void AudioSource::SyncPosition() {
    if (m_voice && spatialBlend >= 0.5f) m_voice->SetPosition(GetTransform()->Position());
}

} // namespace engine
