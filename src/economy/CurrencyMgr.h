#pragma once
// The player's balances (coins, stamina, diamonds): kept in memory, handed to the store the
// moment they change (durable within the store writer's next commit, a few milliseconds, and
// at once after engine::Settings::Save), and announced by one class-level event per currency.
// Balances stay within 0 and 2,147,483,647. All state is class-level and lives for the
// process. Main thread only.
//
// Stamina is one count: the stamina panel's (stored under "power", AdMgr::Player_Power), and
// "CurrentPowerNum" follows it (both written in one commit). An installation that only has
// "CurrentPowerNum" starts from it.
//
// Coins on their way to the coin bar (the coin flight) are already the player's: the stored
// coin balance counts them from the moment the flight starts, while the in-memory balance
// (and every display) rises coin by coin as they land. A process killed mid-flight thus
// restarts with the whole payout, never part of it.
#include "economy/CurrencyType.h"

#include "engine/core/Delegate.h"
#include "engine/core/Event.h"

#include <glm/vec3.hpp>

#include <array>
#include <functional>
#include <map>
#include <string>

// The coin-flight effect: world start position, amount, the per-coin callback (may be empty)
// and the number of coins (0: the handler's own default).
using CoinCollectEffectHandler = engine::Delegate<void(glm::vec3, int, std::function<void(int)>, int)>;

class CurrencyMgr {
public:
    // The single manager, created (and its balances read from the store) on first use.
    static CurrencyMgr& Instance();

    // The balance; reads the store first when the balance is not in memory yet.
    static int GetCurrency(CurrencyType type);
    // Sets a balance: nothing happens when it equals the current one; otherwise it is stored
    // under its key and its change event is raised. A value below 0 is stored as 0.
    static void SetCurrency(CurrencyType type, int value);
    // SetCurrency(type, GetCurrency(type) + amount), saturating at 2,147,483,647 and at 0.
    static void AddResource(CurrencyType _type, int _amount);
    // Coins fly from worldStartPos to the coin bar when a coin bar listens (it adds them and
    // calls onCoinCollected per coin); otherwise, and for the other currencies, the amount is
    // added at once (onCoinCollected(amount) is called for coins only).
    static void AddResourceWithEffect(CurrencyType _type, int _amount, glm::vec3 worldStartPos,
                                      std::function<void(int)> onCoinCollected);
    // Spends _consumeNum when the balance holds it (true). When short: false; with _hasTip a
    // dialog first offers a rewarded video that adds the currency's offer amount. A negative
    // amount is refused (false, nothing changes).
    static bool TryConsumeResourceHasTip(CurrencyType _type, int _consumeNum, bool _hasTip);
    // TryConsumeResourceHasTip without the dialog.
    static bool TryConsumeResource(CurrencyType _type, int _consumeNum);

    // Display name ("金币", "体力", "钻石"; "资源" for any other value) and the amount the
    // shortage dialog's video adds (1000 coins, the content's staminaVideoAmount, 50
    // diamonds; 1).
    static std::string CurrencyName(CurrencyType type);
    static int ShortageRewardAmount(CurrencyType type);
    // Stored-settings key and the default used when it is absent.
    static const char* StoreKey(CurrencyType type);
    static int DefaultAmount(CurrencyType type);
    // Stores value as the balance when the store holds none for the type yet (stamina: the
    // panel's "power" key); a balance already stored is kept.
    static void StoreDefault(CurrencyType type, int value);

    // Coin flight bookkeeping (the coin bar calls these). BeginFlight stores the balance with
    // amount more in flight; Land moves amount from in flight into the balance (stored value
    // unchanged, event raised). Amounts <= 0 do nothing.
    static void BeginFlight(CurrencyType type, int amount);
    static void Land(CurrencyType type, int amount);
    // Amount of the currency still in flight.
    static int InFlight(CurrencyType type);

    static engine::Event<> OnCoinChange;
    static engine::Event<> OnPowerChange;
    static engine::Event<> OnDiamondChange;
    static engine::Event<glm::vec3, int, std::function<void(int)>, int> OnCoinCollectEffect;
    // The change event of a currency (OnCoinChange for values outside the enumeration).
    static engine::Event<>& ChangeEvent(CurrencyType type);

private:
    // Tests put the class state back through ClassStateReset (tests/support/ClassState.h).
    friend struct ClassStateReset;

    CurrencyMgr() = default;
    static void InitializeCurrencyDict();
    static void Store(CurrencyType type);

    static std::map<CurrencyType, int> currencyDict;
    static std::map<CurrencyType, int> inFlight;
    static bool created;
};
