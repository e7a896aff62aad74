#pragma once
// The audio slot of the frame: opens the device when the world starts (setting "audio.backend":
// "device", "loopback", "null" or "wave" with "audio.waveFile"; default loopback when headless,
// else device), mixes headless runs with the frame time, and moves the listener (the first
// AudioListener, else the object tagged "MainCamera") and the positional sources after every
// LateUpdate. Listeners register while enabled, so finding them costs nothing per frame; the
// camera fallback is looked up again only when the one found is gone, inactive or retagged.
// Main thread only.
#include "engine/core/Ref.h"
#include "engine/core/System.h"

#include <memory>
#include <vector>

namespace engine {

class AudioDevice;
class AudioListener;
class AudioSource;
class GameObject;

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
    // Live listeners register here (AudioListener does it in OnEnable/OnDisable).
    void AddListener(AudioListener* listener);
    void RemoveListener(AudioListener* listener);
    // The object whose transform is heard from this frame: the earliest enabled live listener's,
    // else the first active object tagged "MainCamera"; nullptr when neither exists.
    GameObject* Ears();

private:
    std::unique_ptr<AudioDevice> m_device;
    // Handles, not pointers: an entry whose component is gone reads empty and is dropped.
    std::vector<Ref<AudioSource>> m_sources;
    std::vector<Ref<AudioListener>> m_listeners; // enabled, in the order they were enabled
    Ref<GameObject> m_camera;                    // the "MainCamera" fallback last found
};

} // namespace engine
