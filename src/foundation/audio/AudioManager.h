#pragma once
// AudioManager: plays sound effects by name from "Audio/" on pooled sources, and music with
// cross-fades. Placed on a scene object in the content; the first one created becomes
// Instance() and survives scene changes, later ones destroy their object. It also keeps the
// game's sound: the night music of the menu and of the levels follows the active scene, every
// button click ticks, and the music and effect volumes and the mute switch are stored
// settings ("audio.musicVolume", "audio.sfxVolume", "audio.muted"). While a full-screen ad
// (or the substitute host's stand-in for one) covers the game, the music is ducked to
// MUSIC_DUCK of its volume. Main thread only.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"

#include <deque>
#include <map>
#include <memory>
#include <string>

class AudioManager : public engine::Component {
    ENGINE_TYPE(AudioManager, ::engine::Component)
public:
    // Resource folder of every clip: clip N is "Audio/" + N.
    static constexpr const char* AUDIO_RESOURCES_PATH = "Audio/";
    // Music of the menu scene and of every level scene, and the click of a button.
    static constexpr const char* MENU_MUSIC = "音乐_菜单";
    static constexpr const char* LEVEL_MUSIC = "音乐_关卡";
    static constexpr const char* CLICK_SOUND = "点击";
    // Stored settings of the volumes (0-1) and of the mute switch (0/1).
    static constexpr const char* MUSIC_VOLUME_KEY = "audio.musicVolume";
    static constexpr const char* SFX_VOLUME_KEY = "audio.sfxVolume";
    static constexpr const char* MUTED_KEY = "audio.muted";
    // The music's share of its volume under a full-screen ad (about -18 dB).
    static constexpr float MUSIC_DUCK = 0.125f;

    // The one audio manager, or nullptr when none is alive.
    static AudioManager* Instance();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // Plays the named effect once after `delay` game seconds, for `duration` seconds (0 or
    // less: the clip's length), fading to silence over `duration` when fadeOut.
    void PlaySFX(const std::string& clipName, float volume = 1.0f, float delay = 0.0f, float duration = 0.0f,
                 bool fadeOut = false);
    // Cross-fades the music to the named clip over fadeInTime seconds out and as many in.
    void PlayMusic(const std::string& clipName, float fadeInTime = 1.0f);
    // Cross-fades the music to silence (no clip).
    void StopMusic(float fadeOutTime = 1.0f);
    // Volumes 0-1 (clamped); each applies masterVolume x musicVolume to the music at once.
    // The music and effect volumes are stored settings as well.
    void SetMasterVolume(float volume);
    void SetMusicVolume(float volume);
    void SetSFXVolume(float volume);
    // Silences (or brings back) music and effects, stored; the volumes are kept.
    void SetMuted(bool muted);
    bool Muted() const { return m_muted; }
    // Whether the music is ducked under a full-screen ad now.
    bool MusicDucked() const { return m_ducked; }
    // What an effect at `volume` plays at now: master x effects x volume, 0 when muted.
    float EffectVolume(float volume = 1.0f) const;
    // The music that goes with a build index ("" for none: the start scene).
    static std::string MusicForScene(int buildIndex);
    // The named clip, loaded from "Audio/" on first use and kept; nullptr (with a warning,
    // every time) when there is none.
    std::shared_ptr<engine::AudioClip> GetAudioClip(const std::string& clipName);

    float MasterVolume() const { return masterVolume; }
    float MusicVolume() const { return musicVolume; }
    float SFXVolume() const { return sfxVolume; }
    engine::AudioSource* MusicSource() const { return musicSource.Get(); }
    engine::Transform* SfxParent() const { return sfxParent.Get(); }
    // Idle pooled effect sources.
    int PoolCount() const { return int(audioSourcePool.size()); }
    // Every pooled effect source made so far (idle or playing).
    int PooledSourceCount() const;

private:
    engine::Routine PlaySFXRoutine(std::shared_ptr<engine::AudioClip> clip, float volume, float delay, float duration,
                                   bool fadeOut);
    engine::Routine CrossFade(std::shared_ptr<engine::AudioClip> clip, float fadeTime);
    engine::AudioSource* CreatePooledSource();
    void ReturnToPool(engine::AudioSource* source);
    void ApplyMusicVolume();
    void OnAnyClick(engine::Button& button);
    float EffectiveMaster() const { return m_muted ? 0.0f : masterVolume; }
    float MusicDuck() const { return m_ducked ? MUSIC_DUCK : 1.0f; }

    float masterVolume = 1.0f;
    float musicVolume = 1.0f;
    float sfxVolume = 1.0f;
    engine::Ref<engine::AudioSource> musicSource;
    engine::Ref<engine::Transform> sfxParent;
    int initialPoolSize = 10;
    std::deque<engine::Ref<engine::AudioSource>> audioSourcePool;
    std::map<std::string, std::shared_ptr<engine::AudioClip>> audioClips;
    bool m_muted = false;
    bool m_ducked = false;
    int m_musicScene = -1;
    bool m_listening = false;
};
