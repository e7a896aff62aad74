// The visible side of the balances: counting labels, the coin bar's coin flight (what it pays,
// when, and that a flight cut short still pays in full) and the "+" buttons' offers.
#include "economy/EconomyTestWorld.h"

#include "economy/CurrencyAddBtn.h"
#include "economy/CurrencyText.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIScreen.h"
#include "engine/input/Input.h"
#include "ui/windows/CoinFlightKeepOut.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

using economytest::EconomyWorld;

namespace {

class CurrencyDisplayTest : public EconomyWorld {
protected:
    // A Gradual coin label that has shown `from` and then sees the balance become `to`: the
    // label after each frame until the count is done.
    std::vector<int> CountFrames(int from, int to) {
        CurrencyMgr::SetCurrency(CurrencyType::Coin, from);
        engine::GameObject* go = world->CreateGameObject("Label", Canvas());
        go->AddComponent<engine::RectTransform>();
        go->AddComponent<engine::Text>();
        auto* label = go->AddComponent<CurrencyText>();
        label->updateType = TextUpdateType::Gradual;
        label->lastAmount = from;
        Frames(200); // its first count (from == lastAmount) settles; subscribed since its first frame
        CurrencyMgr::SetCurrency(CurrencyType::Coin, to);
        // The count shows its first step at once, then one step a frame (0.01 s is less than one).
        std::vector<int> shown{std::stoi(go->GetComponent<engine::Text>()->GetText())};
        for (int i = 1; i < 110; ++i) {
            world->RunFrame(1.0f / 60.0f);
            shown.push_back(std::stoi(go->GetComponent<engine::Text>()->GetText()));
        }
        EXPECT_EQ(label->lastAmount, to);
        return shown;
    }
    static int Sum(const std::vector<int>& v) { return std::accumulate(v.begin(), v.end(), 0); }
};

} // namespace

TEST_F(CurrencyDisplayTest, GradualLabelCountsInAHundredStepsRoundingHalvesToEven) {
    // The first four steps, and the most the label ever shows, for three changes.
    struct Case {
        int from, to;
        std::vector<int> firstSteps;
    } cases[] = {
        {1000, 1250, {1002, 1005, 1008, 1010}}, // 1002.5 -> 1002 and 1007.5 -> 1008: halves go to even
        {1000, 1051, {1001, 1001, 1002, 1002}}, // 0.51 a step in single precision never passes 1051
        {1000, 1020, {1000, 1000, 1001, 1001}}, // 0.2 a step: two steps at 1000, 1001 at the third
        {1250, 1000, {1248, 1245, 1242, 1240}}, // counting down rounds the same way
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        for (size_t i = 0; i < c.firstSteps.size(); ++i)
            EXPECT_EQ(CurrencyText::CountValue(c.from, c.to, int(i) + 1), c.firstSteps[i]);
        EXPECT_EQ(CurrencyText::CountValue(c.from, c.to, CurrencyText::COUNT_STEPS), c.to);
        const std::vector<int> shown = CountFrames(c.from, c.to);
        // The live label goes through the same values one step a frame and ends on the target.
        EXPECT_EQ(std::vector<int>(shown.begin(), shown.begin() + 4), c.firstSteps);
        EXPECT_EQ(shown[CurrencyText::COUNT_STEPS - 1], c.to);
        EXPECT_EQ(shown.back(), c.to);
        for (int v : shown) EXPECT_LE(v, std::max(c.from, c.to));
    }
}

TEST_F(CurrencyDisplayTest, InstantLabelFollowsItsOwnCurrencyAndAGradualOneFirstCountsFromZero) {
    // Set up inactive, as content is, so the fields are in place when they are enabled.
    engine::GameObject* go = world->CreateGameObject("Diamonds", Canvas());
    go->SetActive(false);
    go->AddComponent<engine::Text>();
    go->AddComponent<CurrencyText>()->type = CurrencyType::Diamond;
    engine::GameObject* g2 = world->CreateGameObject("Coins", Canvas());
    g2->SetActive(false);
    g2->AddComponent<engine::Text>();
    auto* gradual = g2->AddComponent<CurrencyText>();
    gradual->updateType = TextUpdateType::Gradual;
    go->SetActive(true);
    g2->SetActive(true);
    EXPECT_EQ(go->GetComponent<engine::Text>()->GetText(), "100") << "shown on enable";
    Frames(2);
    EXPECT_LT(std::stoi(g2->GetComponent<engine::Text>()->GetText()), 1000) << "counts up from 0";
    CurrencyMgr::AddResource(CurrencyType::Diamond, 5);
    CurrencyMgr::AddResource(CurrencyType::Power, 5);
    EXPECT_EQ(go->GetComponent<engine::Text>()->GetText(), "105");
    Frames(120);
    EXPECT_EQ(g2->GetComponent<engine::Text>()->GetText(), "1000");
    EXPECT_EQ(gradual->lastAmount, 1000);
}

TEST_F(CurrencyDisplayTest, CoinFlightPaysEachCoinsShareAndExactlyTheAmountAsked) {
    CurrencyWnd* bar = CoinBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->coinIcon.Get(), nullptr);
    const glm::vec3 iconScale = bar->coinIcon->GetTransform()->LocalScale();
    const glm::vec2 icon = engine::UIScreen::PivotPosition(*bar->coinIcon.Get());
    std::vector<int> shares;
    CurrencyMgr::AddResourceWithEffect(CurrencyType::Coin, 15, {0, 0, 0}, [&](int n) { shares.push_back(n); });

    // 15 coins in 10: ceil(1.5) = 2 each, so seven carry 2, the eighth 1, the last two 0.
    Frames(3);
    EXPECT_GT(bar->CoinsOnScreen(), 0);
    EXPECT_EQ(engine::Settings::GetInt("CurrentCoinNum", 0), 1015) << "the store holds the coins in flight";
    EXPECT_EQ(CurrencyMgr::GetCurrency(CurrencyType::Coin), 1000) << "the balance rises as they land";
    EXPECT_EQ(bar->coinText->GetText(), "1000");
    engine::GameObject* first = nullptr;
    for (engine::GameObject* c : bar->GetGameObject()->Children())
        if (c->Name().find("FlyingCoin") != std::string::npos) first = c;
    ASSERT_NE(first, nullptr);
    auto* rect = first->GetComponent<engine::RectTransform>();
    const float startDistance = glm::distance(engine::UIScreen::PivotPosition(*rect), icon);
    Frames(30);
    EXPECT_LT(glm::distance(engine::UIScreen::PivotPosition(*rect), icon), startDistance) << "flies to the icon";
    EXPECT_LT(first->GetTransform()->LocalScale().x, 1.0f) << "shrinks on the way";

    float biggestIcon = 0.0f;
    for (int i = 0; i < 90; ++i) {
        Frames(1);
        biggestIcon = std::max(biggestIcon, bar->coinIcon->GetTransform()->LocalScale().x);
    }
    EXPECT_GT(biggestIcon, iconScale.x * 1.1f) << "arrivals make the icon pulse";
    EXPECT_LE(biggestIcon, iconScale.x * 1.2f + 1e-4f) << "up to maxIconScale";
    EXPECT_EQ(shares, (std::vector<int>{2, 2, 2, 2, 2, 2, 2, 1, 0, 0}));
    EXPECT_EQ(CurrencyMgr::GetCurrency(CurrencyType::Coin), 1015);
    EXPECT_EQ(engine::Settings::GetInt("CurrentCoinNum", 0), 1015);
    EXPECT_EQ(bar->coinText->GetText(), "1015");
    EXPECT_EQ(bar->CoinsOnScreen(), 0);
    EXPECT_EQ(bar->ActiveFlights(), 0);
    Frames(20);
    EXPECT_EQ(bar->coinIcon->GetTransform()->LocalScale(), iconScale) << "every pulse returns the icon to its scale";

    // effectCount 0 means the default number of coins; a custom count is honoured.
    shares.clear();
    bar->PlayCoinCollectEffect(
        {}, 7, [&](int n) { shares.push_back(n); }, 0);
    bar->PlayCoinCollectEffect(
        {}, 9, [&](int n) { shares.push_back(n); }, 3);
    Frames(120);
    EXPECT_EQ(shares.size(), 13u);
    EXPECT_EQ(Sum(shares), 16);
    EXPECT_EQ(CurrencyMgr::GetCurrency(CurrencyType::Coin), 1031);
}

TEST_F(CurrencyDisplayTest, WithoutTheCoinTemplateOrForADeductionTheAmountIsBookedAtOnceInOneCall) {
    CurrencyWnd* bar = CoinBar();
    ASSERT_NE(bar, nullptr);
    bar->coinEffect = "";
    std::vector<int> shares;
    CurrencyMgr::AddResourceWithEffect(CurrencyType::Coin, 40, {}, [&](int n) { shares.push_back(n); });
    EXPECT_EQ(shares, std::vector<int>{40});
    EXPECT_EQ(CurrencyMgr::GetCurrency(CurrencyType::Coin), 1040);
    EXPECT_EQ(bar->coinText->GetText(), "1040");
    Frames(5);
    EXPECT_EQ(bar->CoinsOnScreen(), 0);

    // A deduction never flies (no coin could carry it); it is booked at once in full.
    bar->coinEffect = "UI/Currency/FlyingCoin";
    shares.clear();
    CurrencyMgr::AddResourceWithEffect(CurrencyType::Coin, -30, {}, [&](int n) { shares.push_back(n); });
    EXPECT_EQ(shares, std::vector<int>{-30});
    EXPECT_EQ(CurrencyMgr::GetCurrency(CurrencyType::Coin), 1010);
    EXPECT_EQ(engine::Settings::GetInt("CurrentCoinNum", 0), 1010);
}

TEST_F(CurrencyDisplayTest, CoinsKeepClearOfAKeepOutAllTheWayAndStillPayInFull) {
    // The win window's title is a keep-out: no coin may touch it on any frame of its flight,
    // whether the keep-out lies across the way to the icon or over the point the coins spring
    // from, in landscape and in portrait, and when it is shown only after the coins set off
    // (the win window pays its coins before it shows). (No camera here: the coins spring up
    // round the centre.)
    struct Case {
        const char* what;
        int width, height;
        bool overTheStart; // else across the way from the centre to the icon
        bool shownLate;    // the keep-out appears a frame after the coins set off
    } cases[] = {
        {"landscape, across the way", 1280, 720, false, false},
        {"landscape, over the start", 1280, 720, true, false},
        {"portrait, across the way", 720, 1280, false, false},
        {"portrait, over the start", 720, 1280, true, false},
        {"landscape, across the way, shown late", 1280, 720, false, true},
        {"portrait, over the start, shown late", 720, 1280, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Screen::SetSize(c.width, c.height);
        world.reset(); // one world at a time
        world = std::make_unique<engine::World>();
        canvas = {};
        CurrencyWnd* bar = CoinBar();
        ASSERT_NE(bar, nullptr);
        const glm::vec2 centre = engine::Screen::Size() * 0.5f;
        const glm::vec2 icon = engine::UIScreen::PivotPosition(*bar->coinIcon.Get());
        engine::GameObject* title = world->CreateGameObject("Title", Canvas());
        auto* rect = title->AddComponent<engine::RectTransform>();
        if (c.overTheStart) {
            rect->anchorOffset = {0, 0};
            rect->sizeOffset = {320, 220};
        } else {
            // a wide bar half way up to the icon, as the title lies above the win window's middle
            rect->anchorOffset = {0, (icon.y - centre.y) * 0.5f};
            rect->sizeOffset = {c.width * 0.75f, 90};
        }
        if (!c.shownLate) title->AddComponent<CoinFlightKeepOut>();
        const engine::ScreenRect keepOut = engine::UIScreen::Rect(*rect);
        ASSERT_TRUE(keepOut.Contains(centre) == c.overTheStart);

        const int before = CurrencyMgr::GetCurrency(CurrencyType::Coin);
        int paid = 0, seen = 0;
        CurrencyMgr::AddResourceWithEffect(CurrencyType::Coin, 50, {}, [&](int n) { paid += n; });
        if (c.shownLate) {
            Frames(1);
            title->AddComponent<CoinFlightKeepOut>();
        }
        for (int frame = 0; frame < 150; ++frame) {
            Frames(1);
            for (engine::GameObject* coin : bar->GetGameObject()->Children()) {
                if (coin->Name().find("FlyingCoin") == std::string::npos || coin->IsDestroying()) continue;
                ++seen;
                const engine::ScreenRect r = engine::UIScreen::Rect(*coin->GetComponent<engine::RectTransform>());
                const bool overlaps = r.min.x < keepOut.max.x && r.max.x > keepOut.min.x && r.min.y < keepOut.max.y &&
                                      r.max.y > keepOut.min.y;
                ASSERT_FALSE(overlaps) << "frame " << frame << ": a coin at (" << r.Center().x << ", "
                                       << r.Center().y << ") touches the keep-out";
            }
        }
        EXPECT_GT(seen, 100) << "coins flew";
        EXPECT_EQ(paid, 50);
        EXPECT_EQ(CurrencyMgr::GetCurrency(CurrencyType::Coin), before + 50);
        EXPECT_EQ(bar->CoinsOnScreen(), 0) << "every coin reached the icon";
    }
    engine::Screen::SetSize(1280, 720);
}

TEST_F(CurrencyDisplayTest, AFlightCutShortPaysTheCoinsStillOnTheirWay) {
    // However the flight ends early, the balance ends at exactly old + amount, the callback's
    // shares add up to the amount, and no coin is left on screen.
    enum class Cut { Hidden, WindowDestroyed, GameQuit };
    for (Cut cut : {Cut::Hidden, Cut::WindowDestroyed, Cut::GameQuit}) {
        SCOPED_TRACE(static_cast<int>(cut));
        if (!world) world = std::make_unique<engine::World>();
        canvas = {};
        const int before = CurrencyMgr::GetCurrency(CurrencyType::Coin);
        CurrencyWnd* bar = CoinBar();
        ASSERT_NE(bar, nullptr);
        int paid = 0;
        CurrencyMgr::AddResourceWithEffect(CurrencyType::Coin, 100, {}, [&](int n) { paid += n; });
        Frames(66); // a few coins have landed, most are in the air
        EXPECT_GT(paid, 0);
        EXPECT_LT(paid, 100);
        const engine::Ref<engine::GameObject> barObject(bar->GetGameObject());
        switch (cut) {
            case Cut::Hidden:
                bar->SetVisible(false);
                break;
            case Cut::WindowDestroyed:
                world->Destroy(bar->GetGameObject());
                break;
            case Cut::GameQuit:
                world.reset();
                break;
        }
        if (world) Frames(2);
        EXPECT_EQ(paid, 100);
        EXPECT_EQ(CurrencyMgr::GetCurrency(CurrencyType::Coin), before + 100);
        EXPECT_EQ(engine::Settings::GetInt("CurrentCoinNum", 0), before + 100);
        if (world && barObject) {
            EXPECT_EQ(bar->CoinsOnScreen(), 0);
        }
        if (world && cut == Cut::Hidden) {
            // Shown again, it takes new flights; hidden, it took none (coins were added at once).
            CurrencyMgr::AddResourceWithEffect(CurrencyType::Coin, 5, {}, nullptr);
            EXPECT_EQ(CurrencyMgr::GetCurrency(CurrencyType::Coin), before + 105);
            world->Destroy(bar->GetGameObject());
            Frames(1);
        }
    }
}

TEST_F(CurrencyDisplayTest, WithACoinBarInEachGroupOnlyTheOneOnScreenPlaysTheFlight) {
    CurrencyWnd* menuBar = CoinBar();
    CurrencyWnd* levelBar = CoinBar();
    ASSERT_TRUE(menuBar && levelBar);
    menuBar->SetVisible(false); // its group is closed
    CurrencyMgr::AddResourceWithEffect(CurrencyType::Coin, 30, {}, nullptr);
    Frames(2);
    EXPECT_EQ(menuBar->ActiveFlights(), 0);
    EXPECT_EQ(levelBar->ActiveFlights(), 1);
    Frames(120);
    EXPECT_EQ(CurrencyMgr::GetCurrency(CurrencyType::Coin), 1030) << "paid once, not once per coin bar";
    EXPECT_EQ(menuBar->coinText->GetText(), "1030") << "a hidden bar still follows the balance";

    // Neither on screen (a scene change under the loading window): added at once.
    levelBar->SetVisible(false);
    CurrencyMgr::AddResourceWithEffect(CurrencyType::Coin, 30, {}, nullptr);
    EXPECT_EQ(CurrencyMgr::GetCurrency(CurrencyType::Coin), 1060);
}

TEST_F(CurrencyDisplayTest, AddButtonsOfferAVideoAndGrantWhatTheDialogPromises) {
    struct Case {
        CurrencyType type;
        const char* content;
        int grant;
    } cases[] = {
        {CurrencyType::Coin, "是否观看视频?\n 获得1000金币", 1000},
        {CurrencyType::Power, "是否观看视频?\n 获得1体力", 1},
        {CurrencyType::Diamond, "是否观看视频?\n 获得100钻石", 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CurrencyMgr::CurrencyName(c.type));
        engine::GameObject* go = world->CreateGameObject("Add", Canvas());
        go->AddComponent<engine::RectTransform>();
        auto* button = go->AddComponent<engine::Button>();
        go->AddComponent<CurrencyAddBtn>()->type = c.type;
        Frames(1);
        const int before = CurrencyMgr::GetCurrency(c.type);

        // Cancel closes the offer and grants nothing.
        ASSERT_TRUE(button->Click());
        HUDWnd* dialog = Dialog("观看视频");
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->contentText->GetText(), c.content);
        ASSERT_TRUE(dialog->cancleBtn->Click());
        Frames(30);
        EXPECT_EQ(CurrencyMgr::GetCurrency(c.type), before);

        // Confirm plays the video; watched to the end, it grants the promised amount once.
        ASSERT_TRUE(button->Click());
        dialog = Dialog("观看视频");
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->confirmBtn->Click());
        Frames(30);
        EXPECT_EQ(CurrencyMgr::GetCurrency(c.type), before + c.grant);
        EXPECT_EQ(engine::Settings::GetInt(CurrencyMgr::StoreKey(c.type), 0), before + c.grant);
    }
}
