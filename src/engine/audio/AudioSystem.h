#pragma once
// The audio slot of the frame: opens the device when the world starts (setting "audio.backend":
// "device", "loopback", "null" or "wave" with "audio.waveFile"; default loopback when headless,
// else device), mixes headless runs with the frame time, and moves the listener (the first
// AudioListener, else the object tagged "MainCamera") and the positional sources after every
// LateUpdate. Main thread only.
#include "engine/core/System.h"

#include <memory>
#include <vector>

namespace engine {

class AudioDevice;
class AudioSource;

class AudioSystem : public System {
public:
    AudioSystem();
    ~AudioSystem() override;

    void BeginFrame() override;
    void CompleteAsync() override;
    void Shutdown() override;

    // The open device (nullptr when none could be opened: the game runs silent).
    AudioDevice* Device() const { return m_device.get(); }

    // Live sources register here (AudioSource does it in OnEnable/OnDisable).
    void Add(AudioSource* source);
    void Remove(AudioSource* source);

private:
    std::unique_ptr<AudioDevice> m_device;
    std::vector<AudioSource*> m_sources;
};

} // namespace engine
