/*
 * Drives dialogs and toasts frame by frame and checks what a player would see: text, place,
 * opacity and the moment each goes away. HUDMgr keeps its parent, queue and title map in static
 * state, so later calls in a test depend on which dialogs earlier ones left shown or closed. Two
 * clocks matter: a dialog's automatic close and a toast's whole life follow game time, which the
 * time scale can stop, while a dialog's fade counts frames. The missing-template tests point the
 * resource loader at a temporary folder and read the log to see how far loading got.
 */
#include "ui/hud/HUDMgr.h"
#include "ui/hud/HUDShowBtn.h"
#include "ui/hud/HUDWnd.h"
#include "ui/hud/Toast.h"
#include "ads/AdsTestWorld.h"

#include "engine/core/Time.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/RectTransform.h"

#include <filesystem>
#include <fstream>

namespace {

// Builds on the ads world because HUDShowBtn offers a video; the plain dialog tests use its world,
// log and frame stepping.
class HudTest : public adstest::AdsWorld {
protected:
    // Buttons are on by default, which also keeps a dialog up until something closes it; passing
    // false gives the kind that closes by itself.
    static HUDMessage Message(const char* title, const char* content, bool buttons = true) {
        HUDMessage m(title, content);
        m.BtnShow = buttons;
        return m;
    }
    static float Alpha(HUDWnd* wnd) { return wnd->ThisGroup()->alpha; }
    int Dialogs() { return static_cast<int>(world->FindAllComponents<HUDWnd>(true).size()); }
};

} // namespace

// Follows one dialog object through three titles' worth of calls. Pointer comparison is the point
// here: equal pointers mean reuse, and Dialogs() confirms that no extra object was made on the
// way.
TEST_F(HudTest, DialogsAreReusedThroughTheQueueThenTheTitleMap) {
    HUDWnd* first = HUDMgr::ShowHUD(Message("甲", "第一条"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->titleText->GetText(), "甲");
    EXPECT_EQ(first->contentText->GetText(), "第一条");
    // The parent is in the persistent scene rather than the active one, so the dialogs under it do
    // not belong to the level being played.
    ASSERT_NE(HUDMgr::hudParent.Get(), nullptr);
    EXPECT_EQ(first->GetTransform()->Parent(), HUDMgr::hudParent.Get());
    EXPECT_EQ(HUDMgr::hudParent->GetGameObject()->SceneHandle(), engine::World::kPersistentScene);

    // Same title while it is shown: the same dialog shows the new texts.
    EXPECT_EQ(HUDMgr::ShowHUD(Message("甲", "第二条")), first);
    EXPECT_EQ(first->contentText->GetText(), "第二条");
    EXPECT_EQ(Dialogs(), 1);

    // Another title while the first is shown: a second dialog, drawn on top.
    HUDWnd* second = HUDMgr::ShowHUD(Message("乙", "另一条"));
    EXPECT_NE(second, first);
    // Siblings are drawn in order, so the last child is the topmost. Showing an existing dialog
    // again has to move it to the end as well, which the next call checks with the first dialog.
    EXPECT_EQ(HUDMgr::hudParent->GetGameObject()->Children().back(), second->GetGameObject());
    EXPECT_EQ(HUDMgr::ShowHUD(Message("甲", "回到甲")), first);
    EXPECT_EQ(HUDMgr::hudParent->GetGameObject()->Children().back(), first->GetGameObject())
        << "shown last, drawn on top";

    // Once closed, the next dialog of any title comes from the queue (once).
    first->CloseWndImmediate();
    // The title is new, so the title map cannot supply this dialog; the closed one is taken and
    // given new texts. Its old title still leads to it afterwards, so one dialog can be reached
    // under two titles.
    HUDWnd* reused = HUDMgr::ShowHUD(Message("丙", "新标题"));
    EXPECT_EQ(reused, first);
    EXPECT_EQ(first->titleText->GetText(), "丙");
    EXPECT_EQ(HUDMgr::promptQueue.size(), 1u);
    // The first title still maps to it.
    EXPECT_EQ(HUDMgr::ShowHUD(Message("甲", "第三次")), first);
    EXPECT_EQ(Dialogs(), 2);
}

// Checks both clocks in one run: the wait before closing stands still at time scale 0, yet the
// fade that follows runs on at the same scale.
TEST_F(HudTest, ButtonlessDialogClosesAfterOneAndAHalfGameSecondsAndWaitsWhilePaused) {
    int hidden = 0;
    HUDMessage m = Message("提示", "自动关闭", false);
    m.HideAction = [&] { ++hidden; };
    HUDWnd* wnd = HUDMgr::ShowHUD(m);
    ASSERT_NE(wnd, nullptr);
    EXPECT_FALSE(wnd->closeBtn->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(wnd->confirmBtn->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(wnd->cancleBtn->GetGameObject()->ActiveSelf());

    engine::Time::SetTimeScale(0.0f);
    Frames(600, 0.1f); // a minute of real time, no game time
    EXPECT_TRUE(wnd->GetGameObject()->ActiveSelf());
    EXPECT_FLOAT_EQ(Alpha(wnd), 1.0f);
    engine::Time::SetTimeScale(1.0f);

    // 14 frames of 0.1 s make 1.4 s, just short of the 1.5 s limit; the next two bring it to 1.6
    // s, so the close must begin between the two checks.
    Frames(14, 0.1f);
    EXPECT_TRUE(wnd->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(wnd->isFading);
    Frames(2, 0.1f);
    EXPECT_TRUE(wnd->isFading) << "closing began at 1.5 s";

    // The fade counts frames at any time scale: 18 steps to 0.1, then hide and deactivate.
    engine::Time::SetTimeScale(0.0f);
    // Going from 1.0 to 0.1 in 18 steps means 0.05 a frame. The cap of 30 leaves some slack and
    // still ends the loop if the dialog never goes away.
    for (int i = 0; i < 30 && wnd->GetGameObject()->ActiveSelf(); ++i) Frames(1);
    EXPECT_FALSE(wnd->GetGameObject()->ActiveSelf());
    EXPECT_EQ(hidden, 1);
    EXPECT_LE(Alpha(wnd), 0.1f);
    EXPECT_GT(Alpha(wnd), 0.05f) << "the opacity is left where the fade stopped";
    engine::Time::SetTimeScale(1.0f);
    // The faded dialog is used again, so showing it must put the opacity back to 1; otherwise it
    // would come up nearly invisible.
    HUDMgr::ShowHUD(m);
    EXPECT_FLOAT_EQ(Alpha(wnd), 1.0f);
}

TEST_F(HudTest, FadeTakesEighteenFramesAndRunsTheHideActionOnce) {
    int hidden = 0;
    HUDMessage m = Message("提示", "淡出");
    m.HideAction = [&] { ++hidden; };
    HUDWnd* wnd = HUDMgr::ShowHUD(m);
    wnd->CloseWnd();
    int frames = 0;
    // The hide action marks the end of the fade. The limit of 100 turns a fade that never ends
    // into a failed count instead of a hang.
    while (hidden == 0 && frames < 100) {
        Frames(1);
        ++frames;
    }
    EXPECT_EQ(frames, 18);
    EXPECT_FALSE(wnd->GetGameObject()->ActiveSelf()) << "deactivated right after the hide action";
    // Further frames after the end would reveal a fade that kept running and called the action a
    // second time.
    Frames(5);
    EXPECT_EQ(hidden, 1);
}

TEST_F(HudTest, ConfirmAndCancelRunAfterTheCloseBegins) {
    bool confirmedWhileFading = false;
    int cancelled = 0;
    HUDMessage m = Message("问题", "确定吗");
    m.ConfirmText = "好";
    m.CancelText = "不";
    m.CloseBtnEnable = false;
    m.Scale = Scale::Small;
    m.confirmVideo = true;
    // Declared before the actions because the confirm action captures it by reference; it is
    // filled in by ShowHUD below, well before a click can run the action.
    HUDWnd* wnd = nullptr;
    m.ConfirmAction = [&] { confirmedWhileFading = wnd->isFading; };
    m.CancelAction = [&] { ++cancelled; };
    wnd = HUDMgr::ShowHUD(m);
    EXPECT_EQ(wnd->confirmText->GetText(), "好");
    EXPECT_EQ(wnd->cancelText->GetText(), "不");
    EXPECT_FALSE(wnd->closeBtn->IsInteractable());
    EXPECT_TRUE(wnd->videoImg->GetGameObject()->ActiveSelf());
    EXPECT_FLOAT_EQ(wnd->GetTransform()->LocalScale().x, 0.5f);
    // The action reads isFading during the click itself, so a true value proves that the close had
    // begun before the action was called.
    EXPECT_TRUE(wnd->confirmBtn->Click());
    EXPECT_TRUE(confirmedWhileFading);
    // 20 frames cover the 18 of the fade, so the dialog is fully closed before it is shown again
    // for the cancel button.
    Frames(20);
    EXPECT_FALSE(wnd->GetGameObject()->ActiveSelf());

    // The result is not needed: the title is the same, so the dialog behind wnd is shown again and
    // its cancel button can be clicked.
    HUDMgr::ShowHUD(m);
    wnd->cancleBtn->Click();
    EXPECT_EQ(cancelled, 1);
    EXPECT_TRUE(wnd->isFading);
}

// Covers the automatic close and CloseWnd, both of which must leave the dialog fully opaque.
// CloseWndImmediate is the exception: it hides the dialog even with CloseEnable off.
TEST_F(HudTest, DialogThatMayNotCloseIgnoresEveryClose) {
    HUDMessage m = Message("锁定", "不能关", false);
    m.CloseEnable = false;
    HUDWnd* wnd = HUDMgr::ShowHUD(m);
    // 20 s of game time, far beyond the 1.5 s after which a dialog without buttons would normally
    // close.
    Frames(200, 0.1f);
    wnd->CloseWnd();
    Frames(30);
    EXPECT_TRUE(wnd->GetGameObject()->ActiveSelf());
    EXPECT_FLOAT_EQ(Alpha(wnd), 1.0f);
    wnd->CloseWndImmediate();
    EXPECT_FALSE(wnd->GetGameObject()->ActiveSelf());
}

// Two templates are needed, the dialog and its parent. The folder starts with neither and then
// gets the dialog's, so each of the two error messages is reached in turn.
TEST_F(HudTest, MissingTemplatesAreReportedAndNoDialogIsMade) {
    // mkdtemp writes the generated name over the X characters, so this must be a writable array
    // and not a pointer to a literal.
    char pattern[] = "/tmp/nightchase-hud-XXXXXX";
    const std::filesystem::path dir = mkdtemp(pattern);
    std::filesystem::create_directories(dir / "Resources/UI/Wnd");
    engine::Resources::SetContentDir(dir.string());
    EXPECT_EQ(HUDMgr::ShowHUD(Message("甲", "无")), nullptr);
    EXPECT_TRUE(log.Contains("没有获取到 HUD 预制体"));
    std::filesystem::copy_file(std::string(GAME_SOURCE_DIR) + "/content/Resources/UI/Wnd/HUDWnd.json",
                               dir / "Resources/UI/Wnd/HUDWnd.json");
    // Resources keeps a cache, so it is emptied after the file is added and the second attempt
    // looks at the folder afresh.
    engine::Resources::ClearCache();
    EXPECT_EQ(HUDMgr::ShowHUD(Message("甲", "无")), nullptr);
    EXPECT_TRUE(log.Contains("没有获取到 HUD Parent"));
    EXPECT_EQ(Dialogs(), 0);
    std::filesystem::remove_all(dir);
}

// Runs both outcomes on the same button. The reward event is set to switch an object off, so its
// active flag tells whether the reward was given.
TEST_F(HudTest, ShowButtonOffersTheVideoAndRaisesItsEventWhenWatched) {
    FacadeWith(OneSet([](Varn::AdFrame::AdParam& p) { p.platform = ::Platform::HuaweiRpkTest; }));
    engine::GameObject* unlocked = world->CreateGameObject("LockedCharacter");
    engine::GameObject* go = world->CreateGameObject("UnlockBtn");
    go->AddComponent<engine::Button>();
    auto* show = go->AddComponent<HUDShowBtn>();
    engine::Callback call;
    call.target = unlocked;
    call.operation = "SetActive";
    call.argument = "false";
    show->rewardEvent.calls.push_back(call);
    Frames(1);
    go->GetComponent<engine::Button>()->Click();
    HUDWnd* wnd = show->hudwnd.Get();
    ASSERT_NE(wnd, nullptr);
    EXPECT_EQ(wnd->contentText->GetText(), "要观看视频解锁角色吗");
    EXPECT_EQ(wnd->confirmText->GetText(), "观看");
    EXPECT_FALSE(wnd->closeBtn->IsInteractable());
    wnd->confirmBtn->Click();
    EXPECT_FALSE(unlocked->ActiveSelf()) << "the desktop adapter grants at once";

    // Lets the confirmed dialog finish fading, then switches the object back on, so that the
    // cancel path starts from a clean state and a reward given by mistake would show.
    Frames(30);
    unlocked->SetActive(true);
    go->GetComponent<engine::Button>()->Click();
    log.Clear();
    wnd->cancleBtn->Click();
    EXPECT_TRUE(log.Contains("取消观看视频"));
    int frames = 0;
    while (wnd->GetGameObject()->ActiveSelf() && frames < 50) {
        Frames(1);
        ++frames;
    }
    // Each fade takes 0.05 a frame, so two together take 0.1 and cover the 0.9 from 1.0 to 0.1 in
    // 9 frames instead of 18.
    EXPECT_EQ(frames, 9) << "two fades at once: twice as fast";
    EXPECT_TRUE(unlocked->ActiveSelf());
}

namespace {

class ToastTest : public adstest::AdsWorld {
protected:
    // Takes the last toast found as the new one. This matters when an earlier toast is still up,
    // as with the long and short ones below. Gives null if no toast was made.
    Toast* Make(ToastObj obj) {
        Toast::MakeToast(obj);
        auto toasts = world->FindAllComponents<Toast>();
        return toasts.empty() ? nullptr : toasts.back();
    }
    static glm::vec2 Position(Toast* t) { return t->GetComponent<engine::RectTransform>()->anchorOffset; }
};

} // namespace

// The template's rectangle is 900 x 600: a fifth of the width is 180, two fifths of the height 240.
TEST_F(ToastTest, PositionsAndBackgroundWidths) {
    struct Case {
        int pos;
        glm::vec2 at;
        const char* why;
    };
    const Case cases[] = {
        {0, {0, 0}, "CENTER"},
        {1, {0, 240}, "TOP"},
        {2, {-180, 240}, "TOP_LEFT"},
        {3, {-180, 0}, "LEFT"},
        {4, {-180, -240}, "BOTTOM_LEFT"},
        {5, {0, -240}, "BOTTOM"},
        {6, {180, -240}, "BOTTOM_RIGHT"},
        {7, {180, 0}, "RIGHT"},
        {8, {180, 240}, "TOP_RIGHT"},
        {9, {0, -240}, "9 sits where BOTTOM does"},
        {42, {0, -240}, "so does any other value"},
    };
    // The toast and its background must both carry the offset. Each toast is destroyed and a frame
    // run before the next case, so Make then finds a single toast.
    for (const Case& c : cases) {
        ToastObj obj;
        obj.text = c.why;
        obj.pos = static_cast<ToastPos>(c.pos);
        Toast* t = Make(obj);
        ASSERT_NE(t, nullptr) << c.why;
        EXPECT_EQ(Position(t), c.at) << c.why;
        EXPECT_EQ(t->toastBg->GetComponent<engine::RectTransform>()->anchorOffset, c.at) << c.why;
        EXPECT_EQ(t->toastText->GetText(), c.why);
        world->Destroy(t->GetGameObject());
        Frames(1);
    }
    // A long toast's background spans the full 900 of the template; the default length, used by
    // the second toast, gives half of it, 450. The height stays 80.
    ToastObj longOne;
    longOne.length = ToastLength::LENGTH_LONG;
    EXPECT_EQ(Make(longOne)->toastBg->GetComponent<engine::RectTransform>()->sizeOffset, glm::vec2(900, 80));
    ToastObj shortOne;
    EXPECT_EQ(Make(shortOne)->toastBg->GetComponent<engine::RectTransform>()->sizeOffset, glm::vec2(450, 80));
}

TEST_F(ToastTest, RisesThenFadesByGameTimeAndDestroysItself) {
    Toast::ShowToast("体力不足", ToastLength::LENGTH_SHORT);
    Toast* t = world->FindFirstComponent<Toast>();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(Position(t), glm::vec2(0, 0)) << "ShowToast centres";
    auto* group = t->GetComponent<engine::AlphaGroup>();
    ASSERT_NE(group, nullptr);

    engine::Time::SetTimeScale(0.0f);
    // 10 s of real time, more than four times a toast's life, must neither move it nor remove it
    // while game time stands still.
    Frames(100, 0.1f);
    EXPECT_EQ(Position(t), glm::vec2(0, 0)) << "stands still while paused";
    engine::Time::SetTimeScale(1.0f);

    Frames(11, 0.1f); // 1 s of rising: half way
    // The rise is 100 units in 2 s, so 50 a second and 5 in a frame of 0.1 s. The tolerance of 5
    // allows for one frame more or less.
    EXPECT_NEAR(Position(t).y, 50.0f, 5.0f);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    Frames(11, 0.1f); // 2 s: at the top of the rise, fading
    EXPECT_NEAR(Position(t).y, 100.0f, 34.0f);
    EXPECT_LT(group->alpha, 1.0f);
    // 27 frames in all make 2.7 s, past the 2.3 s life: 2 s of rising and about 0.3 s of fading.
    Frames(5, 0.1f);
    EXPECT_TRUE(world->FindAllComponents<Toast>().empty()) << "gone after 2.3 s";
    // debugToast takes no length; the full width of 900 shows that it makes a long toast.
    Toast::debugToast("调试");
    EXPECT_EQ(world->FindFirstComponent<Toast>()->toastBg->GetComponent<engine::RectTransform>()->sizeOffset.x, 900.0f);
}

// Separates two failures: no template at all, and a template that loads but has no Toast
// component. In the second case the object has already been created by the time the error is
// noticed.
TEST_F(ToastTest, MissingTemplateOrScriptIsReported) {
    char pattern[] = "/tmp/nightchase-toast-XXXXXX";
    const std::filesystem::path dir = mkdtemp(pattern);
    std::filesystem::create_directories(dir / "Resources/Utilities");
    engine::Resources::SetContentDir(dir.string());
    Toast::debugToast("无");
    EXPECT_TRUE(log.Contains("没有获取到 Toast 预制体"));
    std::ofstream(dir / "Resources/Utilities/Toast.json")
        << R"({"objects": [{"name": "NotAToast", "components": [{"type": "RectTransform"}]}]})";
    engine::Resources::ClearCache();
    Toast::debugToast("无");
    EXPECT_TRUE(log.Contains("Toast 预制体上没有找到 Toast 脚本"));
    EXPECT_NE(world->Find("NotAToast"), nullptr) << "the new object is left in place";
    std::filesystem::remove_all(dir);
}
