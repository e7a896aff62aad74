#pragma once
// The one OpenAL Soft device and context of the process, and the listener.
// Main thread only. Open it before any AudioBuffer or AudioVoice is made, close it after.
#include "engine/core/Result.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// How the device reaches the speakers.
enum class AudioBackend {
    Device,   // the system's default output; falls back to Loopback when there is no sound card
    Loopback, // no output: the engine mixes on demand with Advance() (headless runs, tests)
    Null,     // OpenAL Soft's null driver (must be chosen before the first audio call of the process)
    Wave,     // OpenAL Soft's wave-file writer, real time, to AudioDeviceSettings::waveFile
};

// Settings of the device; defaults suit a windowed desktop run.
struct AudioDeviceSettings {
    AudioBackend backend = AudioBackend::Device;
    int sampleRate = 44100; // Hz, loopback mixing rate
    bool mono = false;      // loopback output with one channel (measurements without panning)
    std::string waveFile;   // output file of the Wave backend
};

// Parses "device", "loopback", "null" or "wave"; false for anything else.
bool ParseAudioBackend(const std::string& text, AudioBackend& out);

class AudioDevice {
public:
    // Opens the device and makes its context current; an error saying why it cannot.
    static Result<std::unique_ptr<AudioDevice>> Open(const AudioDeviceSettings& settings);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // The device in use, or nullptr when none is open.
    static AudioDevice* Current();
    // Grows with every device opened; 0 while none is open. OpenAL names (buffers, sources)
    // belong to the device they were made on, and may only be freed while it is current.
    static uint64_t CurrentSerial();

    // The backend actually in use (Device may have fallen back to Loopback).
    AudioBackend Backend() const { return m_backend; }
    int SampleRate() const { return m_sampleRate; }
    int Channels() const { return m_channels; }

    // Loopback only: mixes `seconds` of output and discards it, so playback advances with game time.
    void Advance(float seconds);
    // Loopback only: mixes `frames` frames of interleaved float output into `out` (tests measure it).
    void Render(int frames, std::vector<float>& out);

    // Places the listener (world space, right-handed, forward and up unit vectors).
    void SetListener(const glm::vec3& position, const glm::vec3& forward, const glm::vec3& up);
    // Gain applied to everything heard (0-1).
    void SetListenerGain(float gain);

private:
    AudioDevice() = default;

    struct Impl;
    std::unique_ptr<Impl> m_impl;
    AudioBackend m_backend = AudioBackend::Device;
    int m_sampleRate = 44100;
    int m_channels = 2;
    double m_pendingFrames = 0.0;
    std::vector<float> m_scratch;
};

} // namespace engine
