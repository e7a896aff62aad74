/*
 * Drives one main OpenAL source and a list of extra sources for overlapping one-shots. Volume,
 * distances and position are kept as members, so a setter can push them to the sources already
 * sounding and a new one-shot starts with the current values. Finished one-shots are not noticed
 * by themselves: their sources are freed when a later call reaps them.
 */
#include "engine/audio/AudioVoice.h"

#include "engine/audio/AudioBuffer.h"
#include "engine/audio/AudioDevice.h"

#include <AL/al.h>

#include <algorithm>

namespace engine {

// The device serial is remembered so that the destructor can tell whether these sources still
// exist. Apply then gives the new source the member defaults in place of OpenAL's own.
AudioVoice::AudioVoice() {
    m_device = AudioDevice::CurrentSerial();
    alGenSources(1, &m_source);
    Apply(m_source, 1.0f);
}

// Source numbers mean something only on the device that made them; on a later device the same
// number may belong to another voice.
AudioVoice::~AudioVoice() {
    if (m_device != AudioDevice::CurrentSerial()) return; // its device is gone, and with it every source
    for (OneShot& shot : m_oneShots) {
        alSourceStop(shot.source);
        alDeleteSources(1, &shot.source);
    }
    if (m_source) {
        alSourceStop(m_source);
        alDeleteSources(1, &m_source);
    }
}

// Gain is capped after multiplying: volume 0.5 with scale 0.5 gives 0.25, and with scale 4 gives
// 1, not 2. Looping is left out on purpose, as it applies to the main source alone.
void AudioVoice::Apply(unsigned source, float volumeScale) const {
    alSourcef(source, AL_GAIN, std::clamp(m_volume * volumeScale, 0.0f, 1.0f));
    alSourcef(source, AL_PITCH, m_pitch);
    alSourcef(source, AL_ROLLOFF_FACTOR, m_spatial ? 1.0f : 0.0f);
    alSourcef(source, AL_REFERENCE_DISTANCE, m_minDistance);
    alSourcef(source, AL_MAX_DISTANCE, m_maxDistance);
    if (m_spatial) {
        alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
        alSource3f(source, AL_POSITION, m_position.x, m_position.y, m_position.z);
    } else {
        // A plain voice sits on the listener: no panning and, with no roll-off, no fall-off.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    }
}

void AudioVoice::SetBuffer(std::shared_ptr<AudioBuffer> buffer) {
    alSourceStop(m_source);
    // OpenAL refuses to detach a buffer from a source that is not stopped or initial.
    alSourcei(m_source, AL_BUFFER, buffer ? ALint(buffer->Handle()) : 0);
    // Replaced last, so the old buffer stays referenced until the source has let go of it.
    m_buffer = std::move(buffer);
}

// Without the rewind, a paused source would resume where it stood instead of starting over.
void AudioVoice::Play() {
    if (!m_buffer) return;
    alSourceRewind(m_source);
    alSourcePlay(m_source);
}

// Silences the one-shots too; once stopped, they are all freed by the reap.
void AudioVoice::Stop() {
    alSourceStop(m_source);
    for (OneShot& shot : m_oneShots) alSourceStop(shot.source);
    ReapOneShots();
}

void AudioVoice::Pause() { alSourcePause(m_source); }

// A paused clip counts as not playing. The preset value is what remains if the query fails.
bool AudioVoice::IsPlaying() const {
    ALint state = AL_STOPPED;
    alGetSourcei(m_source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

float AudioVoice::PlaybackTime() const {
    ALfloat seconds = 0.0f;
    alGetSourcef(m_source, AL_SEC_OFFSET, &seconds);
    return seconds;
}

// Reaping first gives finished sources back before another is requested, since OpenAL
// implementations limit how many may exist. The shot holds its own reference to the buffer, so
// changing the main clip does not affect it.
void AudioVoice::PlayOneShot(std::shared_ptr<AudioBuffer> buffer, float volumeScale) {
    if (!buffer) return;
    ReapOneShots();
    OneShot shot;
    alGenSources(1, &shot.source);
    shot.volumeScale = volumeScale;
    shot.buffer = std::move(buffer);
    Apply(shot.source, volumeScale);
    alSourcei(shot.source, AL_BUFFER, ALint(shot.buffer->Handle()));
    alSourcePlay(shot.source);
    m_oneShots.push_back(std::move(shot));
}

int AudioVoice::ActiveOneShots() {
    ReapOneShots();
    return int(m_oneShots.size());
}

// Paused shots are kept. A source that was never started would count as finished, so a shot must
// be playing before it enters the list. The source is deleted inside the test, before the entry
// releases its buffer.
void AudioVoice::ReapOneShots() {
    std::erase_if(m_oneShots, [](OneShot& shot) {
        ALint state = AL_STOPPED;
        alGetSourcei(shot.source, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING || state == AL_PAUSED) return false;
        alDeleteSources(1, &shot.source);
        return true;
    });
}

void AudioVoice::SetVolume(float volume) {
    m_volume = std::clamp(volume, 0.0f, 1.0f);
    Apply(m_source, 1.0f);
    for (const OneShot& shot : m_oneShots) Apply(shot.source, shot.volumeScale);
}

// One-shots never loop: a looping one would not reach the stopped state and so would never be
// reaped.
void AudioVoice::SetLoop(bool loop) { alSourcei(m_source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE); }

// OpenAL needs a pitch above zero, hence the floor. One-shots already sounding keep the pitch they
// started with.
void AudioVoice::SetPitch(float pitch) {
    m_pitch = std::max(0.01f, pitch);
    alSourcef(m_source, AL_PITCH, m_pitch);
}

void AudioVoice::SetSpatial(bool spatial) {
    m_spatial = spatial;
    Apply(m_source, 1.0f);
    for (const OneShot& shot : m_oneShots) Apply(shot.source, shot.volumeScale);
}

// The position is stored even for a plain voice, so that SetSpatial(true) can apply it later. It
// must not reach the sources before that, because a plain source is placed relative to the
// listener and would be heard off centre.
void AudioVoice::SetPosition(const glm::vec3& position) {
    m_position = position;
    if (!m_spatial) return;
    alSource3f(m_source, AL_POSITION, position.x, position.y, position.z);
    for (const OneShot& shot : m_oneShots) alSource3f(shot.source, AL_POSITION, position.x, position.y, position.z);
}

// A maximum below the minimum is raised just past it: 10 and 5 become 10 and 10.001.
void AudioVoice::SetDistances(float minDistance, float maxDistance) {
    m_minDistance = std::max(0.0f, minDistance);
    // The linear model divides by (max - min); a flat range would be a step, so keep it open.
    m_maxDistance = std::max(maxDistance, m_minDistance + 1e-3f);
    Apply(m_source, 1.0f);
    for (const OneShot& shot : m_oneShots) Apply(shot.source, shot.volumeScale);
}

} // namespace engine
