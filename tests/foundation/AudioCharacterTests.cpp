// Character sounds: the random loop of CharacterAudio heard through the real OpenAL Soft
// mixer (positional, linear fall-off between min and max distance), and the footstep.
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "foundation/audio/AudioManager.h"
#include "foundation/audio/CharacterAudio.h"
#include "foundation/audio/CharacterMoveAudio.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// Has to match the step of t.Frames, because the tests use it to turn seconds into frame counts.
constexpr float kDt = 1.0f / 60.0f;

// A steady mono tone as a clip (positional sounds must be mono).
std::shared_ptr<engine::AudioClip> Tone(float seconds) {
    std::vector<float> samples(size_t(seconds * 44100));
    // A sine with peak 0.25 has an RMS of about 0.18, well above the 0.05 that the reference level
    // must exceed.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.25f * float(std::sin(2.0 * std::numbers::pi * 440.0 * double(i) / 44100.0));
    return engine::AudioClip::FromSamples("tone", std::move(samples), 1, 44100);
}

// Sets up a world with one listener and keeps the audio device at hand, so tests can pull mixed
// samples and measure how loud the result is.
class CharacterAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The pauses of the loop are random; a fixed seed makes them the same on each run.
        engine::Random::Seed(11);
        device = t.world->GetSystem<engine::AudioSystem>()->Device();
        // A fatal failure here skips the test body, which would otherwise render through a null
        // device.
        ASSERT_NE(device, nullptr);
        t.world->CreateGameObject("Listener")->AddComponent<engine::AudioListener>();
    }

    // A character `z` units in front of the listener that will play `clip`.
    CharacterAudio* Character(float z, std::shared_ptr<engine::AudioClip> clip, bool playOnStart = true) {
        engine::GameObject* go = t.world->CreateGameObject("Chaser");
        go->GetTransform()->SetPosition({0, 0, z});
        auto* c = go->AddComponent<CharacterAudio>();
        // A null clip leaves the list empty, which is how the silent character below is made.
        if (clip) c->audioClips.push_back(std::move(clip));
        // Must be set before the first frame, when Start acts on it.
        c->playOnStart = playOnStart;
        return c;
    }

    // Level of the next 50 ms of mixer output.
    float Rms() {
        std::vector<float> out;
        // Each call takes the next stretch from the mixer, so two calls in a row measure different
        // moments of the sound.
        device->Render(int(0.05f * float(device->SampleRate())), out);
        double sum = 0.0;
        for (float s : out) sum += double(s) * s;
        // An empty buffer counts as silence instead of dividing by zero.
        return out.empty() ? 0.0f : float(std::sqrt(sum / double(out.size())));
    }

    test::TestWorld t;
    engine::AudioDevice* device = nullptr;
};

TEST_F(CharacterAudioTest, AddsAPositionalSourceThatIsFullAtMinDistanceAndSilentAtMax) {
    // Reference: the same tone on a plain source.
    auto* plain = t.world->CreateGameObject("Plain")->AddComponent<engine::AudioSource>();
    plain->SetClip(Tone(5.0f));
    plain->Play();
    Rms(); // gain ramps settle
    const float full = Rms();
    plain->Stop();
    // full is the divisor of the ratios below, so a silent reference has to stop the test here.
    ASSERT_GT(full, 0.05f);

    struct Case {
        float distance;
        float expected;
        const char* why;
    };
    // The expected level is (20 - distance) / (20 - 1), held between 0 and 1: at 10.5 that is 9.5
    // / 19 = 0.5.
    const Case cases[] = {
        {0.5f, 1.0f, "inside minDistance it is full"}, {1.0f, 1.0f, "at minDistance it is full"},
        {10.5f, 0.5f, "half way it is half"},          {20.0f, 0.0f, "at maxDistance it is silent"},
        {40.0f, 0.0f, "beyond it stays silent"},
    };
    for (const Case& c : cases) {
        CharacterAudio* character = Character(c.distance, Tone(5.0f));
        t.Frames(1); // Start: source added, loop plays the clip once
        engine::AudioSource* source = character->Source();
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->GetGameObject(), character->GetGameObject());
        EXPECT_FLOAT_EQ(source->SpatialBlend(), 1.0f);
        EXPECT_FLOAT_EQ(source->MinDistance(), 1.0f);
        EXPECT_FLOAT_EQ(source->MaxDistance(), 20.0f);
        EXPECT_EQ(source->OneShotsPlaying(), 1);
        // Thrown away like the first reading of the reference, so that the gain has settled before
        // the one that counts.
        Rms();
        EXPECT_NEAR(Rms() / full, c.expected, 0.03f) << c.why;
        // A tone left playing would add to the next case's level. The frame after Destroy lets the
        // removal take effect.
        character->StopPlaying();
        t.world->Destroy(character->GetGameObject());
        t.Frames(1);
    }
}

TEST_F(CharacterAudioTest, LoopPausesBetweenMinAndMaxIntervalAndAnEmptyListStillWaits) {
    CharacterAudio* character = Character(2.0f, Tone(0.1f));
    std::vector<float> starts;
    bool wasPlaying = false;
    for (int frame = 0; frame < int(60.0f / kDt); ++frame) {
        t.Frames(1);
        const bool playing = character->Source() && character->Source()->OneShotsPlaying() > 0;
        // Counts only the change from silent to playing, because a clip of 0.1 s is heard for
        // about six frames.
        if (playing && !wasPlaying) starts.push_back(float(frame) * kDt);
        wasPlaying = playing;
    }
    ASSERT_GE(starts.size(), 6u) << "a minute holds at least six passes of 5-10 s";
    for (size_t i = 1; i < starts.size(); ++i) {
        // Two frames of slack, since a start is noticed only at a frame boundary.
        EXPECT_GE(starts[i] - starts[i - 1], 5.0f - 2 * kDt);
        EXPECT_LE(starts[i] - starts[i - 1], 10.0f + 2 * kDt);
    }

    // No clips: the loop keeps running and plays nothing.
    CharacterAudio* silent = Character(2.0f, nullptr);
    t.Frames(int(30.0f / kDt));
    // The loop must survive an empty list, not end on its first pass.
    EXPECT_EQ(silent->RunningLoops(), 1);
    EXPECT_EQ(silent->Source()->OneShotsPlaying(), 0);
    EXPECT_FALSE(silent->Source()->IsPlaying());
}

TEST_F(CharacterAudioTest, StartPlayingAddsLoopsAndStopPlayingEndsThemAll) {
    CharacterAudio* character = Character(2.0f, Tone(3.0f), false);
    t.Frames(1);
    // Start has run by now, so zero loops means that playOnStart was respected.
    EXPECT_EQ(character->RunningLoops(), 0);
    character->StartPlaying();
    character->StartPlaying();
    EXPECT_EQ(character->RunningLoops(), 2);
    // No frame has run since the calls, so each loop plays its first clip within StartPlaying
    // itself.
    EXPECT_EQ(character->Source()->OneShotsPlaying(), 2) << "both loops played at once, overlapping";
    character->StopPlaying();
    EXPECT_EQ(character->RunningLoops(), 0);
    EXPECT_EQ(character->Source()->OneShotsPlaying(), 0) << "silenced";
    // Longer than the longest pause of 10 s, so a surviving loop would have had its turn.
    t.Frames(int(12.0f / kDt));
    EXPECT_EQ(character->Source()->OneShotsPlaying(), 0) << "no loop is left to play again";
}

TEST_F(CharacterAudioTest, FootstepPlaysOnItsSourceAndTheMoveEffectThroughTheManager) {
    engine::GameObject* walker = t.world->CreateGameObject("Walker");
    auto* source = walker->AddComponent<engine::AudioSource>();
    auto* steps = walker->AddComponent<CharacterMoveAudio>();
    t.Frames(1);
    EXPECT_EQ(steps->Source(), source) << "found on its own object";

    steps->MoveAudio(); // no footstep clip: nothing at all
    EXPECT_EQ(source->OneShotsPlaying(), 0);

    steps->footstepSound = Tone(0.5f);
    steps->MoveAudio(); // no manager: the step sounds, the effect is skipped with a warning
    EXPECT_EQ(source->OneShotsPlaying(), 1);
    EXPECT_TRUE(t.log.Contains("no AudioManager"));

    auto* manager = t.world->CreateGameObject("AudioManager")->AddComponent<AudioManager>();
    steps->MoveAudio();
    // The first step lasts 0.5 s and no frame has run since, so it still counts beside the new
    // one.
    EXPECT_EQ(source->OneShotsPlaying(), 2);
    // One of the manager's ten sources is in use.
    EXPECT_EQ(manager->PoolCount(), 9) << "\"移动\" plays on a pooled source";
}

} // namespace
