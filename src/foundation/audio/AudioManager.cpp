/*
 * Plays effects and music through coroutines that run on this component. An effect borrows a
 * source from the pool, holds it until its time is up and gives it back; music has a single
 * source, which CrossFade fades out, gives the new clip and fades in. Update watches the active
 * scene and the host's ad state and starts a fade or rescales the music when either changes.
 * Volumes, mute and duck are plain fields, so code that changes one must then call
 * ApplyMusicVolume for the music to follow.
 */
#include "foundation/audio/AudioManager.h"

#include "engine/content/Resources.h"
#include "engine/content/SceneManager.h"
#include "engine/storage/Settings.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/host/Host.h"

#include <algorithm>

ENGINE_REFLECT(AudioManager) {
    Field("masterVolume", &AudioManager::masterVolume);
    Field("musicVolume", &AudioManager::musicVolume);
    Field("sfxVolume", &AudioManager::sfxVolume);
    Field("musicSource", &AudioManager::musicSource);
    Field("initialPoolSize", &AudioManager::initialPoolSize);
    Method("PlaySFX", &AudioManager::PlaySFX);
    Method("PlayMusic", &AudioManager::PlayMusic);
    Method("StopMusic", &AudioManager::StopMusic);
    Method("SetMasterVolume", &AudioManager::SetMasterVolume);
    Method("SetMusicVolume", &AudioManager::SetMusicVolume);
    Method("SetSFXVolume", &AudioManager::SetSFXVolume);
    Method("SetMuted", &AudioManager::SetMuted);
}

namespace {
engine::Ref<AudioManager> s_instance;
} // namespace

AudioManager* AudioManager::Instance() { return s_instance.Get(); }

// The order matters: the pool needs sfxParent, and ApplyMusicVolume needs the music source and the
// stored settings in place.
void AudioManager::Awake() {
    // A duplicate leaves before it subscribes or builds anything, so its OnDestroy neither removes
    // a delegate nor clears the real instance.
    if (AudioManager* other = s_instance.Get(); other && other != this) {
        engine::World::Current().Destroy(GetGameObject());
        return;
    }
    s_instance = this;
    engine::World::Current().KeepAcrossSceneLoads(GetGameObject());
    audioSourcePool.clear();
    audioClips.clear();

    engine::GameObject* parent = engine::World::Current().CreateGameObject("SFXParent", GetTransform());
    sfxParent = parent->GetTransform();
    for (int i = 0; i < initialPoolSize; ++i) audioSourcePool.push_back(CreatePooledSource());

    // A source assigned in the content is kept with its own settings; only one made here is set to
    // loop.
    if (!musicSource) {
        engine::GameObject* music = engine::World::Current().CreateGameObject("MusicSource", GetTransform());
        auto* source = music->AddComponent<engine::AudioSource>();
        source->SetPlayOnAwake(false);
        source->SetLoop(true);
        musicSource = source;
    }

    // The player's stored volumes and mute switch.
    if (engine::Settings::HasKey(MUSIC_VOLUME_KEY))
        musicVolume = std::clamp(engine::Settings::GetFloat(MUSIC_VOLUME_KEY, 1.0f), 0.0f, 1.0f);
    // Without a stored key the field keeps its present value, so a volume set in the content
    // survives until the player changes it. The clamp guards against stored values outside 0-1.
    if (engine::Settings::HasKey(SFX_VOLUME_KEY))
        sfxVolume = std::clamp(engine::Settings::GetFloat(SFX_VOLUME_KEY, 1.0f), 0.0f, 1.0f);
    m_muted = engine::Settings::GetInt(MUTED_KEY, 0) != 0;
    ApplyMusicVolume();
    engine::Button::AnyClicked().Add(engine::MakeDelegate<&AudioManager::OnAnyClick>(this));
    m_listening = true;
}

void AudioManager::OnDestroy() {
    // Unsubscribes only if Awake got as far as subscribing, so a later click can't call into a
    // destroyed manager.
    if (m_listening) engine::Button::AnyClicked().Remove(engine::MakeDelegate<&AudioManager::OnAnyClick>(this));
    m_listening = false;
    if (s_instance.Get() == this) s_instance = nullptr;
}

std::string AudioManager::MusicForScene(int buildIndex) {
    // The start screen already plays the menu's loop, which goes on into the menu.
    if (buildIndex == 0 || buildIndex == 1) return MENU_MUSIC;
    return buildIndex >= 2 ? LEVEL_MUSIC : "";
}

void AudioManager::Update() {
    // Under a full-screen ad the music steps back, and comes back once the ad is gone.
    const auto host = engine::Host::Current();
    // With no host this is false, and the music stays at full share.
    const bool covered = host && host->CoversGame();
    if (covered != m_ducked) {
        // Set before the call below, which reads it through MusicDuck.
        m_ducked = covered;
        ApplyMusicVolume();
    }
    // The music follows the scene: the menu's loop, the levels' loop, a cross-fade between.
    const int scene = engine::SceneManager::ActiveSceneIndex();
    if (scene == m_musicScene) return;
    // On the first update m_musicScene is -1, so the previous music counts as none and the current
    // scene's loop starts.
    const std::string before = m_musicScene < 0 ? "" : MusicForScene(m_musicScene);
    // Recorded before playing, so a clip that fails to load is not tried again every frame.
    m_musicScene = scene;
    const std::string music = MusicForScene(scene);
    // Going from scene 2 to 3 gives the level loop both times, so it plays on without a restart;
    // going from 1 to 2 changes the name and cross-fades.
    if (music == before) return;
    if (music.empty())
        StopMusic(1.0f);
    else
        PlayMusic(music, 1.0f);
}

void AudioManager::OnAnyClick(engine::Button&) { PlaySFX(CLICK_SOUND); }

float AudioManager::EffectVolume(float volume) const { return EffectiveMaster() * sfxVolume * volume; }

void AudioManager::SetMuted(bool muted) {
    m_muted = muted;
    engine::Settings::SetInt(MUTED_KEY, muted ? 1 : 0);
    ApplyMusicVolume();
}

engine::AudioSource* AudioManager::CreatePooledSource() {
    engine::GameObject* go = engine::World::Current().CreateGameObject("PooledAudioSource", sfxParent.Get());
    auto* source = go->AddComponent<engine::AudioSource>();
    source->SetPlayOnAwake(false);
    return source;
}

// Counts the children of sfxParent rather than the deque, because a playing source is out of the
// deque but keeps its parent.
int AudioManager::PooledSourceCount() const {
    const engine::Transform* parent = sfxParent.Get();
    if (!parent) return 0;
    int count = 0;
    for (int i = 0; i < parent->ChildCount(); ++i)
        count += parent->GetChild(i)->GetGameObject()->GetComponent<engine::AudioSource>() != nullptr;
    return count;
}

void AudioManager::ReturnToPool(engine::AudioSource* source) {
    // The handle gives null when the source was destroyed during playback; nothing is pooled then,
    // and PlaySFXRoutine makes a new source when the pool runs dry.
    if (!source) return;
    source->Stop();
    source->SetClip(nullptr);
    audioSourcePool.push_back(source);
}

std::shared_ptr<engine::AudioClip> AudioManager::GetAudioClip(const std::string& clipName) {
    if (auto it = audioClips.find(clipName); it != audioClips.end()) return it->second;
    const std::string path = std::string(AUDIO_RESOURCES_PATH) + clipName;
    auto clip = engine::AudioClip::Load(path);
    if (!clip) {
        engine::Log::Warning("无法加载音频文件: " + path);
        return nullptr;
    }
    audioClips[clipName] = clip;
    return clip;
}

void AudioManager::PlaySFX(const std::string& clipName, float volume, float delay, float duration, bool fadeOut) {
    auto clip = GetAudioClip(clipName);
    if (!clip) return;
    // The clip is resolved before the routine starts, so a missing one warns at once instead of
    // after the delay.
    StartRoutine(PlaySFXRoutine(std::move(clip), volume, delay, duration, fadeOut));
}

engine::Routine AudioManager::PlaySFXRoutine(std::shared_ptr<engine::AudioClip> clip, float volume, float delay,
                                             float duration, bool fadeOut) {
    if (delay > 0.0f) co_await engine::WaitForSeconds(delay);

    // Sources are held by handle: one destroyed meanwhile is skipped, never touched.
    engine::AudioSource* source = nullptr;
    while (!source && !audioSourcePool.empty()) {
        source = audioSourcePool.front().Get();
        audioSourcePool.pop_front();
    }
    // The pool grows on demand and does not shrink back: with ten idle sources, eleven overlapping
    // effects create one more, and eleven are idle afterwards.
    if (!source) source = CreatePooledSource();
    // The raw pointer is good only until the next co_await; after that the source may be gone, so
    // later steps go through this handle.
    const engine::Ref<engine::AudioSource> handle(source);

    source->SetClip(clip);
    // Read once, after the delay: master 1, effects 0.5 and volume 0.8 give 0.4, and later volume
    // changes don't reach this effect.
    source->SetVolume(EffectiveMaster() * sfxVolume * volume);
    source->Play();

    if (duration > 0.0f && fadeOut) {
        const float startVolume = source->Volume();
        float timer = 0.0f;
        while (timer < duration) {
            timer += engine::Time::DeltaTime();
            // Linear fade: from 0.8 over 2 seconds, at 0.5 seconds the volume is 0.8 x (1 - 0.25)
            // = 0.6. The min stops a long last frame from taking it below zero.
            if (auto* s = handle.Get()) s->SetVolume(startVolume * (1.0f - std::min(1.0f, timer / duration)));
            co_await engine::NextFrame();
        }
    } else if (duration > 0.0f) {
        co_await engine::WaitForSeconds(duration);
    } else {
        // fadeOut has no effect here, since a fade needs a positive duration.
        co_await engine::WaitForSeconds(clip->Length());
    }
    ReturnToPool(handle.Get());
}

void AudioManager::PlayMusic(const std::string& clipName, float fadeInTime) {
    auto clip = GetAudioClip(clipName);
    if (!clip) return;
    StartRoutine(CrossFade(std::move(clip), fadeInTime));
}

void AudioManager::StopMusic(float fadeOutTime) { StartRoutine(CrossFade(nullptr, fadeOutTime)); }

// The two fades run one after the other on the same source, so a change takes twice fadeTime: with
// 1 second, the new clip starts after about one second and is up after about two.
engine::Routine AudioManager::CrossFade(std::shared_ptr<engine::AudioClip> clip, float fadeTime) {
    const engine::Ref<engine::AudioSource> music = musicSource;
    if (!music) co_return;
    // The fade-out starts from the volume heard now, ducking and mute included, so there is no
    // jump at its start.
    const float startVolume = music->Volume();
    float timer = 0.0f;
    while (timer < fadeTime) {
        if (auto* s = music.Get()) s->SetVolume(startVolume * (1.0f - std::min(1.0f, timer / fadeTime)));
        co_await engine::NextFrame();
        timer += engine::Time::DeltaTime();
    }
    // A null clip, as StopMusic passes, leaves the source with nothing to play.
    if (auto* s = music.Get()) {
        s->SetClip(clip);
        s->Play();
    }
    timer = 0.0f;
    while (timer < fadeTime) {
        // Read anew each frame: a volume change during the fade shows at once.
        if (auto* s = music.Get()) s->SetVolume(std::min(1.0f, timer / fadeTime) * musicVolume * EffectiveMaster() * MusicDuck());
        co_await engine::NextFrame();
        timer += engine::Time::DeltaTime();
    }
}

void AudioManager::ApplyMusicVolume() {
    // Example: master 1, music 0.8 and ducked gives 1 x 0.8 x 0.125 = 0.1; muted gives 0 whatever
    // the volumes are.
    if (auto* s = musicSource.Get()) s->SetVolume(EffectiveMaster() * musicVolume * MusicDuck());
}

// Unlike the music and effect volumes, this one is not written to the settings.
void AudioManager::SetMasterVolume(float volume) {
    masterVolume = std::clamp(volume, 0.0f, 1.0f);
    ApplyMusicVolume();
}

void AudioManager::SetMusicVolume(float volume) {
    musicVolume = std::clamp(volume, 0.0f, 1.0f);
    // Stores the clamped value, so a request for 1.5 is saved as 1.
    engine::Settings::SetFloat(MUSIC_VOLUME_KEY, musicVolume);
    ApplyMusicVolume();
}

void AudioManager::SetSFXVolume(float volume) {
    sfxVolume = std::clamp(volume, 0.0f, 1.0f);
    engine::Settings::SetFloat(SFX_VOLUME_KEY, sfxVolume);
    ApplyMusicVolume();
}
