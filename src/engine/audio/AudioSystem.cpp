/*
 * Ties playback to the frame loop: the constructor opens the one device, BeginFrame mixes loopback
 * output for the frame's time, and CompleteAsync moves the listener and then the sources to where
 * their objects now are. Without a device both frame methods do nothing, while registration goes
 * on as usual. The lists hold handles that can read empty, and such entries are dropped whenever a
 * list is cleaned up.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Application.h"
#include "engine/core/Config.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

#include <algorithm>

// Settings read here.
ENGINE_CONFIG_CHOICE("audio.backend", {"device", "loopback", "null", "wave"});
ENGINE_CONFIG_STRING("audio.waveFile");

namespace engine {

// After physics and navigation (their systems come first), before render.
ENGINE_SYSTEM(AudioSystem, 800);

AudioSystem::AudioSystem() {
    AudioDeviceSettings settings;
    settings.backend = Application::Headless() ? AudioBackend::Loopback : AudioBackend::Device;
    const std::string name = Config::GetString("audio.backend", "");
    // ParseAudioBackend writes its result only on a match, so an unknown name leaves the default
    // chosen above in place.
    if (!name.empty() && !ParseAudioBackend(name, settings.backend))
        Log::Warning("audio.backend \"" + name + "\" is not one of device, loopback, null, wave; using the default");
    settings.waveFile = Config::GetString("audio.waveFile", "");
    auto device = AudioDevice::Open(settings);
    if (device.HasError()) {
        Log::Warning("no sound: " + device.Error());
    } else {
        m_device = std::move(device).Get();
        // A volume set before the device existed would otherwise not be heard, as a new OpenAL
        // listener starts at gain 1.
        m_device->SetListenerGain(AudioListener::Volume());
    }
}

AudioSystem::~AudioSystem() = default;

void AudioSystem::Add(AudioSource* source) {
    // Adding twice keeps one entry, so a source is not synced twice per frame.
    if (std::find(m_sources.begin(), m_sources.end(), source) == m_sources.end()) m_sources.emplace_back(source);
}

void AudioSystem::Remove(AudioSource* source) {
    std::erase_if(m_sources, [source](const Ref<AudioSource>& r) { return !r || r == source; });
}

void AudioSystem::AddListener(AudioListener* listener) {
    if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.emplace_back(listener);
}

void AudioSystem::RemoveListener(AudioListener* listener) {
    std::erase_if(m_listeners, [listener](const Ref<AudioListener>& r) { return !r || r == listener; });
}

GameObject* AudioSystem::Ears() {
    std::erase_if(m_listeners, [](const Ref<AudioListener>& r) { return !r; });
    // The front entry is the earliest enabled, because AddListener appends and removal keeps the
    // order.
    if (!m_listeners.empty()) return m_listeners.front()->GetGameObject();
    GameObject* camera = m_camera.Get();
    if (!camera || camera->IsDestroying() || !camera->ActiveInTree() || !camera->HasTag("MainCamera")) {
        camera = World::Current().FindTagged("MainCamera");
        m_camera = camera;
    }
    return camera;
}

void AudioSystem::BeginFrame() {
    // Headless playback follows the frame clock, so clip ends line up with game waits.
    if (m_device) m_device->Advance(Time::UnscaledDeltaTime());
}

void AudioSystem::CompleteAsync() {
    if (!m_device) return;
    // With no ears the listener stays where it was last placed.
    if (GameObject* ears = Ears()) {
        const Transform* t = ears->GetTransform();
        m_device->SetListener(t->Position(), t->Forward(), t->Up());
    }
    // Empty entries are only noted here, since erasing inside the loop would invalidate its
    // iterators.
    bool gone = false;
    for (const Ref<AudioSource>& handle : m_sources) {
        if (AudioSource* source = handle.Get())
            source->SyncPosition();
        else
            gone = true;
    }
    if (gone) std::erase_if(m_sources, [](const Ref<AudioSource>& r) { return !r; });
}

// The device stays open here and closes with the system, because voices need it for their whole
// life.
void AudioSystem::Shutdown() {
    m_sources.clear();
    m_listeners.clear();
}

} // namespace engine
