/*
 * Registers listeners with the world's AudioSystem while they are enabled, and holds one master
 * volume shared by them all.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Reflect.h"
#include "engine/core/World.h"

#include <algorithm>

ENGINE_REFLECT(engine::AudioListener) {}

namespace engine {

namespace {
float g_listenerVolume = 1.0f;
} // namespace

float AudioListener::Volume() { return g_listenerVolume; }

void AudioListener::SetVolume(float volume) {
    g_listenerVolume = std::clamp(volume, 0.0f, 1.0f);
    // Without an open device only the stored value changes.
    if (AudioDevice* device = AudioDevice::Current()) device->SetListenerGain(g_listenerVolume);
}

void AudioListener::OnEnable() {
    // A world without an AudioSystem is allowed; the listener then simply stays unregistered.
    if (auto* system = World::Current().GetSystem<AudioSystem>()) system->AddListener(this);
}

void AudioListener::OnDisable() {
    if (auto* system = World::Current().GetSystem<AudioSystem>()) system->RemoveListener(this);
}

} // namespace engine
