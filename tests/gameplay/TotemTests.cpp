/*
 * Builds rows of totems under a manager and checks the order in which they may be activated, then
 * uses the finished row to arm a death zone. Toggling a totem reports to the manager, which
 * accepts only the index after the current one, hides that totem, shows the next and moves the
 * lightning marker. A totem finds its manager on its first active frame, so a newly shown one
 * needs a frame before it is toggled. With all seven lit, a chaser entering the zone is stopped
 * and struck seven times, two seconds apart, before the win window opens.
 */
#include "GameplayWorld.h"

#include "engine/core/Time.h"
#include "engine/render/PointLight.h"
#include "gameplay/DeathZone.h"
#include "gameplay/Totem.h"
#include "gameplay/TotemManager.h"
#include "gameplay/TotemText.h"
#include "engine/ui/Text.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

using namespace gameplay_test;

// Holds the totems in creation order, which need not be the order of their indices, and the
// manager over them. The world owns both.
class TotemTest : public GameplayTest {
protected:
    std::vector<Totem*> totems;
    TotemManager* manager = nullptr;

    // Totems with the given indices at x = 5 * position, then a manager over them (with an
    // explicit sequence when `explicitSequence`).
    void Build(const std::vector<int>& indices, bool explicitSequence = true, bool initializeOnAwake = true) {
        for (size_t i = 0; i < indices.size(); ++i) {
            // Objects are created unattached so that their fields are set before Attach wakes
            // them.
            engine::GameObject* go = world.CreateUnattached("Totem" + std::to_string(i), nullptr);
            go->GetTransform()->SetPosition({5.0f * static_cast<float>(i), 0, 10});
            go->AddComponent<engine::BoxCollider>()->SetCenter({0, 1, 0});
            auto* t = go->AddComponent<Totem>();
            t->totemIndex = indices[i];
            world.Attach(go, nullptr);
            totems.push_back(t);
        }
        // The manager comes after the totems because attaching it can register them at once; the
        // totems must already be in the scene when it looks for them.
        engine::GameObject* go = world.CreateUnattached("Totems", nullptr);
        manager = go->AddComponent<TotemManager>();
        manager->lightningTemplate = "Gameplay/LightningMarker";
        manager->initializeOnAwake = initializeOnAwake;
        if (explicitSequence)
            for (Totem* t : totems) manager->totemSequence.emplace_back(t);
        world.Attach(go, nullptr);
        // Lets the visible totems find the manager. Those hidden by registration get their first
        // frame only once they are shown.
        Frames(1);
    }
    // Valid only after registration: a manager that is still waiting has no lightning object, and
    // this would dereference null.
    glm::vec3 Marker() const { return manager->Lightning()->GetTransform()->Position(); }
    // Takes the position in the list, not the totem index. After Build({2, 0, 1}), Shown(1) asks
    // about the totem with index 0.
    bool Shown(int i) const { return totems[static_cast<size_t>(i)]->GetGameObject()->ActiveSelf(); }
};

// The current index starts at -1 and the label shows it plus one, so it runs from "0 / 7" to "7 /
// 7" when index 6 is lit.
TEST_F(TotemTest, InOrderActivationWalksTheMarkerAndTheLabelToSevenOfSeven) {
    Build({0, 1, 2, 3, 4, 5, 6});
    engine::GameObject* label = world.CreateGameObject("Progress");
    label->AddComponent<engine::Text>();
    label->AddComponent<TotemText>();
    Frames(1);
    EXPECT_EQ(label->GetComponent<engine::Text>()->GetText(), "0 / 7");
    EXPECT_EQ(LogCount("图腾系统初始化完成，共 7 个图腾"), 1);
    EXPECT_EQ(LogCount("注册图腾 3 到位置 (15.00, 0.00, 10.00)"), 1);
    EXPECT_TRUE(Shown(0));
    EXPECT_FALSE(Shown(1));
    EXPECT_EQ(Marker(), totems[0]->GetTotemPosition());
    EXPECT_GT((manager->Lightning()->GetTransform()->Rotation() * glm::vec3(0, 0, 1)).y, 0.9999f)
        << "the marker's forward axis points straight up";

    for (int i = 0; i < 7; ++i) {
        totems[static_cast<size_t>(i)]->Toggle();
        EXPECT_EQ(manager->CurrentActiveIndex(), i);
        EXPECT_FALSE(Shown(i));
        if (i < 6) {
            EXPECT_TRUE(Shown(i + 1));
            EXPECT_EQ(Marker(), totems[static_cast<size_t>(i + 1)]->GetTotemPosition()) << "moved in the same frame";
        }
        // Gives the totem just shown its first frame, so that its Toggle in the next round can
        // reach the manager.
        Frames(1);
    }
    EXPECT_EQ(Marker(), totems[6]->GetTotemPosition()) << "the last activation leaves the marker over totem 6";
    EXPECT_EQ(label->GetComponent<engine::Text>()->GetText(), "7 / 7");
}

// With the current index at -1 only totem 0 is acceptable, so totem 2 is refused. The refusal
// spends that totem but does not block the sequence: totem 0 is still accepted afterwards.
TEST_F(TotemTest, OutOfOrderAndRepeatedActivationsChangeNothing) {
    Build({0, 1, 2, 3, 4, 5, 6});
    totems[2]->GetGameObject()->SetActive(true);
    Frames(1); // its first frame finds the manager
    totems[2]->Toggle();
    EXPECT_EQ(LogCount("图腾激活顺序错误! 当前索引: -1, 尝试激活: 2"), 1);
    EXPECT_EQ(manager->CurrentActiveIndex(), -1);
    EXPECT_TRUE(totems[2]->HasActivated()) << "the reporting totem stays spent";
    EXPECT_EQ(Marker(), totems[0]->GetTotemPosition());
    totems[2]->Toggle();
    EXPECT_EQ(LogCount("图腾索引 2 被激活!"), 1) << "a spent totem never reports again";

    totems[0]->Toggle();
    // Activation hid this totem. Showing it again proves that the second toggle is ignored because
    // the totem is spent, not because it is hidden.
    totems[0]->GetGameObject()->SetActive(true);
    Frames(1);
    totems[0]->Toggle();
    EXPECT_EQ(LogCount("图腾索引 0 被激活!"), 1);
    EXPECT_EQ(manager->CurrentActiveIndex(), 0);
}

// The first totem with an index keeps it. Of the list positions 0 to 3, position 2 repeats index
// 1, so three totems register and position 2 stays as it was.
TEST_F(TotemTest, DuplicateIndexIsReportedAndLeftVisible) {
    Build({0, 1, 1, 2});
    EXPECT_EQ(LogCount("发现重复的图腾索引: 1"), 1);
    EXPECT_EQ(LogCount("图腾系统初始化完成，共 3 个图腾"), 1);
    EXPECT_TRUE(Shown(2)) << "the duplicate is not registered and not hidden";
    EXPECT_EQ(manager->RegisteredTotem(1), totems[1]);
}

// Built by hand because Build cannot put a null in the sequence. The reported 1 is the position of
// the gap in the sequence, not a totem index.
TEST_F(TotemTest, EmptySequenceEntryIsReportedAndTheRestRegisters) {
    for (int i = 0; i < 2; ++i) {
        engine::GameObject* go = world.CreateUnattached("T" + std::to_string(i), nullptr);
        auto* t = go->AddComponent<Totem>();
        t->totemIndex = i;
        world.Attach(go, nullptr);
        totems.push_back(t);
    }
    engine::GameObject* go = world.CreateUnattached("Totems", nullptr);
    manager = go->AddComponent<TotemManager>();
    manager->totemSequence = {totems[0], nullptr, totems[1]};
    world.Attach(go, nullptr);
    // No frame has run yet: attaching the manager is enough to register the sequence and log the
    // gap.
    EXPECT_EQ(LogCount("图腾序列中索引 1 的图腾为空!"), 1);
    EXPECT_EQ(LogCount("图腾系统初始化完成，共 2 个图腾"), 1);
    Frames(2); // the level runs on
}

// The totem with index 0 is second in the list, at x 5, so sorting by creation order would show
// the wrong one and misplace the marker.
TEST_F(TotemTest, WithoutASequenceTheSceneTotemsAreTakenByIndex) {
    Build({2, 0, 1}, false);
    EXPECT_EQ(manager->SequenceLength(), 3);
    EXPECT_TRUE(Shown(1)) << "index 0 is shown first wherever it sits in the scene";
    EXPECT_EQ(Marker(), totems[1]->GetTotemPosition());
}

// The report that triggers registration must not be lost: the same toggle registers both totems
// and is then accepted as index 0.
TEST_F(TotemTest, ManagerThatWaitsRegistersOnTheFirstReport) {
    Build({0, 1}, true, false);
    EXPECT_EQ(LogCount("图腾系统初始化完成"), 0);
    EXPECT_EQ(manager->Lightning(), nullptr);
    totems[0]->Toggle();
    EXPECT_EQ(LogCount("图腾系统初始化完成，共 2 个图腾"), 1);
    EXPECT_EQ(manager->CurrentActiveIndex(), 0);
}

TEST_F(TotemTest, ActivationBurstOutlivesTheHiddenTotemThenEndsItself) {
    Build({0, 1});
    totems[0]->activateBurst = "Gameplay/TotemBurst";
    // Searches the roots because the burst must not be a child of the totem, which would hide it
    // too. Objects already being destroyed can still be listed, so they are skipped.
    auto burst = [&]() -> engine::GameObject* {
        for (engine::GameObject* r : world.Roots())
            if (r->Name() == "TotemBurst" && !r->IsDestroying()) return r;
        return nullptr;
    };
    totems[0]->Toggle();
    Frames(2);
    EXPECT_FALSE(Shown(0)) << "the manager hides an activated totem at once";
    engine::GameObject* b = burst();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetTransform()->Position(), totems[0]->GetTotemPosition());
    int particles = 0;
    for (auto* effect : b->FindComponentsBelow<engine::ParticleEffect>()) particles += effect->ParticleCount();
    EXPECT_GT(particles, 0) << "the burst is seen although its totem is hidden";
    auto* flash = b->FindComponentBelow<engine::PointLight>();
    ASSERT_NE(flash, nullptr);
    // Brightness is the length of the colour vector, taken two frames after the toggle and
    // compared with its value half a second later.
    const float early = glm::length(flash->EffectiveColor());
    Seconds(0.5f);
    EXPECT_GT(early, glm::length(flash->EffectiveColor())) << "the light flashes and fades";
    Seconds(0.8f);
    // The burst is looked up again instead of reading b, whose object may be gone by now. About
    // 1.3 seconds have passed since the toggle.
    EXPECT_EQ(burst(), nullptr) << "gone after about a second";
    totems[0]->Toggle();
    Frames(1);
    EXPECT_EQ(burst(), nullptr) << "a second activation bursts no more";
}

// Uses the base fixture so that no manager exists. The missing reference is logged on the first
// frame, and again, with another message, when the totem tries to report.
TEST_F(GameplayTest, TotemWithoutAManagerIsReported) {
    engine::GameObject* go = world.CreateUnattached("Lonely", nullptr);
    auto* t = go->AddComponent<Totem>();
    world.Attach(go, nullptr);
    Frames(1);
    EXPECT_EQ(LogCount("图腾 Lonely 没有设置TotemManager引用!"), 1);
    t->Toggle();
    EXPECT_EQ(LogCount("图腾 Lonely 无法通知TotemManager，因为引用为空!"), 1);
}

// The death zone with seven registered totems and a chaser parked away from it.
class DeathZoneTest : public TotemTest {
protected:
    DeathZone* zone = nullptr;
    EnemyController* chaser = nullptr;
    void SetUp() override {
        TotemTest::SetUp();
        Build({0, 1, 2, 3, 4, 5, 6});
        engine::GameObject* go = world.CreateUnattached("DeathZone", nullptr);
        go->GetTransform()->SetPosition({0, 1, -10});
        zone = go->AddComponent<DeathZone>();
        zone->lightningEffect = "Gameplay/LightningStrike";
        world.Attach(go, nullptr);
        // The size is set after Attach because the zone adds its own trigger box when it is
        // attached; before that there is no collider to fetch.
        go->GetComponent<engine::BoxCollider>()->SetSize({4, 2, 4});
        chaser = Chaser("Chaser", {10, 0, -10}); // no "Player": it stays put
        Frames(2);
    }
    // Continues from the manager's current index, so calls can be chained: ActivateUpTo(5)
    // followed by ActivateUpTo(6) toggles only the seventh totem the second time.
    void ActivateUpTo(int last) {
        // A totem shown by the previous activation finds its manager on its first frame.
        for (int i = manager->CurrentActiveIndex() + 1; i <= last; ++i) {
            totems[static_cast<size_t>(i)]->Toggle();
            Frames(1);
        }
    }
    // Moves the chaser straight into the zone. The two frames let the trigger notice it, and an
    // armed zone has made its first strike by the time this returns.
    void Enter() {
        chaser->GetTransform()->SetPosition({0, 0, -10});
        Frames(2);
    }
    void Leave() {
        chaser->GetTransform()->SetPosition({10, 0, -10});
        Frames(2);
    }
    // Counts live strike effects among the roots, leaving out those already marked for
    // destruction.
    size_t Bolts() const {
        size_t n = 0;
        for (engine::GameObject* r : world.Roots()) n += r->Name() == "LightningStrike" && !r->IsDestroying();
        return n;
    }
    // Every object in the world, children included.
    size_t Objects() const {
        // Unlike Bolts, this also counts objects being destroyed, so a leftover of any name or
        // depth raises the total.
        size_t n = 0;
        std::function<void(const engine::GameObject*)> count = [&](const engine::GameObject* g) {
            ++n;
            for (const engine::GameObject* c : g->Children()) count(c);
        };
        for (const engine::GameObject* r : world.Roots()) count(r);
        return n;
    }
};

TEST_F(DeathZoneTest, ArmedZoneStrikesSevenTimesThenOpensTheWinWindowAt14Seconds) {
    ASSERT_TRUE(zone->GetComponent<engine::BoxCollider>()->IsTrigger()) << "a trigger box is added when there is none";
    ActivateUpTo(6);
    Enter();
    const double entered = engine::Time::GameTime();
    EXPECT_FALSE(chaser->IsChasing());
    EXPECT_EQ(zone->Strikes(), 1);
    EXPECT_EQ(Bolts(), 1u);
    ASSERT_TRUE(RunUntil([&] { return UIMgr::GetWindow<WinWnd>()->Visible(); }, 20));
    EXPECT_NEAR(engine::Time::GameTime() - entered, 14.0, 0.1);
    EXPECT_EQ(zone->Strikes(), 7);
    EXPECT_EQ(Bolts(), 1u) << "only the last strike's thunder is still rolling";
}

TEST_F(DeathZoneTest, StrikeObjectsAreGoneOnceTheirEffectEndsAcrossTwoWins) {
    ActivateUpTo(6);
    // The managers the win window brings up on its first opening stay for the whole game.
    UIMgr::OpenWnd<WinWnd>();
    Frames(1);
    // Taken after the window's first opening, so the objects that stay for the whole game are part
    // of the baseline and are not mistaken for leftovers.
    const size_t before = Objects();
    for (int win = 1; win <= 2; ++win) {
        // The window is still open from the baseline step or the previous win. Left open, it would
        // end the wait below at once, before the strikes had run.
        UIMgr::CloseWnd<WinWnd>();
        Enter();
        size_t most = 0;
        ASSERT_TRUE(RunUntil(
            [&] {
                most = std::max(most, Bolts());
                return UIMgr::GetWindow<WinWnd>()->Visible();
            },
            20));
        // The strike count is a running total that a new entry does not reset: 7 after the first
        // win, 14 after the second.
        EXPECT_EQ(zone->Strikes(), 7 * win);
        EXPECT_EQ(most, 2u) << "a strike outlives the two-second interval by its thunder, not more";
        Seconds(zone->strikeLifetime);
        EXPECT_EQ(Bolts(), 0u) << "win " << win;
        EXPECT_EQ(Objects(), before) << "win " << win << " left objects behind";
        // The zone reacts to an entry, so the chaser has to go out before the next Enter can start
        // another series.
        Leave();
    }
}

TEST_F(DeathZoneTest, StrikesStillRollingGoWithTheLevel) {
    ActivateUpTo(6);
    Enter();
    Seconds(2.5f);
    // At 2.5 seconds the strikes made at 0 and 2 are both still present, so the unload has
    // something to remove.
    ASSERT_EQ(Bolts(), 2u);
    world.UnloadScene(world.ActiveSceneHandle()); // the level ends (a restart, the menu)
    Frames(2);
    EXPECT_EQ(Bolts(), 0u);
}

// Six lit totems leave the zone unarmed. Arming it does not look back at who is inside; the chaser
// has to leave and enter again to be struck.
TEST_F(DeathZoneTest, EntryBeforeArmingIsIgnoredUntilTheChaserComesBack) {
    ActivateUpTo(5);
    Enter();
    EXPECT_TRUE(chaser->IsChasing());
    EXPECT_EQ(zone->Strikes(), 0);
    ActivateUpTo(6);
    Frames(30);
    EXPECT_EQ(zone->Strikes(), 0) << "already inside when the seventh totem lit: not struck";
    Leave();
    Enter();
    EXPECT_EQ(zone->Strikes(), 1);
    EXPECT_FALSE(chaser->IsChasing());
}

// The two waits bracket the 14-second mark, at 13.8 and 14.2 seconds, to show that the win timing
// does not depend on the effect.
TEST_F(DeathZoneTest, WithoutAnEffectTheWinWindowStillOpens) {
    zone->lightningEffect.clear();
    ActivateUpTo(6);
    Enter();
    Seconds(13.8f);
    EXPECT_FALSE(UIMgr::GetWindow<WinWnd>()->Visible());
    Seconds(0.4f);
    EXPECT_TRUE(UIMgr::GetWindow<WinWnd>()->Visible());
    EXPECT_EQ(Bolts(), 0u);
}

} // namespace
