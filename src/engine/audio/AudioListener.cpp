#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioDevice.h"
#include "engine/core/Reflect.h"

#include <algorithm>

ENGINE_REFLECT(engine::AudioListener) {}

namespace engine {

namespace {
float g_listenerVolume = 1.0f;
} // namespace

float AudioListener::Volume() { return g_listenerVolume; }

void AudioListener::SetVolume(float volume)
{
    g_listenerVolume = std::clamp(volume, 0.0f, 1.0f);
    if (AudioDevice* device = AudioDevice::Current())
        device->SetListenerGain(g_listenerVolume);
}

} // namespace engine
