// The audio manager on the real OpenAL Soft mixer (a loopback device that advances with the
// frames): pooled effects by name, missing clips, volume rules and music cross-fades.
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "foundation/audio/AudioManager.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

namespace {

constexpr float kDt = 1.0f / 60.0f;

class AudioManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        go = t.world->CreateGameObject("AudioManager");
        manager = go->AddComponent<AudioManager>();
        ASSERT_EQ(AudioManager::Instance(), manager);
        ASSERT_NE(t.world->GetSystem<engine::AudioSystem>()->Device(), nullptr);
    }

    // Pooled sources (children of SFXParent) playing now.
    int Playing() const
    {
        int n = 0;
        for (auto* s : manager->SfxParent()->GetGameObject()->GetComponentsInChildren<engine::AudioSource>())
            n += s->IsPlaying();
        return n;
    }

    test::TestWorld t;
    engine::GameObject* go = nullptr;
    AudioManager* manager = nullptr;
};

TEST_F(AudioManagerTest, SetsUpTenPooledSourcesAMusicSourceAndOneInstance)
{
    EXPECT_EQ(manager->PoolCount(), 10);
    EXPECT_EQ(manager->PooledSourceCount(), 10);
    EXPECT_EQ(manager->SfxParent()->GetGameObject()->Name(), "SFXParent");
    EXPECT_EQ(manager->SfxParent()->GetChild(0)->GetGameObject()->Name(), "PooledAudioSource");
    ASSERT_NE(manager->MusicSource(), nullptr);
    EXPECT_EQ(manager->MusicSource()->GetGameObject()->Name(), "MusicSource");
    EXPECT_TRUE(manager->MusicSource()->Loop());
    EXPECT_FALSE(manager->MusicSource()->PlayOnAwake());

    // A second manager (the next scene's copy) removes its whole object.
    engine::GameObject* other = t.world->CreateGameObject("AudioManager2");
    other->AddComponent<AudioManager>();
    t.Frames(1);
    EXPECT_EQ(AudioManager::Instance(), manager);
    EXPECT_EQ(t.world->Find("AudioManager2"), nullptr);
}

TEST_F(AudioManagerTest, ElevenEffectsInOneFrameGrowThePoolToEleven)
{
    for (int i = 0; i < 11; ++i)
        manager->PlaySFX("移动");
    EXPECT_EQ(manager->PoolCount(), 0);
    EXPECT_EQ(manager->PooledSourceCount(), 11);
    EXPECT_EQ(Playing(), 11) << "each effect has its own source";

    // "移动" is 0.18 s long: every source comes back once it has played.
    t.Frames(int(0.3f / kDt));
    EXPECT_EQ(Playing(), 0);
    EXPECT_EQ(manager->PoolCount(), 11);
    EXPECT_EQ(manager->PooledSourceCount(), 11);
    for (auto* s : manager->SfxParent()->GetGameObject()->GetComponentsInChildren<engine::AudioSource>())
        EXPECT_EQ(s->Clip(), nullptr) << "a returned source keeps no clip";

    // Reused, not grown.
    manager->PlaySFX("尖叫");
    EXPECT_EQ(manager->PooledSourceCount(), 11);
    EXPECT_EQ(manager->PoolCount(), 10);
}

TEST_F(AudioManagerTest, MissingClipWarnsOnEveryRequestAndPlaysNothing)
{
    manager->PlaySFX("不存在的声音");
    manager->PlaySFX("不存在的声音");
    EXPECT_EQ(t.log.Count("无法加载音频文件: Audio/不存在的声音"), 2);
    EXPECT_EQ(manager->GetAudioClip("不存在的声音"), nullptr);
    EXPECT_EQ(t.log.Count("无法加载音频文件: Audio/不存在的声音"), 3);
    EXPECT_EQ(manager->PoolCount(), 10);
    EXPECT_EQ(Playing(), 0);

    // Found clips are kept by name: the same object every time.
    auto scream = manager->GetAudioClip("尖叫");
    ASSERT_NE(scream, nullptr);
    EXPECT_EQ(manager->GetAudioClip("尖叫"), scream);
    EXPECT_NEAR(scream->Length(), 0.9f, 0.01f);
}

TEST_F(AudioManagerTest, VolumesClampAndApplyToMusicAtOnceButNotToPlayingEffects)
{
    manager->SetSFXVolume(2.0f);
    EXPECT_FLOAT_EQ(manager->SFXVolume(), 1.0f);
    manager->SetMusicVolume(-1.0f);
    EXPECT_FLOAT_EQ(manager->MusicVolume(), 0.0f);
    EXPECT_FLOAT_EQ(manager->MusicSource()->Volume(), 0.0f) << "music is silenced at once";
    manager->SetMusicVolume(0.8f);
    manager->SetMasterVolume(0.5f);
    EXPECT_FLOAT_EQ(manager->MusicSource()->Volume(), 0.4f);

    manager->PlaySFX("尖叫", 0.5f);
    engine::AudioSource* playing = nullptr;
    for (auto* s : manager->SfxParent()->GetGameObject()->GetComponentsInChildren<engine::AudioSource>())
        if (s->IsPlaying()) playing = s;
    ASSERT_NE(playing, nullptr);
    EXPECT_FLOAT_EQ(playing->Volume(), 0.5f * 1.0f * 0.5f) << "master x sfx x volume";
    manager->SetSFXVolume(0.1f);
    EXPECT_FLOAT_EQ(playing->Volume(), 0.25f) << "a playing effect keeps its volume";
}

TEST_F(AudioManagerTest, MusicWithFadeTimeZeroSwitchesAtOnceAndKeepsTheVolume)
{
    manager->SetMusicVolume(0.3f);
    manager->PlayMusic("尖叫", 0.0f);
    engine::AudioSource* music = manager->MusicSource();
    ASSERT_NE(music->Clip(), nullptr);
    EXPECT_EQ(music->Clip()->Name(), "Audio/尖叫");
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_FLOAT_EQ(music->Volume(), 0.3f);
    t.Frames(3);
    EXPECT_FLOAT_EQ(music->Volume(), 0.3f);

    manager->StopMusic(0.0f);
    EXPECT_EQ(music->Clip(), nullptr);
    EXPECT_FALSE(music->IsPlaying());

    // A clip that cannot be loaded changes nothing.
    manager->PlayMusic("尖叫", 0.0f);
    manager->PlayMusic("没有这首歌", 0.0f);
    EXPECT_EQ(music->Clip()->Name(), "Audio/尖叫");
}

TEST_F(AudioManagerTest, CrossFadeFadesOutSwitchesThenFadesInToMusicTimesMaster)
{
    manager->SetMusicVolume(0.8f);
    engine::AudioSource* music = manager->MusicSource();
    manager->PlayMusic("移动", 1.0f); // from silence of no clip at volume 0.8
    t.Frames(30);                     // half of the fade-out
    EXPECT_NEAR(music->Volume(), 0.8f * 0.5f, 0.03f);
    EXPECT_EQ(music->Clip(), nullptr);
    t.Frames(31);
    ASSERT_NE(music->Clip(), nullptr);
    EXPECT_EQ(music->Clip()->Name(), "Audio/移动");
    EXPECT_LT(music->Volume(), 0.05f) << "the fade-in starts from silence";
    t.Frames(30);
    EXPECT_NEAR(music->Volume(), 0.5f * 0.8f, 0.03f);
    manager->SetMasterVolume(0.5f); // read anew each frame of the fade
    t.Frames(15);
    EXPECT_NEAR(music->Volume(), 0.75f * 0.8f * 0.5f, 0.03f);
}

TEST_F(AudioManagerTest, DelayedAndFadingEffectsTakeTheirSourceLateAndFadeOverTheDuration)
{
    manager->PlaySFX("尖叫", 1.0f, 0.5f, 0.0f, false);
    t.Frames(20);
    EXPECT_EQ(manager->PoolCount(), 10) << "nothing taken during the delay";
    t.Frames(15);
    EXPECT_EQ(manager->PoolCount(), 9);
    EXPECT_EQ(Playing(), 1);
    t.Frames(int(1.0f / kDt));
    EXPECT_EQ(manager->PoolCount(), 10);

    manager->PlaySFX("尖叫", 1.0f, 0.0f, 0.5f, true);
    engine::AudioSource* fading = nullptr;
    for (auto* s : manager->SfxParent()->GetGameObject()->GetComponentsInChildren<engine::AudioSource>())
        if (s->IsPlaying()) fading = s;
    ASSERT_NE(fading, nullptr);
    t.Frames(14); // 15 frames of the fade have added their time (the first one while starting)
    EXPECT_NEAR(fading->Volume(), 0.5f, 0.04f);
    t.Frames(16);
    EXPECT_EQ(manager->PoolCount(), 10) << "returned when the timer reaches the duration, before the clip ends";
    EXPECT_FALSE(fading->IsPlaying());
}

} // namespace
