// The balances through the real store: defaults, writes, events, spending with and without
// the shortage dialog, and additions with the coin flight.
#include "economy/EconomyTestWorld.h"

#include "engine/ui/Button.h"

#include <climits>
#include <vector>

using economytest::EconomyWorld;

namespace {

class CurrencyMgrTest : public EconomyWorld {};

} // namespace

TEST_F(CurrencyMgrTest, FreshStoreHasTheDefaultsAndNothingIsWrittenUntilAChange) {
    EXPECT_EQ(CurrencyMgr::GetCurrency(CurrencyType::Coin), 1000);
    EXPECT_EQ(CurrencyMgr::GetCurrency(CurrencyType::Power), 5);
    EXPECT_EQ(CurrencyMgr::GetCurrency(CurrencyType::Diamond), 100);
    EXPECT_TRUE(engine::Settings::All().empty()) << "reading writes nothing";

    int coin = 0, power = 0, diamond = 0;
    CurrencyMgr::OnCoinChange += [&] { ++coin; };
    CurrencyMgr::OnPowerChange += [&] { ++power; };
    CurrencyMgr::OnDiamondChange += [&] { ++diamond; };

    // The current value again: no write, no event.
    CurrencyMgr::SetCurrency(CurrencyType::Coin, 1000);
    EXPECT_FALSE(engine::Settings::HasKey("CurrentCoinNum"));
    EXPECT_EQ(coin, 0);

    // A change is stored under its key and announced on its own event only; the event sees
    // the new value already stored.
    int storedWhenAnnounced = 0;
    CurrencyMgr::OnPowerChange += [&] { storedWhenAnnounced = engine::Settings::GetInt("CurrentPowerNum", -1); };
    CurrencyMgr::AddResource(CurrencyType::Power, 3);
    EXPECT_EQ(engine::Settings::GetInt("CurrentPowerNum", -1), 8);
    EXPECT_EQ(storedWhenAnnounced, 8);
    EXPECT_EQ(power, 1);
    EXPECT_EQ(coin + diamond, 0);

    // Stamina is one count: the stamina panel's "power" holds it too, in the same commit.
    EXPECT_EQ(engine::Settings::GetInt("power", -1), 8);
    CurrencyMgr::SetCurrency(CurrencyType::Diamond, 20);
    EXPECT_EQ(diamond, 1);

    Restart();
    EXPECT_EQ(CurrencyMgr::GetCurrency(CurrencyType::Power), 8);
    EXPECT_EQ(CurrencyMgr::GetCurrency(CurrencyType::Diamond), 20);
    EXPECT_EQ(CurrencyMgr::GetCurrency(CurrencyType::Coin), 1000);
}

TEST_F(CurrencyMgrTest, ConsumeSpendsWhatIsHeldAndOffersAVideoWhenShort) {
    // Balance, spend, dialog or not, and what the dialog's video adds.
    struct Case {
        CurrencyType type;
        int balance, spend;
        bool hasTip;
        bool spent;
        const char* title; // nullptr: no dialog
        const char* content;
        int afterVideo; // balance once the offered video was watched
    } cases[] = {
        {CurrencyType::Coin, 300, 300, true, true, nullptr, nullptr, 0},     // exactly enough leaves 0
        {CurrencyType::Diamond, 30, 50, false, false, nullptr, nullptr, 30}, // short, no tip: nothing at all
        {CurrencyType::Coin, 999, 1000, true, false, "金币不足", "是否前往观看广告添加金币?", 1999},
        {CurrencyType::Power, 0, 2, true, false, "体力不足", "是否前往观看广告添加体力?", 5}, // a level's start
        {CurrencyType::Diamond, 10, 20, true, false, "钻石不足", "是否前往观看广告添加钻石?", 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CurrencyMgr::CurrencyName(c.type) + " " + std::to_string(c.balance) + " - " +
                     std::to_string(c.spend));
        CurrencyMgr::SetCurrency(c.type, c.balance);
        const size_t dialogsBefore = world->FindAllComponents<HUDWnd>().size();
        EXPECT_EQ(CurrencyMgr::TryConsumeResourceHasTip(c.type, c.spend, c.hasTip), c.spent);
        if (c.spent) {
            EXPECT_EQ(CurrencyMgr::GetCurrency(c.type), c.balance - c.spend);
            EXPECT_EQ(engine::Settings::GetInt(CurrencyMgr::StoreKey(c.type), -1), c.balance - c.spend);
            continue;
        }
        EXPECT_EQ(CurrencyMgr::GetCurrency(c.type), c.balance) << "a shortage spends nothing";
        if (!c.title) {
            EXPECT_EQ(world->FindAllComponents<HUDWnd>().size(), dialogsBefore);
            continue;
        }
        HUDWnd* dialog = Dialog(c.title);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->contentText->GetText(), c.content);
        EXPECT_EQ(dialog->confirmText->GetText(), "观看广告");
        EXPECT_TRUE(dialog->confirmBtn->GetGameObject()->ActiveSelf());
        EXPECT_EQ(CurrencyMgr::GetCurrency(c.type), c.balance) << "nothing before the video";
        ASSERT_TRUE(dialog->confirmBtn->Click());
        EXPECT_EQ(CurrencyMgr::GetCurrency(c.type), c.afterVideo);
        EXPECT_EQ(engine::Settings::GetInt(CurrencyMgr::StoreKey(c.type), -1), c.afterVideo);
        Frames(30); // the dialog fades out
    }
    // A cancelled offer adds nothing.
    CurrencyMgr::SetCurrency(CurrencyType::Coin, 5);
    EXPECT_FALSE(CurrencyMgr::TryConsumeResourceHasTip(CurrencyType::Coin, 10, true));
    ASSERT_NE(Dialog("金币不足"), nullptr);
    ASSERT_TRUE(Dialog("金币不足")->cancleBtn->Click());
    EXPECT_EQ(CurrencyMgr::GetCurrency(CurrencyType::Coin), 5);
    EXPECT_FALSE(CurrencyMgr::TryConsumeResource(CurrencyType::Coin, 10));
    EXPECT_TRUE(CurrencyMgr::TryConsumeResource(CurrencyType::Coin, 5));
    EXPECT_EQ(CurrencyMgr::GetCurrency(CurrencyType::Coin), 0);
}

TEST_F(CurrencyMgrTest, BalancesSaturateAtTheLimitAndNeverGoBelowZero) {
    constexpr int kMax = 2147483647;
    struct Case {
        const char* what;
        int start;
        int add; // through AddResource; INT_MIN marks SetCurrency(-20) instead
        int expected;
    } cases[] = {
        {"near the limit plus 1000", kMax - 500, 1000, kMax},
        {"at the limit plus the largest add", kMax, kMax, kMax},
        {"the limit plus 1", kMax, 1, kMax},
        {"more taken than held", 100, -5000, 0},
        {"a most negative add", 100, -kMax, 0},
        {"set below zero", 100, INT_MIN, 0},
        {"an ordinary add", 1000, 250, 1250},
    };
    for (CurrencyType type : {CurrencyType::Coin, CurrencyType::Power, CurrencyType::Diamond})
        for (const Case& c : cases) {
            SCOPED_TRACE(CurrencyMgr::CurrencyName(type) + ": " + c.what);
            CurrencyMgr::SetCurrency(type, c.start);
            if (c.add == INT_MIN)
                CurrencyMgr::SetCurrency(type, -20);
            else
                CurrencyMgr::AddResource(type, c.add);
            EXPECT_EQ(CurrencyMgr::GetCurrency(type), c.expected);
            EXPECT_EQ(engine::Settings::GetInt(CurrencyMgr::StoreKey(type), -1), c.expected);
        }
    // Coins flying in near the limit: the store holds the limit, the flight lands on it.
    CurrencyMgr::SetCurrency(CurrencyType::Coin, kMax - 10);
    CurrencyMgr::BeginFlight(CurrencyType::Coin, 1000);
    EXPECT_EQ(engine::Settings::GetInt("CurrentCoinNum", -1), kMax);
    CurrencyMgr::Land(CurrencyType::Coin, 1000);
    EXPECT_EQ(CurrencyMgr::GetCurrency(CurrencyType::Coin), kMax);
    EXPECT_EQ(engine::Settings::GetInt("CurrentCoinNum", -1), kMax);
    // A stored balance beyond either end (an edited store) reads within them.
    engine::Settings::SetInt("CurrentDiamondNum", -7);
    Restart();
    EXPECT_EQ(CurrencyMgr::GetCurrency(CurrencyType::Diamond), 0);

    // Spending a negative amount is refused, not turned into a gift.
    CurrencyMgr::SetCurrency(CurrencyType::Coin, 50);
    EXPECT_FALSE(CurrencyMgr::TryConsumeResourceHasTip(CurrencyType::Coin, -1000, true));
    EXPECT_FALSE(CurrencyMgr::TryConsumeResource(CurrencyType::Coin, -1));
    EXPECT_EQ(CurrencyMgr::GetCurrency(CurrencyType::Coin), 50);
    EXPECT_EQ(Dialog("金币不足"), nullptr) << "no dialog either";
    EXPECT_TRUE(log.Contains("refused to spend -1000"));
    EXPECT_TRUE(CurrencyMgr::TryConsumeResource(CurrencyType::Coin, 0));
    EXPECT_EQ(CurrencyMgr::GetCurrency(CurrencyType::Coin), 50);
}

TEST_F(CurrencyMgrTest, AddWithEffectFliesCoinsOnlyAndAddsAtOnceWithoutACoinBar) {
    std::vector<int> collected;
    auto collect = [&](int n) { collected.push_back(n); };

    // Stamina and diamonds are added at once and never call back, coin bar or not.
    int flights = 0;
    CurrencyMgr::OnCoinCollectEffect += [&](glm::vec3, int, std::function<void(int)>, int) { ++flights; };
    CurrencyMgr::AddResourceWithEffect(CurrencyType::Power, 4, {}, collect);
    CurrencyMgr::AddResourceWithEffect(CurrencyType::Diamond, 7, {}, collect);
    EXPECT_EQ(CurrencyMgr::GetCurrency(CurrencyType::Power), 9);
    EXPECT_EQ(CurrencyMgr::GetCurrency(CurrencyType::Diamond), 107);
    EXPECT_TRUE(collected.empty());
    EXPECT_EQ(flights, 0);

    // Coins go to the listener, which pays them itself: nothing is added here.
    CurrencyMgr::AddResourceWithEffect(CurrencyType::Coin, 50, {1, 2, 3}, collect);
    EXPECT_EQ(flights, 1);
    EXPECT_EQ(CurrencyMgr::GetCurrency(CurrencyType::Coin), 1000);

    // With no listener, coins are added at once and the callback gets all of them.
    CurrencyMgr::OnCoinCollectEffect.Clear();
    CurrencyMgr::AddResourceWithEffect(CurrencyType::Coin, 50, {}, collect);
    EXPECT_EQ(CurrencyMgr::GetCurrency(CurrencyType::Coin), 1050);
    EXPECT_EQ(collected, std::vector<int>{50});
    CurrencyMgr::AddResourceWithEffect(CurrencyType::Coin, 5, {}, nullptr);
    EXPECT_EQ(CurrencyMgr::GetCurrency(CurrencyType::Coin), 1055);
}
