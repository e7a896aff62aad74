#pragma once
// The coin bar window: shows the coin balance and plays the coin flight. The menu's group has
// a CurrencyWnd and the level's group a LevelCurrencyWnd (the same bar as a class of its own),
// so each is the one window of its class for the window manager. Without coinIcon and
// coinText set, the bar takes "CoinBar/Coin" and "CoinBar/Amount" among its children (the
// layout template "UI/Currency/CurrencyBars"). Coins spring up
// around a point of the level, fly along curves to the coin icon, shrink on the way, and each
// arrival adds its share and makes the icon pulse. Coins keep clear of every CoinFlightKeepOut
// shown (the win window's title): they spring up outside it, and a curve that would cross it
// is drawn again, or, failing that, the coin flies straight legs round its corners.
//
// A flight cut short (the window hidden or destroyed, its group closed by a scene change, the
// game quitting) pays the coins not yet arrived at once: one flight always pays exactly the
// amount asked. The window takes the coin-flight event only while it is shown, so with a coin
// bar in each window group the one on screen plays it, and with none on screen the coins are
// added at once.
#include "ui/UIWindowEntity.h"

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <glm/glm.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CurrencyWnd : public UIWindowEntity {
    ENGINE_TYPE(CurrencyWnd, UIWindowEntity)
public:
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Shows the coin balance in coinText.
    void UpdateCoinDisplay();
    // Flies effectCount coins (defaultEffectCount when <= 0) from the screen point of
    // worldStartPos to the coin icon; together they add exactly totalAmount, and
    // onCoinCollected gets each coin's share. For an amount of 0 or less, without the coin
    // template or the icon, or while the window is not shown, the amount is added at once and
    // onCoinCollected gets all of it.
    void PlayCoinCollectEffect(glm::vec3 worldStartPos, int totalAmount, std::function<void(int)> onCoinCollected,
                               int effectCount);
    // The quadratic Bezier point (1-t)^2 start + 2(1-t)t control + t^2 end.
    static glm::vec3 BezierCurve(glm::vec3 start, glm::vec3 control, glm::vec3 end, float t);

    // Coin flights still running and coins on screen (dumps and tests).
    int ActiveFlights() const { return static_cast<int>(flights.size()); }
    int CoinsOnScreen() const;

    engine::Ref<engine::RectTransform> coinIcon;
    engine::Ref<engine::Text> coinText;
    // Template of one flying coin image.
    std::string coinEffect;
    float coinFlyDuration = 1.0f;      // seconds of one coin's flight
    int defaultEffectCount = 10;       // coins when the caller passes 0 or less
    float effectSpawnInterval = 0.05f; // seconds between two coins
    float iconScaleDuration = 0.2f;    // seconds of one icon pulse (half up, half down)
    float maxIconScale = 1.2f;         // icon scale factor at the top of a pulse
    glm::vec3 originalIconScale{1.0f}; // the icon's local scale, taken on the first frame

private:
    // One call of PlayCoinCollectEffect: what is still owed and to whom.
    struct Flight {
        int remaining = 0;
        std::function<void(int)> onCoinCollected;
        int coinsLeft = 0; // coins not yet arrived
    };
    engine::Routine Spawn(glm::vec3 worldStartPos, int totalAmount, int effectCount, std::shared_ptr<Flight> flight);
    engine::Routine Fly(engine::Ref<engine::RectTransform> coin, glm::vec3 start, glm::vec3 end, int amount,
                        std::shared_ptr<Flight> flight);
    // The keep-outs shown now, grown by half the coin.
    static std::vector<engine::ScreenRect> KeepOutFor(const engine::RectTransform& coin);
    // Random curves tried before a coin flies straight legs round a keep-out.
    static constexpr int kCurveAttempts = 8;
    engine::Routine IconPulse();
    void Arrive(int amount, const std::shared_ptr<Flight>& flight);
    // Pays every flight's remainder at once and clears the coins and the icon pulse.
    void SettleFlights();
    void Subscribe();
    // Takes the icon and the label from the layout when no field names them.
    void FindParts();

    std::vector<std::shared_ptr<Flight>> flights;
    std::vector<engine::Ref<engine::GameObject>> coins;
    bool takesEffect = false;
    bool iconScaleTaken = false;
};

// The coin bar of the level's window group.
class LevelCurrencyWnd : public CurrencyWnd {
    ENGINE_TYPE(LevelCurrencyWnd, CurrencyWnd)
};
