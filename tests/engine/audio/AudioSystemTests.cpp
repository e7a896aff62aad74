// The audio system's registries hold handles: a source or listener freed without leaving
// them (whatever the path) reads empty and is dropped, never followed.
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

TEST(AudioSystemTest, FreedSourcesAndListenersAreDroppedNotFollowed) {
    test::TestWorld t{true};
    engine::World& world = *t.world;
    auto* audio = world.GetSystem<engine::AudioSystem>();
    ASSERT_NE(audio, nullptr);

    engine::GameObject* ears = world.CreateGameObject("ears");
    ears->AddComponent<engine::AudioListener>();
    engine::GameObject* camera = world.CreateGameObject("camera");
    camera->SetTag("MainCamera");

    // Registered by hand on inactive objects, so no disable hook ever takes them out again.
    engine::GameObject* shelf = world.CreateGameObject("shelf");
    shelf->SetActive(false);
    auto* source = shelf->AddComponent<engine::AudioSource>();
    auto* stray = shelf->AddComponent<engine::AudioListener>();
    audio->Add(source);
    audio->AddListener(stray);
    EXPECT_EQ(audio->Ears(), ears) << "the earliest live listener is heard";

    world.DestroyNow(shelf);
    world.DestroyNow(ears);
    t.Frames(2);
    EXPECT_EQ(audio->Ears(), camera) << "with every listener gone the camera is heard";
}
