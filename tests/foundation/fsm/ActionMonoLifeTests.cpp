/*
 * Checks that a relay component turns its life-cycle hooks into events, for handlers added in code
 * and for calls bound in scene data. Both kinds write to one static trace, so a single list shows
 * which hooks ran and in what order. The trace outlives each test and is emptied in SetUp.
 */
#include "foundation/fsm/ActionMonoLife.h"

#include "engine/content/Resources.h"
#include "engine/core/Reflect.h"
#include "support/TestWorld.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lifetest {

std::vector<std::string>& Trace() {
    static std::vector<std::string> trace;
    return trace;
}

// The target of calls bound in a scene file.
class LifeTestReceiver : public engine::Component {
    ENGINE_TYPE(LifeTestReceiver, ::engine::Component)
public:
    void Note(std::string what) { Trace().push_back("bound " + what); }
};

} // namespace lifetest

// The name registered here is the one the "operation" entries of the template refer to.
ENGINE_REFLECT(lifetest::LifeTestReceiver) { Method("Note", &lifetest::LifeTestReceiver::Note); }

namespace lifetest {
namespace {

using ::testing::ElementsAre;

class ActionMonoLifeTest : public ::testing::Test {
protected:
    void SetUp() override { Trace().clear(); }
    test::TestWorld world{false};
};

TEST_F(ActionMonoLifeTest, RelaysEachLifeCycleHookToItsEvent) {
    engine::GameObject* go = world.world->CreateGameObject("Door");
    go->SetActive(false); // so handlers can join before the creation hook
    auto* life = go->AddComponent<ActionMonoLife>();
    life->AwakeAction += [] { Trace().push_back("awake"); };
    life->OnEnableAction += [] { Trace().push_back("enable"); };
    life->StartAction += [] { Trace().push_back("start"); };
    life->OnDisableAction += [] { Trace().push_back("disable"); };
    life->OnDestroyAction += [] { Trace().push_back("destroy"); };

    go->SetActive(true);
    // The start hook waits for a frame, while awake and enable already run when the object becomes
    // active.
    world.Frames(1);
    go->SetActive(false);
    go->SetActive(true);
    world.world->Destroy(go);
    world.Frames(1);
    // The second activation adds just "enable", since awake and start run once per component.
    // Destroying an active object disables it first, hence the final "disable", "destroy" pair.
    EXPECT_THAT(Trace(), ElementsAre("awake", "enable", "start", "disable", "enable", "disable", "destroy"));
}

TEST_F(ActionMonoLifeTest, CallsBoundInTheSceneFileRunBeforeCodeHandlers) {
    // Only two of the five events are bound; the others must stay quiet.
    engine::Prefab prefab;
    prefab.path = "Test/Door";
    prefab.file = "test template Door";
    // The target is found by the id "door", which here is the parent of the relay. The argument is
    // itself JSON text, so its inner quotes are needed for a string and do not show up in the
    // trace.
    prefab.objects = engine::Json::parse(R"([{
        "name": "Door", "id": "door",
        "components": [{"type": "LifeTestReceiver"}],
        "children": [{"name": "Relay", "components": [{"type": "ActionMonoLife",
            "AwakeAction": {"calls": [{"target": {"ref": "door"}, "operation": "Note", "argument": "\"awake\""}]},
            "StartAction": {"calls": [{"target": {"ref": "door"}, "operation": "Note", "argument": "\"start\""}]}
        }]}]
    }])");
    engine::GameObject* door = engine::Instantiate(prefab);
    ASSERT_NE(door, nullptr);
    auto* life = door->GetTransform()->Find("Relay")->GetGameObject()->GetComponent<ActionMonoLife>();
    ASSERT_NE(life, nullptr);
    // Added after Instantiate, when awake has already run but start has not. This is why the code
    // handler can still join StartAction, and the trace shows it after the bound call.
    life->StartAction += [] { Trace().push_back("code start"); };
    world.Frames(1);
    EXPECT_THAT(Trace(), ElementsAre("bound awake", "bound start", "code start"));
    // No line may be logged for the three unbound events. The message after << is evaluated only
    // when the check fails, so front() is not called on an empty list.
    EXPECT_EQ(world.log.Lines().size(), 0u) << world.log.Lines().front().text;
}

} // namespace
} // namespace lifetest
