/*
 * Loads small window groups from JSON and checks how UIMgr registers, shows and hides them. A
 * group registers its windows while it is being loaded, after which windows and groups are looked
 * up by their class; a class that was not loaded gives null. Windows with an Animator close over
 * time and the others at once, so some tests step frames between a call and its check. The
 * registry is static and outlives a test's world, so it is cleared before and after every test.
 */
#include "engine/content/ObjectLoader.h"
#include "engine/content/Resources.h"
#include "engine/ui/Canvas.h"
#include "support/TestWorld.h"
#include "ui/InGameGroup.h"
#include "ui/MenuGroup.h"
#include "ui/UIMgr.h"
#include "ui/windows/ControllerWnd.h"
#include "ui/windows/CurrencyWnd.h"
#include "ui/windows/FailWnd.h"
#include "ui/windows/InGameWnd.h"
#include "ui/windows/PauseWnd.h"

#include <gtest/gtest.h>

namespace {
// A group with three windows: InGameWnd is in its open list and CurrencyWnd in its close list;
// CurrencyWnd animates (its hide waits for the hide state's end), the others show and hide at once.
const char* kGroup = R"({"name":"InGameGroup","components":[{"type":"Canvas"},{"type":"InGameGroup",
  "OpenWindowArr":[{"ref":"ingame"}],"CloseWindowArr":[{"ref":"anim"}]}],
  "children":[
    {"name":"InGameWnd","id":"ingame","components":[{"type":"InGameWnd"}]},
    {"name":"FailWnd","components":[{"type":"FailWnd"}]},
    {"name":"CurrencyWnd","id":"anim","components":[{"type":"CurrencyWnd"},{"type":"Animator","states":[
      {"name":"OnShow","length":0.5,"next":"Opened"},{"name":"Opened","behaviours":["OnUIOpen"]},
      {"name":"OnHide","length":0.5,"next":"Closed"},{"name":"Closed","behaviours":["OnUIClose"]}]}]}]})";
} // namespace

// TearDown runs before the members are destroyed, so UIMgr::Clear still has the world t to work
// with.
class UIMgrTest : public ::testing::Test {
protected:
    test::TestWorld t;
    void SetUp() override { UIMgr::Clear(); }
    void TearDown() override { UIMgr::Clear(); }
    // The order matters: Build creates the objects, Resolve then turns each "ref" into a link to
    // the object with that "id", and Attach puts the result in the world. A group shows its open
    // list at start-up, so the links must be in place by then.
    engine::GameObject* Load(const char* json) {
        engine::ObjectLoader loader("test");
        engine::GameObject* go = loader.Build(engine::Json::parse(json), nullptr);
        loader.Resolve();
        t.world->Attach(go, nullptr);
        return go;
    }
};

// FailWnd is in neither list and is still hidden, so start-up hides whatever the open list does
// not name. The sorting order of 200 comes from the group's own default, since kGroup gives no
// priority.
TEST_F(UIMgrTest, GroupStartUpRegistersHidesAndShowsItsOpenList) {
    engine::GameObject* g = Load(kGroup);
    EXPECT_EQ(g->GetComponent<engine::Canvas>()->SortingOrder(), 200);
    EXPECT_TRUE(g->GetComponent<engine::Canvas>()->OverrideSorting());
    ASSERT_TRUE(UIMgr::GetWindow<InGameWnd>());
    EXPECT_TRUE(UIMgr::GetWindow<InGameWnd>()->Visible());
    EXPECT_FALSE(UIMgr::GetWindow<FailWnd>()->Visible());
    EXPECT_FALSE(UIMgr::GetWindow<FailWnd>()->GetGameObject()->ActiveSelf());
    EXPECT_EQ(UIMgr::GetWindow<FailWnd>()->CurrentGroup(), UIMgr::GetGroup<InGameGroup>());
    EXPECT_TRUE(UIMgr::GetOpenedGroups().empty()) << "start-up shows the group without listing it";
    EXPECT_EQ(g->SceneHandle(), engine::World::kPersistentScene);
}

// Each animated state lasts half a second. 40 frames pass the end of the show state, 10 are still
// inside the hide state, and 30 more reach Closed, where the window is at last deactivated.
TEST_F(UIMgrTest, AnimatedWindowStaysUpUntilItsHideStateEnds) {
    Load(kGroup);
    CurrencyWnd* wnd = UIMgr::GetWindow<CurrencyWnd>();
    // Drops the lines logged during loading, so the count below covers this opening alone.
    t.log.Clear();
    UIMgr::OpenWnd<CurrencyWnd>();
    EXPECT_TRUE(wnd->Visible());
    EXPECT_EQ(wnd->Anim()->CurrentState(), "OnShow");
    t.Frames(40);
    EXPECT_EQ(t.log.Count("CurrencyWnd打开界面动画结束"), 1);
    UIMgr::CloseWnd<CurrencyWnd>();
    t.Frames(10);
    EXPECT_TRUE(wnd->GetGameObject()->ActiveSelf()) << "still closing";
    t.Frames(30);
    EXPECT_FALSE(wnd->Visible());
    EXPECT_FALSE(wnd->GetGameObject()->ActiveSelf());
    // Opening an open window asks for its show state again.
    UIMgr::OpenWnd<CurrencyWnd>();
    t.Frames(40);
    // Puts the animator in the Opened state for certain, so that finding OnShow afterwards can
    // only come from the second OpenWnd.
    wnd->Anim()->Play("Opened");
    UIMgr::OpenWnd<CurrencyWnd>();
    EXPECT_EQ(wnd->Anim()->CurrentState(), "OnShow");
}

// No frame is run between the calls and the checks, so showing and hiding must be complete when
// each call returns.
TEST_F(UIMgrTest, WindowWithoutAnimatorShowsAndHidesAtOnce) {
    Load(kGroup);
    UIMgr::OpenWnd<FailWnd>();
    EXPECT_TRUE(UIMgr::GetWindow<FailWnd>()->GetGameObject()->ActiveSelf());
    UIMgr::CloseWnd<FailWnd>();
    EXPECT_FALSE(UIMgr::GetWindow<FailWnd>()->GetGameObject()->ActiveSelf());
}

// FailWnd is opened by hand and is not in the open list. Closing the group hides it too, and
// opening the group again does not bring it back.
TEST_F(UIMgrTest, CloseGroupHidesEveryWindowAtOnceAndOpenGroupShowsTheOpenList) {
    Load(kGroup);
    UIMgr::OpenWnd<FailWnd>();
    UIMgr::OpenGroup<InGameGroup>();
    // The repeated call must not list the group twice, or one CloseGroup would leave an entry
    // behind.
    UIMgr::OpenGroup<InGameGroup>();
    EXPECT_EQ(UIMgr::GetOpenedGroups().size(), 1u);
    UIMgr::CloseGroup<InGameGroup>();
    EXPECT_TRUE(UIMgr::GetOpenedGroups().empty());
    EXPECT_FALSE(UIMgr::GetWindow<FailWnd>()->Visible());
    EXPECT_FALSE(UIMgr::GetWindow<InGameWnd>()->Visible());
    UIMgr::OpenGroup<InGameGroup>();
    EXPECT_TRUE(UIMgr::GetWindow<InGameWnd>()->Visible());
    EXPECT_FALSE(UIMgr::GetWindow<FailWnd>()->Visible()) << "not the windows that were open before";
}

// This group names PauseWnd in its close list but has no open list, and opening it leaves the
// window up. The sorting order follows the priority: 3 gives 300.
TEST_F(UIMgrTest, EmptyOpenListLeavesTheCloseListAlone) {
    Load(
        R"({"name":"MenuGroup","components":[{"type":"Canvas"},{"type":"MenuGroup","priority":3,"CloseWindowArr":[{"ref":"p"}]}],
      "children":[{"name":"PauseWnd","id":"p","components":[{"type":"PauseWnd"}]}]})");
    UIMgr::OpenWnd<PauseWnd>();
    UIMgr::OpenGroup<MenuGroup>();
    EXPECT_TRUE(UIMgr::GetWindow<PauseWnd>()->Visible());
    EXPECT_EQ(UIMgr::GetGroup<MenuGroup>()->GetComponent<engine::Canvas>()->SortingOrder(), 300);
}

// A lookup that fails warns and returns null. A second group of the same class is dropped whole,
// and the windows registered by the first must survive that.
TEST_F(UIMgrTest, UnknownClassesWarnAndSecondCopiesAreDropped) {
    EXPECT_EQ(UIMgr::OpenWnd<ControllerWnd>(), nullptr);
    EXPECT_TRUE(t.log.Contains("<color=yellow>GameLog:</color> 未找到UI窗口：ControllerWnd"));
    EXPECT_EQ(UIMgr::CloseGroup<MenuGroup>(), nullptr);
    EXPECT_TRUE(t.log.Contains("未找到UI组：MenuGroup"));
    EXPECT_EQ(UIMgr::GetWindow<ControllerWnd>(), nullptr);
    Load(kGroup);
    engine::GameObject* copy = Load(kGroup);
    // The copy is destroyed later than Load returns, so a Ref taken now can show it: it becomes
    // empty once the frame has removed the object, when the raw pointer may no longer be used.
    engine::Ref<engine::GameObject> ref(copy);
    t.Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(t.log.Count("UI组已经注册：InGameGroup"), 1);
    EXPECT_EQ(t.world->FindAllComponents<InGameGroup>().size(), 1u);
    ASSERT_TRUE(UIMgr::GetWindow<FailWnd>()) << "the first group's windows stay registered";
}

// The second call must return the same canvas, not load another. After Clear a frame is run before
// the Ref is checked, as with the dropped group copy.
TEST_F(UIMgrTest, RootCanvasIsLoadedOnceAndClearDestroysIt) {
    engine::Transform* root = UIMgr::RootCanvas();
    ASSERT_TRUE(root);
    EXPECT_EQ(UIMgr::RootCanvas(), root);
    engine::Ref<engine::Transform> ref(root);
    UIMgr::Clear();
    t.Frames(1);
    EXPECT_FALSE(ref);
}
