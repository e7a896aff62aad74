// The stamina panel on the injected clock: the first run, refills over a simulated hour with
// the ceiling and the video above it, the buttons, and the device clock moved either way.
#include "economy/EconomyTestWorld.h"

#include "economy/LevelEntry.h"
#include "economy/PowerPanel.h"
#include "ui/hud/Toast.h"

#include "engine/core/Clock.h"
#include "engine/ui/Button.h"

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

using economytest::EconomyWorld;

namespace {

// 2026-12-24 12:00:00 on the injected clock (no zone: its local time is UTC).
constexpr int64_t kNoon = 1798113600;

class PowerPanelTest : public EconomyWorld {
protected:
    void StartClock() { engine::Clock::StartAt(engine::Clock::Make(2026, 12, 24, 12, 0, 0)); }

    PowerPanel* Panel() {
        engine::GameObject* go = FromTemplate("UI/Currency/PowerPanel");
        Frames(1, 1.0f / 60.0f); // its first frame, without moving the clock a whole second
        return go ? go->GetComponent<PowerPanel>() : nullptr;
    }
    static int Stamina() { return engine::Settings::GetInt("power", -1); }
    // A stamina stored before the panel runs (as an earlier run left it).
    static void StoredStamina(int n) {
        engine::Settings::SetInt("power", n);
        test::ResetClassState<CurrencyMgr>();
    }
    static int64_t Due() { return std::stoll(engine::Settings::GetString("nextPowerUp", "0")); }
    // Seconds of game time (and with it of the clock), one frame a second.
    void Seconds(int n) { Frames(n, 1.0f); }
    int Toasts(const std::string& text) {
        int n = 0;
        for (Toast* t : world->FindAllComponents<Toast>()) n += t->toastText && t->toastText->GetText() == text;
        return n;
    }
    static engine::Button* ButtonAt(PowerPanel* p, const char* path) {
        engine::Transform* t = p->GetTransform()->Find(path);
        return t ? t->GetGameObject()->GetComponent<engine::Button>() : nullptr;
    }
    static bool OfferShown(PowerPanel* p) { return p->powerAdd->GetGameObject()->ActiveSelf(); }
};

} // namespace

TEST_F(PowerPanelTest, FirstRunWritesTheDefaultAndStartsAnInterval) {
    StartClock();
    PowerPanel* panel = Panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(PowerPanel::Now(), kNoon);
    EXPECT_EQ(Stamina(), 20);
    EXPECT_EQ(engine::Settings::GetString("nextPowerUp", ""), std::to_string(kNoon + 300));
    EXPECT_EQ(panel->nextPowerUp, kNoon + 300);
    EXPECT_TRUE(log.Contains("创建新的体力补充时间====" + std::to_string(kNoon + 300)));
    EXPECT_TRUE(log.Contains("体力20"));
    EXPECT_EQ(panel->power->GetText(), "20");
    EXPECT_FALSE(OfferShown(panel));
    EXPECT_EQ(
        panel->GetTransform()->Find("PowerAdd/Panel/addNum")->GetGameObject()->GetComponent<engine::Text>()->GetText(),
        "+10");

    // A stored due time that is not a number (a damaged store) starts a new interval as well.
    world->Destroy(panel->GetGameObject());
    Frames(1);
    engine::Settings::SetString("nextPowerUp", "17981x");
    log.Clear();
    panel = Panel();
    EXPECT_EQ(Due(), PowerPanel::Now() + 300);
    EXPECT_TRUE(log.Contains("创建新的体力补充时间===="));
    EXPECT_EQ(Stamina(), 20);
}

TEST_F(PowerPanelTest, OverAnHourRefillsEveryFiveMinutesUpToTheCeilingAndVideosGoAbove) {
    StartClock();
    StoredStamina(45);
    PowerPanel* panel = Panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(log.Contains("创建新的体力补充时间===="));

    // One unit every 300 s of the clock, never more, until the ceiling of 50.
    std::vector<int> risesAt;
    int last = Stamina();
    for (int t = 1; t <= 3600; ++t) {
        Seconds(1);
        if (Stamina() != last) risesAt.push_back(t);
        EXPECT_LE(Stamina(), last + 1);
        last = Stamina();
    }
    ASSERT_EQ(risesAt.size(), 5u);
    for (size_t i = 0; i < risesAt.size(); ++i) {
        const int gap = risesAt[i] - (i ? risesAt[i - 1] : 0);
        EXPECT_GE(gap, 299) << "rise " << i;
        EXPECT_LE(gap, 302) << "rise " << i;
    }
    EXPECT_EQ(Stamina(), 50);
    EXPECT_EQ(panel->power->GetText(), "50");
    EXPECT_GT(Due(), PowerPanel::Now()) << "the interval restarts at the ceiling too";

    // At the ceiling "+" only says so.
    ASSERT_TRUE(ButtonAt(panel, "PowerTag/add")->Click());
    EXPECT_EQ(Toasts("体力已达最大值"), 1);
    EXPECT_FALSE(OfferShown(panel));

    // Below it, "+" opens the offer; a watched video adds 10 with no ceiling and the offer
    // stays open; "BtnNo" closes it.
    CurrencyMgr::SetCurrency(CurrencyType::Power, 45);
    ASSERT_TRUE(ButtonAt(panel, "PowerTag/add")->Click());
    EXPECT_TRUE(OfferShown(panel));
    ASSERT_TRUE(ButtonAt(panel, "PowerAdd/Panel/BtnYes")->Click());
    EXPECT_EQ(Stamina(), 55);
    EXPECT_EQ(Toasts("成功获取体力！"), 1);
    EXPECT_EQ(panel->power->GetText(), "55");
    EXPECT_TRUE(OfferShown(panel));
    ASSERT_TRUE(ButtonAt(panel, "PowerAdd/Panel/BtnNo")->Click());
    EXPECT_FALSE(OfferShown(panel));

    // The next refill that comes due brings stamina above the ceiling back to it.
    Seconds(900);
    EXPECT_EQ(Stamina(), 50);
    EXPECT_GT(Due(), PowerPanel::Now());
}

TEST_F(PowerPanelTest, DeviceClockMovedEitherWayNeverStallsNorFloodsTheRefill) {
    // The rule: a due time more than one interval ahead of now (the clock went back) restarts
    // the wait from now; a clock gone forward makes one unit due at once, and one only.
    struct Case {
        const char* what;
        int64_t shift;
        int atOnce;   // units right after the shift
        int after300; // units 300 s later
    } cases[] = {
        {"back a year", -365LL * 86400, 0, 1},
        {"back ten minutes", -600, 0, 1},
        {"back ten seconds, still inside the interval", -10, 0, 1},
        {"forward ten hours", 10LL * 3600, 1, 2},
        {"forward a year", 365LL * 86400, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Settings::DeleteAll();
        StartClock();
        StoredStamina(30);
        PowerPanel* panel = Panel();
        ASSERT_NE(panel, nullptr);
        Seconds(10);
        engine::Clock::Shift(c.shift);
        Seconds(2);
        EXPECT_EQ(Stamina(), 30 + c.atOnce);
        EXPECT_GT(Due(), PowerPanel::Now());
        EXPECT_LE(Due(), PowerPanel::Now() + 300) << "the next unit is at most one interval away";
        Seconds(300);
        EXPECT_EQ(Stamina(), 30 + c.after300);
        world->Destroy(panel->GetGameObject());
        Frames(1);
    }
    EXPECT_TRUE(log.Contains("设备时间被调回"));
}

TEST_F(PowerPanelTest, TimeAwayFromThePanelYieldsOneUnitWhenItNextRuns) {
    StartClock();
    StoredStamina(10);
    PowerPanel* panel = Panel();
    ASSERT_NE(panel, nullptr);
    world->Destroy(panel->GetGameObject()); // the menu is left
    Frames(1);
    engine::Clock::Shift(3 * 3600); // three hours in a level or with the game closed
    log.Clear();
    panel = Panel();
    EXPECT_EQ(Stamina(), 11);
    EXPECT_TRUE(log.Contains("设定下一次体力补充时间====" + std::to_string(PowerPanel::Now() + 300)));
    EXPECT_TRUE(log.Contains("体力11"));
    EXPECT_EQ(panel->power->GetText(), "11");
}

TEST_F(PowerPanelTest, LocalDateTimesBecomeUtcSecondsInTheDevicesZone) {
    // Injected clock: no zone.
    EXPECT_EQ(PowerPanel::ToUnixEpochDate(engine::Clock::Make(2026, 12, 24, 12, 0, 0)), kNoon);
    // The real clock in a zone eight hours east: local noon is 04:00 UTC.
    engine::Clock::UseSystem();
    const char* old = std::getenv("TZ");
    const std::string saved = old ? old : "";
    ::setenv("TZ", "Asia/Shanghai", 1);
    ::tzset();
    EXPECT_EQ(PowerPanel::ToUnixEpochDate(engine::Clock::Make(2026, 12, 24, 12, 0, 0)), kNoon - 8 * 3600);
    EXPECT_NEAR(static_cast<double>(PowerPanel::Now()), static_cast<double>(std::time(nullptr)), 2.0);
    if (old)
        ::setenv("TZ", saved.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

TEST_F(PowerPanelTest, TheStaminaShownIsTheOneALevelStartSpends) {
    // An installation from before: the panel's "power" and a "CurrentPowerNum" that differs.
    StartClock();
    engine::Settings::SetInt("CurrentPowerNum", 5);
    StoredStamina(37);
    PowerPanel* panel = Panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->power->GetText(), "37") << "the installation keeps its power";
    EXPECT_EQ(CurrencyMgr::GetCurrency(CurrencyType::Power), 37);
    ASSERT_TRUE(LevelEntry::TryPay());
    EXPECT_EQ(Stamina(), 32);
    EXPECT_EQ(engine::Settings::GetInt("CurrentPowerNum", -1), 32) << "CurrentPowerNum follows";
    EXPECT_EQ(panel->power->GetText(), "32") << "the panel shows the spend at once";

    // Short of a start: the shortage dialog, its video adds a start's worth, nothing is spent.
    CurrencyMgr::SetCurrency(CurrencyType::Power, 3);
    EXPECT_FALSE(LevelEntry::TryPay());
    HUDWnd* dialog = Dialog("体力不足");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Stamina(), 3);
    ASSERT_TRUE(dialog->confirmBtn->Click());
    EXPECT_EQ(Stamina(), 8);
    EXPECT_TRUE(LevelEntry::TryPay());
    EXPECT_EQ(Stamina(), 3);

    // A store from before the panel existed: "CurrentPowerNum" alone is the count, and the
    // panel does not replace it with its default.
    world->Destroy(panel->GetGameObject());
    Frames(1);
    engine::Settings::DeleteAll();
    engine::Settings::SetInt("CurrentPowerNum", 12);
    test::ResetClassState<CurrencyMgr>();
    panel = Panel();
    EXPECT_EQ(panel->power->GetText(), "12");
    EXPECT_EQ(Stamina(), 12);
}

TEST_F(PowerPanelTest, StoredValuesAtTheEdgesNeitherWrapNorStall) {
    StartClock();
    // Stamina at the largest balance, due: the refill does not wrap it negative.
    StoredStamina(2147483647);
    engine::Settings::SetString("nextPowerUp", std::to_string(kNoon - 1));
    PowerPanel* panel = Panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Stamina(), 50) << "a due refill brings stamina above the ceiling back to it";
    // A video at the largest balance stays there.
    CurrencyMgr::SetCurrency(CurrencyType::Power, 2147483640);
    panel->powerGet(10);
    EXPECT_EQ(Stamina(), 2147483647);

    // Due times that cannot be a time restart the interval; nothing is added for them.
    for (const char* stored : {"-9223372036854775808", "-1", "9223372036854775807"}) {
        SCOPED_TRACE(stored);
        world->Destroy(panel->GetGameObject());
        Frames(1);
        CurrencyMgr::SetCurrency(CurrencyType::Power, 20);
        engine::Settings::SetString("nextPowerUp", stored);
        panel = Panel();
        EXPECT_EQ(Stamina(), 20);
        EXPECT_EQ(Due(), PowerPanel::Now() + 300);
        Seconds(2);
        EXPECT_EQ(Stamina(), 20);
    }
}

TEST_F(PowerPanelTest, DiamondsBuyAFullRefill) {
    StartClock();
    struct Case {
        int stamina, diamonds;
        int staminaAfter, diamondsAfter;
        const char* toast;  // nullptr: none
        const char* dialog; // nullptr: none
    } cases[] = {
        {10, 100, 50, 70, "成功获取体力！", nullptr},
        {49, 30, 50, 0, "成功获取体力！", nullptr},
        {50, 100, 50, 100, "体力已达最大值", nullptr},
        {10, 29, 10, 29, nullptr, "钻石不足"},
    };
    StoredStamina(10);
    PowerPanel* panel = Panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetTransform()
                  ->Find("PowerTag/refill/refillLabel")
                  ->GetGameObject()
                  ->GetComponent<engine::Text>()
                  ->GetText(),
              "30钻石补充体力");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stamina) + " stamina, " + std::to_string(c.diamonds) + " diamonds");
        CurrencyMgr::SetCurrency(CurrencyType::Power, c.stamina);
        CurrencyMgr::SetCurrency(CurrencyType::Diamond, c.diamonds);
        const int toastsBefore = c.toast ? Toasts(c.toast) : 0;
        ASSERT_TRUE(ButtonAt(panel, "PowerTag/refill")->Click());
        EXPECT_EQ(Stamina(), c.staminaAfter);
        EXPECT_EQ(CurrencyMgr::GetCurrency(CurrencyType::Diamond), c.diamondsAfter);
        EXPECT_EQ(engine::Settings::GetInt("CurrentDiamondNum", -1), c.diamondsAfter);
        if (c.toast) {
            EXPECT_EQ(Toasts(c.toast), toastsBefore + 1);
        }
        if (c.dialog) {
            ASSERT_NE(Dialog(c.dialog), nullptr);
            ASSERT_TRUE(Dialog(c.dialog)->cancleBtn->Click());
        }
        Frames(30);
    }
}
