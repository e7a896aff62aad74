// The audio manager on the real OpenAL Soft mixer (a loopback device that advances with the
// frames): pooled effects by name, missing clips, volume rules and music cross-fades.
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/anim/Animator.h"
#include "engine/content/SceneManager.h"
#include "engine/host/Host.h"
#include "engine/storage/Settings.h"
#include "engine/ui/Button.h"
#include "foundation/audio/AudioManager.h"
#include "foundation/audio/FootstepAudio.h"
#include "support/TestWorld.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Turns seconds into a frame count for t.Frames; the int() around such a division drops the
// fraction, so waits leave a few frames to spare.
constexpr float kDt = 1.0f / 60.0f;

// Gives each test a fresh world with one manager in it. The go and manager pointers are never
// deleted here, and they stop being usable once a test destroys the object.
class AudioManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A clean store: the volumes and the mute switch are stored settings.
        for (const char* key : {AudioManager::MUSIC_VOLUME_KEY, AudioManager::SFX_VOLUME_KEY, AudioManager::MUTED_KEY})
            engine::Settings::DeleteKey(key);
        // Has to follow the deletion of the keys: a new manager reads its stored volumes as it is
        // added, so values left by an earlier test would otherwise reach this one.
        go = t.world->CreateGameObject("AudioManager");
        manager = go->AddComponent<AudioManager>();
        // Holds without a frame having run, so Instance() is usable right after AddComponent. A
        // failed ASSERT in SetUp also keeps the test body from running with a null pointer.
        ASSERT_EQ(AudioManager::Instance(), manager);
        ASSERT_NE(t.world->GetSystem<engine::AudioSystem>()->Device(), nullptr);
    }

    // The clip names of the pooled sources playing now.
    std::vector<std::string> PlayingClips() const {
        // Searches only below SfxParent, so a source on some other object, such as a walker's, is
        // not listed. Two sources playing one clip give two entries.
        std::vector<std::string> names;
        for (auto* s : manager->SfxParent()->GetGameObject()->FindComponentsBelow<engine::AudioSource>())
            if (s->IsPlaying() && s->Clip()) names.push_back(s->Clip()->Name());
        return names;
    }

    // Pooled sources (children of SFXParent) playing now.
    int Playing() const {
        int n = 0;
        // IsPlaying() adds 0 or 1, so this counts sources rather than distinct clips.
        for (auto* s : manager->SfxParent()->GetGameObject()->FindComponentsBelow<engine::AudioSource>())
            n += s->IsPlaying();
        return n;
    }

    test::TestWorld t;
    engine::GameObject* go = nullptr;
    AudioManager* manager = nullptr;
};

TEST_F(AudioManagerTest, SetsUpTenPooledSourcesAMusicSourceAndOneInstance) {
    // PoolCount is the number of idle sources and PooledSourceCount the number that exist, idle or
    // playing. They are equal only while no effect is playing.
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
    // Adding the component is enough to trigger the removal; the lookup below comes one frame
    // later, when the object must be gone.
    other->AddComponent<AudioManager>();
    t.Frames(1);
    EXPECT_EQ(AudioManager::Instance(), manager);
    EXPECT_EQ(t.world->Find("AudioManager2"), nullptr);
}

TEST_F(AudioManagerTest, ElevenEffectsInOneFrameGrowThePoolToEleven) {
    // No frame runs between the calls, so no source can finish and be reused: ten requests empty
    // the pool and the eleventh has to create a source.
    for (int i = 0; i < 11; ++i) manager->PlaySFX("移动");
    EXPECT_EQ(manager->PoolCount(), 0);
    EXPECT_EQ(manager->PooledSourceCount(), 11);
    EXPECT_EQ(Playing(), 11) << "each effect has its own source";

    // "移动" is 0.18 s long: every source comes back once it has played.
    t.Frames(int(0.3f / kDt));
    EXPECT_EQ(Playing(), 0);
    // The extra source joins the pool when it is done; the pool does not shrink back to ten.
    EXPECT_EQ(manager->PoolCount(), 11);
    EXPECT_EQ(manager->PooledSourceCount(), 11);
    for (auto* s : manager->SfxParent()->GetGameObject()->FindComponentsBelow<engine::AudioSource>())
        EXPECT_EQ(s->Clip(), nullptr) << "a returned source keeps no clip";

    // Reused, not grown.
    manager->PlaySFX("尖叫");
    EXPECT_EQ(manager->PooledSourceCount(), 11);
    // One of the eleven is playing, which leaves ten idle.
    EXPECT_EQ(manager->PoolCount(), 10);
}

TEST_F(AudioManagerTest, MissingClipWarnsOnEveryRequestAndPlaysNothing) {
    manager->PlaySFX("不存在的声音");
    manager->PlaySFX("不存在的声音");
    EXPECT_EQ(t.log.Count("无法加载音频文件: Audio/不存在的声音"), 2);
    EXPECT_EQ(manager->GetAudioClip("不存在的声音"), nullptr);
    // The GetAudioClip call just above is the third request. A miss is not remembered, so it logs
    // again, whichever of the two methods asked.
    EXPECT_EQ(t.log.Count("无法加载音频文件: Audio/不存在的声音"), 3);
    // The failed requests took no source out of the pool.
    EXPECT_EQ(manager->PoolCount(), 10);
    EXPECT_EQ(Playing(), 0);

    // Found clips are kept by name: the same object every time.
    auto scream = manager->GetAudioClip("尖叫");
    ASSERT_NE(scream, nullptr);
    EXPECT_EQ(manager->GetAudioClip("尖叫"), scream);
    // The delay and fade test depends on this length: its wait of 1.2 s must outlast the clip, and
    // its fade of 0.5 s must end well before it.
    EXPECT_NEAR(scream->Length(), 1.1f, 0.01f);
}

TEST_F(AudioManagerTest, VolumesClampAndApplyToMusicAtOnceButNotToPlayingEffects) {
    // Volumes are held to 0..1, so 2.0 becomes 1.0 here and -1.0 becomes 0.0 below.
    manager->SetSFXVolume(2.0f);
    EXPECT_FLOAT_EQ(manager->SFXVolume(), 1.0f);
    manager->SetMusicVolume(-1.0f);
    EXPECT_FLOAT_EQ(manager->MusicVolume(), 0.0f);
    EXPECT_FLOAT_EQ(manager->MusicSource()->Volume(), 0.0f) << "music is silenced at once";
    manager->SetMusicVolume(0.8f);
    manager->SetMasterVolume(0.5f);
    // Music volume times master volume, 0.8 x 0.5 = 0.4, with no frame needed for either setter to
    // take effect.
    EXPECT_FLOAT_EQ(manager->MusicSource()->Volume(), 0.4f);

    manager->PlaySFX("尖叫", 0.5f);
    engine::AudioSource* playing = nullptr;
    for (auto* s : manager->SfxParent()->GetGameObject()->FindComponentsBelow<engine::AudioSource>())
        if (s->IsPlaying()) playing = s;
    ASSERT_NE(playing, nullptr);
    EXPECT_FLOAT_EQ(playing->Volume(), 0.5f * 1.0f * 0.5f) << "master x sfx x volume";
    // An effect's volume is worked out once, when it starts. Applying the new setting to it would
    // give 0.5 x 0.1 x 0.5 = 0.025 instead of 0.25.
    manager->SetSFXVolume(0.1f);
    EXPECT_FLOAT_EQ(playing->Volume(), 0.25f) << "a playing effect keeps its volume";
}

TEST_F(AudioManagerTest, MusicWithFadeTimeZeroSwitchesAtOnceAndKeepsTheVolume) {
    manager->SetMusicVolume(0.3f);
    // The checks below run before any frame, so with a fade time of zero the clip, the playback
    // and the volume must all be set inside the call.
    manager->PlayMusic("尖叫", 0.0f);
    engine::AudioSource* music = manager->MusicSource();
    ASSERT_NE(music->Clip(), nullptr);
    EXPECT_EQ(music->Clip()->Name(), "Audio/尖叫");
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_FLOAT_EQ(music->Volume(), 0.3f);
    // A few frames would reveal a fade still running in the background and moving the volume.
    t.Frames(3);
    EXPECT_FLOAT_EQ(music->Volume(), 0.3f);

    manager->StopMusic(0.0f);
    // Stopping also lets go of the clip, so a null Clip() is how the tests tell that no music is
    // set.
    EXPECT_EQ(music->Clip(), nullptr);
    EXPECT_FALSE(music->IsPlaying());

    // A clip that cannot be loaded changes nothing.
    manager->PlayMusic("尖叫", 0.0f);
    // The clip has to be found before the current music is touched; otherwise a wrong name would
    // silence what is playing.
    manager->PlayMusic("没有这首歌", 0.0f);
    EXPECT_EQ(music->Clip()->Name(), "Audio/尖叫");
}

TEST_F(AudioManagerTest, CrossFadeFadesOutSwitchesThenFadesInToMusicTimesMaster) {
    manager->SetMusicVolume(0.8f);
    engine::AudioSource* music = manager->MusicSource();
    // The fade time applies to each half: 60 frames out, then 60 frames in. The fade-out runs its
    // full length even though there is no clip to fade, so the new clip appears only after about a
    // second.
    manager->PlayMusic("移动", 1.0f); // from silence of no clip at volume 0.8
    t.Frames(30);                     // half of the fade-out
    EXPECT_NEAR(music->Volume(), 0.8f * 0.5f, 0.03f);
    EXPECT_EQ(music->Clip(), nullptr);
    // Brings the total to 61 frames, just past the switch, where the volume has barely left zero.
    t.Frames(31);
    ASSERT_NE(music->Clip(), nullptr);
    EXPECT_EQ(music->Clip()->Name(), "Audio/移动");
    EXPECT_LT(music->Volume(), 0.05f) << "the fade-in starts from silence";
    t.Frames(30);
    EXPECT_NEAR(music->Volume(), 0.5f * 0.8f, 0.03f);
    manager->SetMasterVolume(0.5f); // read anew each frame of the fade
    t.Frames(15);
    // 45 of the 60 fade-in frames are done, so the volume is 0.75 x 0.8 x 0.5 = 0.3. A target
    // fixed at the start of the fade would give 0.6.
    EXPECT_NEAR(music->Volume(), 0.75f * 0.8f * 0.5f, 0.03f);
}

TEST_F(AudioManagerTest, DelayedAndFadingEffectsTakeTheirSourceLateAndFadeOverTheDuration) {
    // The arguments after the name are volume, delay, duration and whether to fade. With a
    // duration of 0 the effect plays to the end of its clip.
    manager->PlaySFX("尖叫", 1.0f, 0.5f, 0.0f, false);
    t.Frames(20);
    EXPECT_EQ(manager->PoolCount(), 10) << "nothing taken during the delay";
    // 35 frames in all is about 0.58 s, past the delay of 0.5 s; the 20 frames before were only
    // 0.33 s.
    t.Frames(15);
    EXPECT_EQ(manager->PoolCount(), 9);
    EXPECT_EQ(Playing(), 1);
    t.Frames(int(1.2f / kDt));
    EXPECT_EQ(manager->PoolCount(), 10);

    // With a duration of 0.5 s and fading on, the source is given back after half a second
    // although the clip lasts 1.1 s.
    manager->PlaySFX("尖叫", 1.0f, 0.0f, 0.5f, true);
    engine::AudioSource* fading = nullptr;
    for (auto* s : manager->SfxParent()->GetGameObject()->FindComponentsBelow<engine::AudioSource>())
        if (s->IsPlaying()) fading = s;
    ASSERT_NE(fading, nullptr);
    t.Frames(14); // 15 frames of the fade have added their time (the first one while starting)
    // 15 frames are 0.25 s, half of the duration, so half of the volume is left.
    EXPECT_NEAR(fading->Volume(), 0.5f, 0.04f);
    t.Frames(16);
    EXPECT_EQ(manager->PoolCount(), 10) << "returned when the timer reaches the duration, before the clip ends";
    EXPECT_FALSE(fading->IsPlaying());
}

} // namespace

namespace {

TEST_F(AudioManagerTest, StoredVolumesAndMuteComeBackWithTheNextManager) {
    manager->SetMusicVolume(0.4f);
    manager->SetSFXVolume(0.6f);
    manager->SetMuted(true);
    // Muting works like a factor of zero on the output. The stored music volume stays 0.4, which
    // is what lets it return after unmuting.
    EXPECT_FLOAT_EQ(manager->MusicSource()->Volume(), 0.0f) << "muted music is silent at once";
    manager->PlaySFX("尖叫");
    t.Frames(1);
    for (auto* s : manager->SfxParent()->GetGameObject()->FindComponentsBelow<engine::AudioSource>())
        if (s->IsPlaying()) {
            EXPECT_FLOAT_EQ(s->Volume(), 0.0f);
        }
    EXPECT_FLOAT_EQ(manager->EffectVolume(), 0.0f);

    // The next run: a new manager reads what the player chose.
    t.world->Destroy(go);
    // The old manager must be gone before the next one is added, since a second manager removes
    // itself while an instance exists. From here on the fixture's go and manager must not be used.
    t.Frames(1);
    ASSERT_EQ(AudioManager::Instance(), nullptr);
    auto* next = t.world->CreateGameObject("AudioManager")->AddComponent<AudioManager>();
    EXPECT_FLOAT_EQ(next->MusicVolume(), 0.4f);
    EXPECT_FLOAT_EQ(next->SFXVolume(), 0.6f);
    EXPECT_TRUE(next->Muted());
    next->SetMuted(false);
    EXPECT_FLOAT_EQ(next->MusicSource()->Volume(), 0.4f);
    // The effect's own volume times the stored one: 0.5 x 0.6 = 0.3.
    EXPECT_FLOAT_EQ(next->EffectVolume(0.5f), 0.3f);
    // The default of -1 tells a stored 0 from a missing key, so this proves that unmuting was
    // written to the store.
    EXPECT_EQ(engine::Settings::GetInt(AudioManager::MUTED_KEY, -1), 0);
}

TEST_F(AudioManagerTest, EveryButtonClickTicksAndTheMusicFollowsTheScene) {
    engine::GameObject* b = t.world->CreateGameObject("Button");
    auto* button = b->AddComponent<engine::Button>();
    ASSERT_TRUE(button->Click());
    // The button is given no reference to the manager and no sound of its own; the click alone
    // starts the effect, before any frame runs.
    EXPECT_THAT(PlayingClips(), ::testing::ElementsAre("Audio/点击"));
    button->SetInteractable(false);
    button->Click();
    // No frame has run since the first click, so its tick is still playing and counts as the one.
    // A second sound would make it two.
    EXPECT_EQ(PlayingClips().size(), 1u) << "a refused click is silent";

    ASSERT_TRUE(engine::SceneManager::LoadScene(1).Ok());
    // The clip changes only after the old music has faded out, hence the wait. The manager pointer
    // is used across the scene load, so its object has to survive the load.
    ASSERT_TRUE(t.RunUntil([&] { return manager->MusicSource()->Clip() != nullptr; }, 3.0f));
    EXPECT_EQ(manager->MusicSource()->Clip()->Name(), "Audio/音乐_菜单");
    EXPECT_TRUE(manager->MusicSource()->IsPlaying());
    EXPECT_TRUE(manager->MusicSource()->Loop());
}

// Needs no world or manager: the choice of music depends on the scene index alone. Scenes 0 and 1
// share one track, and the levels from 2 up share the other.
TEST(AudioManagerMusic, TheStartScreenPlaysTheMenusLoopAndTheLevelsTheirOwn) {
    EXPECT_EQ(AudioManager::MusicForScene(0), AudioManager::MENU_MUSIC) << "the start screen has music";
    EXPECT_EQ(AudioManager::MusicForScene(1), AudioManager::MENU_MUSIC);
    EXPECT_EQ(AudioManager::MusicForScene(2), AudioManager::LEVEL_MUSIC);
    EXPECT_EQ(AudioManager::MusicForScene(9), AudioManager::LEVEL_MUSIC);
}

// A host whose full-screen ad comes and goes when the test says.
class CoveringHost : public engine::Host {
public:
    // Flipped by the test between frames; the manager picks the change up on the next frame.
    bool covers = false;
    std::string_view Kind() const override { return "test"; }
    void SendRequest(int, std::optional<std::string_view>) override {}
    std::string GetInfo() override { return ""; }
    bool CoversGame() const override { return covers; }
};

TEST_F(AudioManagerTest, MusicDucksUnderAFullScreenAdAndComesBackAfterIt) {
    // The current host is shared state outside the fixture, so the earlier one is kept and put
    // back at the end for the tests that follow.
    const auto before = engine::Host::Current();
    auto host = std::make_shared<CoveringHost>();
    engine::Host::SetCurrent(host);
    ASSERT_TRUE(engine::SceneManager::LoadScene(1).Ok());
    ASSERT_TRUE(t.RunUntil([&] { return manager->MusicSource()->Clip() != nullptr; }, 3.0f));
    // 150 frames are 2.5 s. A fade still running would go on moving the volume and upset the exact
    // comparisons below.
    t.Frames(150); // the fade-in is over
    manager->SetMusicVolume(0.8f);
    EXPECT_FLOAT_EQ(manager->MusicSource()->Volume(), 0.8f);

    host->covers = true;
    t.Frames(1);
    EXPECT_TRUE(manager->MusicDucked());
    // Ducking is a separate factor on top of the music volume and does not overwrite it.
    EXPECT_FLOAT_EQ(manager->MusicSource()->Volume(), 0.8f * AudioManager::MUSIC_DUCK);
    manager->SetMusicVolume(0.4f);
    EXPECT_FLOAT_EQ(manager->MusicSource()->Volume(), 0.4f * AudioManager::MUSIC_DUCK) << "still ducked";
    EXPECT_TRUE(manager->MusicSource()->IsPlaying()) << "ducked, not stopped";

    host->covers = false;
    t.Frames(1);
    EXPECT_FALSE(manager->MusicDucked());
    // The result is 0.4, not the 0.8 from before the ad: a volume chosen while ducked is kept, and
    // only the duck factor goes away.
    EXPECT_FLOAT_EQ(manager->MusicSource()->Volume(), 0.4f);
    engine::Host::SetCurrent(before);
}

// The state behaviours content puts on animator states, and the effect each one plays.
struct SoundStateCase {
    const char* behaviour;
    const char* clip;
};

// Reuses the fixture's world and manager, and runs the one test body below once per behaviour and
// clip pair.
class SoundStates : public AudioManagerTest, public ::testing::WithParamInterface<SoundStateCase> {};

TEST_P(SoundStates, PlayTheirEffectWhenTheStateIsEntered) {
    auto* animator = t.world->CreateGameObject("Totem")->AddComponent<engine::Animator>();
    engine::AnimState on;
    on.name = "SwitchOn";
    // Behaviours are attached by name, as a string, so a renamed behaviour shows up here as a
    // missing sound rather than as a build error.
    on.behaviours = {GetParam().behaviour};
    animator->AddState(on);
    // Adding a state must not play its effect; this frame shows the silence before Play enters the
    // state.
    t.Frames(1);
    EXPECT_TRUE(PlayingClips().empty());
    animator->Play("SwitchOn");
    t.Frames(1);
    EXPECT_THAT(PlayingClips(), ::testing::ElementsAre(std::string("Audio/") + GetParam().clip));
}

// The last argument names each test after its behaviour. GoogleTest needs these names to be unique
// and made of letters and digits, so a second case for one behaviour would clash.
INSTANTIATE_TEST_SUITE_P(Content, SoundStates,
                         ::testing::Values(SoundStateCase{"TotemChimeSound", "图腾"},
                                           SoundStateCase{"LeverClickSound", "点击"},
                                           SoundStateCase{"WinFanfareSound", "胜利"},
                                           SoundStateCase{"CaughtStingSound", "被抓"}),
                         [](const auto& info) { return std::string(info.param.behaviour); });

TEST_F(AudioManagerTest, FootstepsSoundOncePerStrideFromTheWalkerAndNotWhenItIsPlaced) {
    engine::GameObject* walker = t.world->CreateGameObject("Chaser");
    auto* source = walker->AddComponent<engine::AudioSource>();
    // Keeps the source from starting by itself, so what is heard from it comes from the steps.
    source->SetPlayOnAwake(false);
    auto* steps = walker->AddComponent<FootstepAudio>();
    steps->clip = manager->GetAudioClip("脚步");
    steps->stride = 1.0f;
    steps->volume = 0.5f;
    t.Frames(1);
    for (int i = 0; i < 10; ++i) { // 3.5 units over the ground, and up and down does not count
        // Ten moves of 0.35 make 3.5 units along x, which is three whole strides of 1.0 with half
        // a stride left over. Height flips between 0 and 1; counting it would make nearly every
        // move longer than a stride and give far more steps.
        walker->GetTransform()->SetPosition({0.35f * float(i + 1), float(i % 2), 0.0f});
        t.Frames(1);
    }
    EXPECT_EQ(steps->Steps(), 3);
    // At least one rather than three, because earlier steps may have finished sounding by now.
    EXPECT_GE(source->OneShotsPlaying(), 1) << "heard from the walker's own source";
    EXPECT_EQ(PlayingClips().size(), 0u) << "not through the manager's flat sources";

    // A jump of 36.5 units within one frame is taken as a placement; treated as walking it would
    // add dozens of steps. The five frames after it leave time for any late step to show.
    walker->GetTransform()->SetPosition({40.0f, 0.0f, 0.0f}); // placed elsewhere
    t.Frames(5);
    EXPECT_EQ(steps->Steps(), 3);
}

} // namespace
