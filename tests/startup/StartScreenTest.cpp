// The start panel, the privacy window and the menu's account buttons, built from their real
// templates in a headless world.
#include "support/ClassState.h"
#include "../ads/AdsTestWorld.h"
#include "startup/PrivacyWnd.h"
#include "startup/StartAll.h"
#include "startup/StartScreens.h"
#include "telemetry/GameBehaviorMgr.h"
#include "ui/hud/HUDWnd.h"
#include "support/TestWorld.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Text.h"

#include <filesystem>
#include <functional>

using namespace Varn::AdFrame;

namespace {

// A test builds a shipped template with Make or Screen, steps frames and then looks objects up by
// their path below the start panel. Stored settings decide how the screen behaves, so a test
// writes them before the first frame runs.
class StartScreenTest : public adstest::AdsWorld {
protected:
    // The window and the reporter are reached through class-wide instances and the log-off test
    // leaves a quit request behind. All three are put back here, before the base fixture's own
    // teardown, so that the next test doesn't inherit them.
    void TearDown() override {
        test::ResetClassState<PrivacyWnd>();
        test::ResetClassState<GameBehaviorMgr>();
        engine::Application::ResetQuit();
        adstest::AdsWorld::TearDown();
    }
    // A template that fails to load is reported with its path and gives null. EXPECT is used
    // because gtest's ASSERT macros only compile in functions that return void.
    engine::GameObject* Make(const char* path) {
        auto prefab = engine::Resources::LoadPrefab(path);
        EXPECT_TRUE(prefab) << path;
        return prefab ? engine::Instantiate(*prefab) : nullptr;
    }
    StartAll* Screen() { return Make("UI/Start/StartScreen")->GetComponent<StartAll>(); }
    // An empty path leaves a trailing slash, which is how the tests ask for the panel itself, as
    // in Shown("").
    engine::GameObject* At(const std::string& path) { return world->FindByPath("StartScreen/StartAllPanel/" + path); }
    // A path that finds nothing counts as not shown, so a negative check also holds for an object
    // that is gone.
    bool Shown(const std::string& path) { return At(path) && At(path)->ActiveInTree(); }
    std::string TextAt(const std::string& path) { return At(path)->GetComponent<engine::Text>()->GetText(); }
    // Rounds to the nearest frame at 60 frames a second: 2.9 s gives 174 frames. Adding 0.5 keeps
    // a float product just under a whole number from losing a frame in the cast.
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
    bool Click(const std::string& path) { return At(path)->GetComponent<engine::Button>()->Click(); }
};

} // namespace

TEST_F(StartScreenTest, TheBadgeOfTheAgeRatingIsTheOnlyOneShown) {
    engine::Settings::SetInt("vlek", 1);
    // The last row casts a number that matches none of the three badges. Its null badge makes the
    // expectation false for each of them.
    const std::pair<Age, const char*> cases[] = {
        {Age::Age_8, "8"}, {Age::Age_12, "12"}, {Age::Age_16, "16"}, {static_cast<Age>(7), nullptr}};
    for (const auto& [age, badge] : cases) {
        SCOPED_TRACE(badge ? badge : "none");
        StartAll* screen = Screen();
        // The age is written after the template is built but before the first frame, so the badge
        // has to be chosen no earlier than that frame.
        screen->age = age;
        Frames(1);
        // Checks all three badges, so a second one left on fails as well as a missing one. The
        // null test comes first because a std::string can't be built from a null pointer.
        for (const char* b : {"8", "12", "16"})
            EXPECT_EQ(Shown(std::string("advise/age/") + b), badge && std::string(badge) == b) << b;
        // The old screen is destroyed and a frame run before the next case, because At finds
        // objects by name and a leftover screen of the same name could answer instead.
        world->Destroy(screen->GetGameObject());
        Frames(1);
    }
}

// With consent stored there is no agreement to show: the panel goes from the advice page straight
// to the menu and leaves the store as it was.
TEST_F(StartScreenTest, WithConsentTheAdvicePageStaysThreeSecondsThenTheMenuLoadsAndNothingIsDeleted) {
    engine::Settings::SetInt("vlek", 1);
    engine::Settings::SetInt("CurrentCoinNum", 40);
    engine::Settings::SetInt("IsAgree", 1);
    Screen();
    Frames(1);
    EXPECT_TRUE(Shown("advise"));
    EXPECT_FALSE(Shown("YS"));
    EXPECT_EQ(TextAt("advise/company"), "著作权人：夜航互动（深圳）网络科技有限公司");
    EXPECT_EQ(TextAt("advise/accession"), "登记号：2025SR0418872");
    // The template's text carries a COMPANY mark where the name belongs. The first check shows
    // that no mark is left, the second that the name landed in the sentence that introduces it.
    const std::string agreement = TextAt("YS/Scroll View/Viewport/Text");
    EXPECT_EQ(agreement.find("COMPANY"), std::string::npos);
    EXPECT_NE(agreement.find("夜航互动（深圳）网络科技有限公司（以下简称"), std::string::npos);
    // One frame has already run, so this makes 175 frames, about 2.92 s, still short of three. The
    // 12 frames of the next step bring it to 187, about 3.12 s, which is past the change.
    Seconds(2.9f);
    EXPECT_EQ(log.Count("页面跳转"), 0);
    Seconds(0.2f);
    EXPECT_EQ(log.Count("页面跳转"), 1);
    // Holds whether the panel was closed or went away with its scene.
    EXPECT_FALSE(Shown(""));
    EXPECT_EQ(engine::Settings::GetInt("CurrentCoinNum"), 40);
    EXPECT_EQ(engine::Settings::GetInt("IsAgree"), 1);
}

TEST_F(StartScreenTest, AFirstStartShowsTheAgreementAndOnlyAgreeingLeadsOn) {
    engine::Settings::SetInt("IsAgree", 1); // the platform chain's flag of this session
    // This key serves as a marker: it is nothing the player owns, so its disappearance shows that
    // the store was cleared.
    engine::Settings::SetString("siderBarString", "left over");
    Screen();
    Frames(1);
    EXPECT_FALSE(engine::Settings::HasKey("siderBarString")) << "a fresh store is cleared";
    EXPECT_EQ(engine::Settings::GetInt("IsAgree"), 1) << "but what the platform chain stored this session stays";
    EXPECT_TRUE(Shown("advise"));
    Seconds(3.1f);
    EXPECT_FALSE(Shown("advise"));
    EXPECT_TRUE(Shown("YS"));
    EXPECT_TRUE(Shown("YS/ysok"));
    EXPECT_TRUE(Shown("YS/ysno"));
    EXPECT_FALSE(Shown("YS/ysknow")) << "acknowledging would close the panel and strand the player";

    // Declining only opens a notice on top of the agreement. It stores nothing and starts no load.
    ASSERT_TRUE(Click("YS/ysno"));
    EXPECT_TRUE(Shown("YS/ysnotice"));
    // Ten seconds is well past the three of the advice page, so a timer still running behind the
    // notice would have logged the jump by now.
    Seconds(10.0f);
    EXPECT_EQ(log.Count("页面跳转"), 0);
    EXPECT_FALSE(engine::Settings::HasKey("vlek"));
    // Closing the notice leads back to the agreement, where the player can still agree.
    ASSERT_TRUE(Click("YS/ysnotice/Card/ysread"));
    EXPECT_FALSE(Shown("YS/ysnotice"));
    EXPECT_TRUE(Shown("YS"));

    // No frame runs between the click and the checks, so the consent, the jump and the closing
    // must all happen within the click itself.
    ASSERT_TRUE(Click("YS/ysok"));
    EXPECT_EQ(engine::Settings::GetInt("vlek"), 1);
    EXPECT_EQ(log.Count("页面跳转"), 1);
    EXPECT_FALSE(Shown(""));
}

// What a first start (no consent stored) finds in the store, and whether it may clear it.
TEST_F(StartScreenTest, AFirstStartClearsTheStoreOnlyWhenItHoldsNothingThePlayerOwns) {
    // A row's store function writes what an earlier run would have left behind, and kept says
    // whether the marker key must survive the first frame.
    struct Case {
        const char* why;
        std::function<void()> store;
        bool kept;
    };
    // What counts is a balance that differs from its default, not one above zero: 1000 coins and
    // 20 power may be cleared, while 2500 coins or 0 diamonds keep the store.
    const Case cases[] = {
        {"a fresh install", [] {}, false},
        {"balances at their defaults",
         [] {
             engine::Settings::SetInt("CurrentCoinNum", 1000);
             engine::Settings::SetInt("power", 20);
         },
         false},
        {"coins earned", [] { engine::Settings::SetInt("CurrentCoinNum", 2500); }, true},
        {"diamonds spent", [] { engine::Settings::SetInt("CurrentDiamondNum", 0); }, true},
        {"a level reached", [] { engine::Settings::SetInt("CurrentLevel", 4); }, true},
        {"the other start screen's flag", [] { engine::Settings::SetInt("PrivacyWnd", 1); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Each row starts from an empty store, since a value kept for one row would also protect
        // the next.
        engine::Settings::DeleteAll();
        engine::Settings::SetString("siderBarString", "1");
        c.store();
        StartAll* screen = Screen();
        Frames(1);
        EXPECT_EQ(engine::Settings::HasKey("siderBarString"), c.kept);
        world->Destroy(screen->GetGameObject());
        Frames(1);
    }
}

TEST_F(StartScreenTest, WithoutInAdviseThePanelClosesAndAgreeOnlyStores) {
    StartAll* screen = Screen();
    // The flag is changed before the first frame, in which the panel acts on it.
    screen->InAdvise = false;
    engine::Settings::SetInt("CurrentLevel", 3);
    Frames(1);
    EXPECT_FALSE(Shown(""));
    EXPECT_EQ(engine::Settings::GetInt("CurrentLevel"), 3) << "nothing is cleared without InAdvise";
    // Opens by hand what the first frame closed, so that the agree button can be tried in this
    // mode too.
    screen->StartAllPanel.Get()->GetGameObject()->SetActive(true);
    At("YS")->SetActive(true);
    ASSERT_TRUE(Click("YS/ysok"));
    EXPECT_EQ(engine::Settings::GetInt("vlek"), 1);
    EXPECT_FALSE(Shown(""));
    // Longer than the advice page's three seconds, so a delayed jump would show up as well.
    Seconds(4.0f);
    EXPECT_EQ(log.Count("页面跳转"), 0);
}

TEST_F(StartScreenTest, TheTestSettingStoresTheConsentBeforeTheFirstFrame) {
    engine::Config::Set("startup.consent", "1");
    Screen();
    // Checked before any frame has run: building the screen is enough to store the consent. The
    // advice page then still takes its usual time.
    EXPECT_EQ(engine::Settings::GetInt("vlek"), 1);
    Frames(1);
    Seconds(3.1f);
    EXPECT_EQ(log.Count("页面跳转"), 1);
}

TEST(StartScreensTest, EveryCompanyMarkIsReplacedOnce) {
    // The search has to go on behind the inserted name. Starting again from the front would find
    // the mark inside "xCOMPANYy" and never come to an end.
    EXPECT_EQ(StartScreens::ReplaceCompany("COMPANY与COMPANY", "夜航"), "夜航与夜航");
    EXPECT_EQ(StartScreens::ReplaceCompany("aCOMPANYb", "xCOMPANYy"), "axCOMPANYyb")
        << "a name holding the mark is not replaced again";
    EXPECT_EQ(StartScreens::ReplaceCompany("无标记", "夜航"), "无标记");
}

// Screen shapes and the sizes the privacy window takes for them.
TEST_F(StartScreenTest, PrivacyWindowSizesFollowTheScreenShape) {
    struct Case {
        int w, h;
        glm::vec2 panel, reference, scroll;
    };
    const Case cases[] = {
        // The content's sizes: margins in portrait, clear of the top bars in landscape.
        {720, 1280, {640, 820}, {720, 1280}, {720, 700}},  // portrait
        {1280, 720, {960, 400}, {1280, 720}, {1280, 300}}, // landscape
        {900, 900, {960, 400}, {1280, 720}, {1280, 300}},  // a square screen counts as landscape
    };
    PrivacyWnd* wnd = PrivacyWnd::Instance();
    ASSERT_TRUE(wnd);
    EXPECT_EQ(PrivacyWnd::Instance(), wnd) << "one window per run";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        engine::Screen::SetSize(c.w, c.h);
        // Called directly, so the new sizes are there without stepping a frame.
        wnd->AdjustPanelSize();
        EXPECT_EQ(wnd->panelRect.Get()->sizeOffset, c.panel);
        EXPECT_EQ(wnd->canvasScaler.Get()->referenceResolution, c.reference);
        EXPECT_EQ(wnd->scollViewRect.Get()->sizeOffset, c.scroll);
    }
    // The screen size is static and outlives the test, so the square shape of the last row must
    // not stay.
    engine::Screen::SetSize(1280, 720);
}

TEST_F(StartScreenTest, PrivacyWindowReadingOnlyAcknowledgesAndAgreeingStoresTwoAndLoadsTheMenu) {
    PrivacyWnd* wnd = PrivacyWnd::Instance();
    Frames(1);
    // The reading mode hides both choices and leaves only ysknow, which closes the window without
    // storing an answer.
    wnd->ShowPrivacyAgain();
    EXPECT_FALSE(wnd->ysok.Get()->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(wnd->ysno.Get()->GetGameObject()->ActiveSelf());
    ASSERT_TRUE(wnd->ysknow.Get()->Click());
    EXPECT_FALSE(wnd->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(engine::Settings::HasKey("PrivacyWnd"));
    const std::string text = wnd->ysText.Get()->GetText();
    EXPECT_EQ(text.find("COMPANY"), std::string::npos);
    EXPECT_NE(text.find("夜航互动"), std::string::npos);

    // The asking mode is the reverse: ysknow is hidden, so the window can't be left here by mere
    // acknowledgement.
    wnd->ShowPrivacy();
    EXPECT_FALSE(wnd->ysknow.Get()->GetGameObject()->ActiveSelf());
    ASSERT_TRUE(wnd->ysok.Get()->Click());
    EXPECT_EQ(engine::Settings::GetInt("PrivacyWnd"), 2);
    EXPECT_FALSE(wnd->GetGameObject()->ActiveSelf());
    // The click only starts the load, so frames are stepped until scene 1 is the active one.
    ASSERT_TRUE(FramesUntil([] { return engine::SceneManager::ActiveSceneIndex() == 1; }));
    EXPECT_EQ(PrivacyWnd::Instance(), wnd) << "the window survives the scene load";
}

// Which account buttons each shipped parameter set shows (desktop: no host, channel 0).
TEST_F(StartScreenTest, AccountButtonsShowByPlatform) {
    struct Case {
        int set;
        const char* platform;
        bool privacy, more, logOff;
    };
    const Case cases[] = {
        {0, "HuaweiRpkTest", true, false, false}, {2, "OppoApk", true, true, false},
        {3, "HuaweiApk", true, false, true},      {5, "TT", false, false, false},
        {7, "VivoRpk", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.platform);
        // The parameter set is chosen before the facade is built, so each row needs a new one: the
        // world with the old objects goes first, then the class-wide state, then a new world is
        // made.
        world.reset();
        test::ResetClassState<AdMgr>();
        test::ResetClassState<GameBehaviorMgr>();
        world = std::make_unique<engine::World>();
        engine::Config::Set("ads.paramIndex", std::to_string(c.set));
        Make("UI/Menu/AccountBar");
        Frames(1);
        // Confirms that the index picked the set the row means before its buttons are judged.
        EXPECT_EQ(ToName(AdMgr::Instance()->Platform()), c.platform);
        EXPECT_EQ(world->FindByPath("AccountBar/PrivacyBtn")->ActiveSelf(), c.privacy);
        EXPECT_EQ(world->FindByPath("AccountBar/MoreBtn")->ActiveSelf(), c.more);
        EXPECT_EQ(world->FindByPath("AccountBar/LogOffBtn")->ActiveSelf(), c.logOff);
    }
}

TEST_F(StartScreenTest, LogOffAsksFirstThenErasesEverythingStoredAndQuits) {
    // The store is opened in a subfolder of its own, so the test can see whether the folder is
    // removed and not just emptied.
    const std::string dir = test::TempDir("logoff") + "/data";
    ASSERT_EQ(engine::Settings::Open(dir + "/settings.db"), engine::SettingsOpen::Opened);
    // The keys belong to different parts of the game: a balance, both consent flags and the
    // reporter's values. None of them may outlive the log-off.
    for (const char* key : {"CurrentCoinNum", "vlek", "PrivacyWnd", "ismailiang", "is_active", "game_time"})
        engine::Settings::SetInt(key, 7);
    engine::Settings::SetString("user_uuid", "0123456789abcdef");
    // Set 3 is the one in the table above that shows the log-off button.
    engine::Config::Set("ads.paramIndex", "3");
    Make("UI/Menu/AccountBar");
    Frames(1);
    ASSERT_TRUE(world->FindByPath("AccountBar/LogOffBtn")->GetComponent<engine::Button>()->Click());
    HUDWnd* dialog = world->FindFirstComponent<HUDWnd>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->titleText.Get()->GetText(), "是否注销");
    EXPECT_EQ(dialog->contentText.Get()->GetText(), "注销后将退出游戏并清除游戏内的所有数据\n是否注销?");
    EXPECT_EQ(dialog->confirmText.Get()->GetText(), "注销");
    EXPECT_TRUE(std::filesystem::exists(dir + "/settings.db")) << "nothing happens before confirming";
    EXPECT_FALSE(engine::Application::QuitRequested());

    ASSERT_TRUE(dialog->confirmBtn.Get()->Click());
    EXPECT_TRUE(engine::Application::QuitRequested());
    EXPECT_FALSE(std::filesystem::exists(dir)) << "the data folder goes with the store";
    // The values held in memory must go too, or a later write could bring them back.
    EXPECT_TRUE(engine::Settings::All().empty());
    // The frames until the quit (the reporter's clock, say) write to memory only.
    engine::Settings::SetInt("game_time", 8);
    EXPECT_FALSE(std::filesystem::exists(dir));
}
