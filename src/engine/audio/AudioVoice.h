#pragma once
// One playing point of sound: an OpenAL source for the main clip plus short-lived extra sources
// for one-shots that overlap it. Main thread only; needs an open AudioDevice for its whole life.
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class AudioBuffer;

class AudioVoice {
public:
    AudioVoice();
    ~AudioVoice();
    AudioVoice(const AudioVoice&) = delete;
    AudioVoice& operator=(const AudioVoice&) = delete;

    // The clip of Play(); nullptr clears it (and stops the voice).
    void SetBuffer(std::shared_ptr<AudioBuffer> buffer);
    const std::shared_ptr<AudioBuffer>& Buffer() const { return m_buffer; }

    // Starts the clip from its beginning; nothing happens without a clip.
    void Play();
    void Stop();
    void Pause();
    // True while the main clip plays (one-shots do not count).
    bool IsPlaying() const;
    // Seconds into the main clip.
    float PlaybackTime() const;

    // Plays `buffer` once on top of whatever plays, with the voice's volume times `volumeScale`.
    void PlayOneShot(std::shared_ptr<AudioBuffer> buffer, float volumeScale);
    // Number of one-shots still sounding.
    int ActiveOneShots();

    // Volume 0-1 of everything the voice plays.
    void SetVolume(float volume);
    float Volume() const { return m_volume; }
    void SetLoop(bool loop);
    void SetPitch(float pitch);

    // Positional (true: heard from Position with distance fall-off) or plain (false: no panning, no fall-off).
    void SetSpatial(bool spatial);
    // World position of a positional voice.
    void SetPosition(const glm::vec3& position);
    // Full volume up to minDistance, linear fall-off to silence at maxDistance (world units).
    void SetDistances(float minDistance, float maxDistance);

private:
    void Apply(unsigned source, float volumeScale) const;
    void ReapOneShots();

    struct OneShot {
        unsigned source = 0;
        float volumeScale = 1.0f;
        std::shared_ptr<AudioBuffer> buffer;
    };

    unsigned m_source = 0;
    uint64_t m_device = 0;
    std::shared_ptr<AudioBuffer> m_buffer;
    std::vector<OneShot> m_oneShots;
    float m_volume = 1.0f;
    float m_pitch = 1.0f;
    bool m_spatial = false;
    glm::vec3 m_position{0.0f};
    float m_minDistance = 1.0f;
    float m_maxDistance = 500.0f;
};

} // namespace engine
