#pragma once
// Decoded sound data in an OpenAL buffer (WAV, OGG, FLAC... through libsndfile).
// Main thread only; needs an open AudioDevice for its whole life.
#include "engine/core/Result.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// A sound decoded to interleaved 16-bit PCM, mono or stereo.
struct DecodedSound {
    std::vector<int16_t> pcm; // frames * channels samples
    int frames = 0;
    int channels = 0;
    int sampleRate = 0;
};

class AudioBuffer {
public:
    // Decodes a sound file (a regular file of at most kMaxFileBytes) into a buffer of the current
    // device; an error when it is missing or unreadable, or no device is open.
    static Result<std::shared_ptr<AudioBuffer>> LoadFile(const std::string& path);
    // Decodes a sound file's bytes without any device (any thread). Refused: more than two
    // channels, no frames, a sample rate outside 1 Hz to 384 kHz, or more than kMaxSamples
    // (ten minutes of 48 kHz stereo).
    static Result<DecodedSound> Decode(const uint8_t* bytes, size_t size, const std::string& name);
    static constexpr size_t kMaxFileBytes = 64u << 20;
    static constexpr int64_t kMaxSamples = int64_t(48000) * 2 * 600;
    // Makes a buffer from interleaved float samples in -1..1 (generated sounds, tests).
    static Result<std::shared_ptr<AudioBuffer>> FromSamples(const float* samples, int frames, int channels,
                                                            int sampleRate);
    ~AudioBuffer();
    AudioBuffer(const AudioBuffer&) = delete;
    AudioBuffer& operator=(const AudioBuffer&) = delete;

    // Length in seconds.
    float Length() const { return m_sampleRate > 0 ? float(m_frames) / float(m_sampleRate) : 0.0f; }
    int Frames() const { return m_frames; }
    int Channels() const { return m_channels; }
    int SampleRate() const { return m_sampleRate; }
    // The OpenAL buffer name (for AudioVoice).
    unsigned Handle() const { return m_buffer; }

private:
    AudioBuffer() = default;
    static Result<std::shared_ptr<AudioBuffer>> FromPcm16(const int16_t* pcm, int frames, int channels, int sampleRate);
    unsigned m_buffer = 0;
    uint64_t m_device = 0;
    int m_frames = 0;
    int m_channels = 0;
    int m_sampleRate = 0;
};

} // namespace engine
