/*
 * Shows the coin balance and turns a coin gain into coins that fly to the icon, booking each share
 * on arrival. PlayCoinCollectEffect lists a Flight, Spawn releases its coins at intervals, Fly
 * moves them and Arrive lands their amounts. The flights list holds what is still owed: disabling
 * or destroying the window pays the rest through SettleFlights, and Arrive ignores a flight no
 * longer listed, so no share is paid twice.
 */
#include "ui/windows/CurrencyWnd.h"

#include "economy/CurrencyMgr.h"
#include "engine/content/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/UIScreen.h"
#include "ui/windows/CoinFlightKeepOut.h"
#include "ui/windows/CoinPath.h"

#include <algorithm>
#include <cmath>

ENGINE_REFLECT(CurrencyWnd) {
    Field("coinIcon", &CurrencyWnd::coinIcon);
    Field("coinText", &CurrencyWnd::coinText);
    Field("coinEffect", &CurrencyWnd::coinEffect);
    Field("coinFlyDuration", &CurrencyWnd::coinFlyDuration);
    Field("defaultEffectCount", &CurrencyWnd::defaultEffectCount);
    Field("effectSpawnInterval", &CurrencyWnd::effectSpawnInterval);
    Field("iconScaleDuration", &CurrencyWnd::iconScaleDuration);
    Field("maxIconScale", &CurrencyWnd::maxIconScale);
    Field("originalIconScale", &CurrencyWnd::originalIconScale);
    Method("UpdateCoinDisplay", &CurrencyWnd::UpdateCoinDisplay);
}

ENGINE_REFLECT(LevelCurrencyWnd) {}

// Fills only references that are still empty, so it can run from both OnEnable and Start without
// replacing those set in the content.
void CurrencyWnd::FindParts() {
    if (!coinIcon)
        if (engine::Transform* t = GetTransform()->Find("CoinBar/Coin"))
            coinIcon = t->GetGameObject()->GetComponent<engine::RectTransform>();
    if (!coinText)
        if (engine::Transform* t = GetTransform()->Find("CoinBar/Amount"))
            coinText = t->GetGameObject()->GetComponent<engine::Text>();
}

void CurrencyWnd::Subscribe() {
    // The flag keeps the window to one effect subscription per enabled spell and tells OnDisable
    // and OnDestroy whether there is one to remove.
    if (takesEffect) return;
    takesEffect = true;
    CurrencyMgr::OnCoinCollectEffect += engine::MakeDelegate<&CurrencyWnd::PlayCoinCollectEffect>(this);
}

void CurrencyWnd::OnEnable() {
    FindParts();
    Subscribe();
    UIWindowEntity::OnEnable();
}

void CurrencyWnd::Start() {
    FindParts();
    // This subscription lasts until OnDestroy, so the amount stays current while the window is
    // disabled; the effect subscription lasts only while it is enabled.
    CurrencyMgr::OnCoinChange += engine::MakeDelegate<&CurrencyWnd::UpdateCoinDisplay>(this);
    UpdateCoinDisplay();
    if (engine::RectTransform* icon = coinIcon.Get()) {
        // The resting scale that IconPulse and SettleFlights go back to. Until it is marked as
        // taken, SettleFlights leaves the icon's scale alone.
        originalIconScale = icon->GetTransform()->LocalScale();
        iconScaleTaken = true;
    }
}

void CurrencyWnd::OnDisable() {
    // Unsubscribes before settling, so that an effect raised by a payout does not start a new
    // flight on this window.
    if (takesEffect) {
        CurrencyMgr::OnCoinCollectEffect -= engine::MakeDelegate<&CurrencyWnd::PlayCoinCollectEffect>(this);
        takesEffect = false;
    }
    SettleFlights();
}

void CurrencyWnd::OnDestroy() {
    CurrencyMgr::OnCoinChange -= engine::MakeDelegate<&CurrencyWnd::UpdateCoinDisplay>(this);
    if (takesEffect) {
        CurrencyMgr::OnCoinCollectEffect -= engine::MakeDelegate<&CurrencyWnd::PlayCoinCollectEffect>(this);
        takesEffect = false;
    }
    SettleFlights();
}

void CurrencyWnd::UpdateCoinDisplay() {
    if (engine::Text* t = coinText.Get()) t->SetText(std::to_string(CurrencyMgr::GetCurrency(CurrencyType::Coin)));
}

// Quadratic curve: at t 0.5 the three points weigh 0.25, 0.5 and 0.25. The parameter is not
// clamped, so a t past 1 runs on beyond the end.
glm::vec3 CurrencyWnd::BezierCurve(glm::vec3 start, glm::vec3 control, glm::vec3 end, float t) {
    const float u = 1.0f - t;
    return u * u * start + 2.0f * u * t * control + t * t * end;
}

// Coins that have landed stay listed until the next Spawn prunes them, so only live ones are
// counted.
int CurrencyWnd::CoinsOnScreen() const {
    return static_cast<int>(
        std::count_if(coins.begin(), coins.end(), [](const auto& c) { return c.Get() && !c.Get()->IsDestroying(); }));
}

void CurrencyWnd::PlayCoinCollectEffect(glm::vec3 worldStartPos, int totalAmount,
                                        std::function<void(int)> onCoinCollected, int effectCount) {
    // Only coins won fly; a deduction (or nothing) is booked at once.
    const bool canFly = totalAmount > 0 && !coinEffect.empty() && coinIcon.Get() && IsLive() &&
                        engine::Resources::LoadPrefab(coinEffect);
    if (!canFly) {
        // Only a missing template is logged; the other reasons for not flying are ordinary cases.
        if (totalAmount > 0 && !coinEffect.empty() && !engine::Resources::LoadPrefab(coinEffect))
            engine::Log::Error("CurrencyWnd: coin template '" + coinEffect + "' not found; coins added at once");
        CurrencyMgr::AddResource(CurrencyType::Coin, totalAmount);
        if (onCoinCollected) onCoinCollected(totalAmount);
        return;
    }
    // The caller's count comes first, then the default, then 1, so Spawn never divides by zero.
    if (effectCount <= 0) effectCount = defaultEffectCount;
    if (effectCount <= 0) effectCount = 1;
    auto flight = std::make_shared<Flight>();
    flight->remaining = totalAmount;
    flight->onCoinCollected = std::move(onCoinCollected);
    flight->coinsLeft = effectCount;
    // Listed before the routine starts, because Arrive pays nothing for a flight it cannot find.
    // The amounts landed later add up to the total announced here.
    flights.push_back(flight);
    CurrencyMgr::BeginFlight(CurrencyType::Coin, totalAmount);
    StartRoutine(Spawn(worldStartPos, totalAmount, effectCount, flight));
}

engine::Routine CurrencyWnd::Spawn(glm::vec3 worldStartPos, int totalAmount, int effectCount,
                                   std::shared_ptr<Flight> flight) {
    glm::vec2 screen = engine::Screen::Size() * 0.5f;
    if (engine::Camera* cam = engine::Camera::Main()) {
        const glm::vec3 p = cam->ProjectToScreen(worldStartPos);
        // A point behind the camera has no place on screen: start from the centre.
        if (p.z > 0.0f) screen = glm::vec2(p);
    }
    const float units = engine::UIScreen::ScaleFactor(*GetGameObject());
    // Rounded up so that the coins cover the total: 10 over 4 coins gives 3, 3, 3 and 1, while 5
    // over 4 gives 2, 2, 1 and 0.
    const int coinsPerEffect =
        static_cast<int>(std::ceil(static_cast<double>(totalAmount) / static_cast<double>(effectCount)));
    auto prefab = engine::Resources::LoadPrefab(coinEffect);
    int given = 0;
    for (int i = 0; i < effectCount; ++i) {
        float angle = engine::Random::Range(0.0f, 6.2831853f);
        // The square root spreads the starts evenly over the disc: a quarter of them fall within
        // half the radius, which is a quarter of the area. The disc reaches 100 canvas units.
        float radius = std::sqrt(engine::Random::Value());
        const glm::vec2 offset = glm::vec2(std::cos(angle), std::sin(angle)) * radius * 100.0f * units;
        const int amount = std::max(0, std::min(coinsPerEffect, totalAmount - given));
        given += amount;
        engine::GameObject* coin = prefab ? engine::Instantiate(*prefab, GetTransform()) : nullptr;
        engine::RectTransform* rect = coin ? coin->GetComponent<engine::RectTransform>() : nullptr;
        // Keep-outs are widened by the coin's size, so the start can be moved clear only when
        // there is a rectangle to measure.
        const glm::vec3 start(rect ? CoinPath::OutsideRects(screen + offset, KeepOutFor(*rect)) : screen + offset,
                              0.0f);
        glm::vec3 end = start;
        // Read again for each coin, so a moved icon is followed by the coins still to come.
        // Without an icon the coin ends where it starts.
        if (engine::RectTransform* icon = coinIcon.Get()) end = glm::vec3(engine::UIScreen::PivotPosition(*icon), 0.0f);
        if (rect) {
            std::erase_if(coins, [](const auto& c) { return !c.Get() || c.Get()->IsDestroying(); });
            // Listed so that SettleFlights can destroy it if the window goes away in mid-flight.
            coins.emplace_back(coin);
            engine::UIScreen::SetPivotPosition(*rect, glm::vec2(start));
            StartRoutine(Fly(rect, start, end, amount, flight));
        } else {
            // No image to fly: this coin arrives at once.
            if (coin) engine::World::Current().Destroy(coin);
            // Called even for an amount of 0, as the flight leaves the list only when all its
            // coins are counted in.
            Arrive(amount, flight);
        }
        co_await engine::WaitForSeconds(effectSpawnInterval);
    }
}

std::vector<engine::ScreenRect> CurrencyWnd::KeepOutFor(const engine::RectTransform& coin) {
    // Grown by half a coin at its full size, so that no part of a coin touches a keep-out.
    std::vector<engine::ScreenRect> rects = CoinFlightKeepOut::ShownRects();
    // A coin 40 pixels square widens each rectangle by 20 on every side, which lets the path be
    // tested as that of a single point.
    const glm::vec2 half = engine::UIScreen::Rect(coin).Size() * 0.5f;
    for (auto& r : rects) {
        r.min -= half;
        r.max += half;
    }
    return rects;
}

engine::Routine CurrencyWnd::Fly(engine::Ref<engine::RectTransform> coin, glm::vec3 start, glm::vec3 end, int amount,
                                 std::shared_ptr<Flight> flight) {
    const float units = engine::UIScreen::ScaleFactor(*GetGameObject());
    // The way from `from` (at fraction `t0` of the flight) to the icon: the curve with a random
    // control point; with keep-outs shown, a curve that crosses one is drawn again a few times,
    // and when none keeps clear the coin flies straight legs round them. A keep-out shown or
    // hidden during the flight (the win window opens just after its coins are paid) plans the
    // rest of the way again from where the coin is.
    glm::vec3 from = start, control{0.0f};
    // Empty while the coin follows the curve; when filled, its legs are flown instead.
    std::vector<glm::vec2> chain;
    float t0 = 0.0f;
    // Noted before the first plan, so a later change of the keep-outs shows as a different number.
    uint64_t plannedFor = CoinFlightKeepOut::Generation();
    auto plan = [&](glm::vec3 at, float fraction) {
        from = at;
        t0 = fraction;
        chain.clear();
        auto randomControl = [&] {
            return (from + end) * 0.5f +
                   glm::vec3(engine::Random::Range(-100.0f, 100.0f), engine::Random::Range(50.0f, 150.0f), 0.0f) * units;
        };
        // The control point lies near the middle of the way, up to 100 canvas units to either side
        // and 50 to 150 up, which bends the path upwards.
        control = randomControl();
        const engine::RectTransform* c = coin.Get();
        const std::vector<engine::ScreenRect> keepOut = c ? KeepOutFor(*c) : std::vector<engine::ScreenRect>{};
        if (keepOut.empty()) return;
        // A keep-out may have appeared over the coin, and both planners need a start outside every
        // rectangle, so the coin is moved out first.
        from = glm::vec3(CoinPath::OutsideRects(glm::vec2(from), keepOut), 0.0f);
        bool clear = CoinPath::CurveClear(glm::vec2(from), glm::vec2(control), glm::vec2(end), keepOut);
        // The first draw is not counted, so at most kCurveAttempts further curves are tried before
        // the straight legs.
        for (int attempt = 0; attempt < kCurveAttempts && !clear; ++attempt) {
            control = randomControl();
            clear = CoinPath::CurveClear(glm::vec2(from), glm::vec2(control), glm::vec2(end), keepOut);
        }
        if (!clear) chain = CoinPath::AroundRects(glm::vec2(from), glm::vec2(end), keepOut);
    };
    plan(start, 0.0f);
    const glm::vec3 scale = coin ? coin->GetTransform()->LocalScale() : glm::vec3(1.0f);
    float elapsed = 0.0f;
    for (;;) {
        // Checked before moving, so the last position stays up for a frame before the amount
        // lands. A duration of 0 arrives at once.
        if (elapsed >= coinFlyDuration) {
            Arrive(amount, flight);
            if (engine::RectTransform* c = coin.Get()) engine::World::Current().Destroy(c->GetGameObject());
            co_return;
        }
        const float before = coinFlyDuration > 0.0f ? elapsed / coinFlyDuration : 1.0f;
        if (CoinFlightKeepOut::Generation() != plannedFor && before < 1.0f) {
            plannedFor = CoinFlightKeepOut::Generation();
            // Plans from where the coin is now, with the fraction already flown, so the time of
            // arrival does not change.
            if (engine::RectTransform* c = coin.Get()) plan(glm::vec3(engine::UIScreen::PivotPosition(*c), 0.0f), before);
        }
        elapsed += engine::Time::DeltaTime();
        // Below, u rescales the time left to the new path: planned again at 0.4, a t of 0.7 is
        // halfway, (0.7 - 0.4) / 0.6 = 0.5.
        const float t = coinFlyDuration > 0.0f ? elapsed / coinFlyDuration : 1.0f;
        // t runs past 1 on the last frame, as the curve's own parameter does
        const float u = t0 < 1.0f ? (t - t0) / (1.0f - t0) : 1.0f;
        if (engine::RectTransform* c = coin.Get()) {
            const glm::vec2 at =
                chain.empty() ? glm::vec2(BezierCurve(from, control, end, u)) : CoinPath::PointOnChain(chain, u);
            engine::UIScreen::SetPivotPosition(*c, at);
            // The size follows the whole flight rather than the current plan, so planning again
            // causes no jump in scale. The clamp stops it at 0.3 of the start.
            c->GetTransform()->SetLocalScale(glm::mix(scale, scale * 0.3f, std::clamp(t, 0.0f, 1.0f)));
        }
        co_await engine::NextFrame{};
    }
}

void CurrencyWnd::Arrive(int amount, const std::shared_ptr<Flight>& flight) {
    // A flight already settled (paid in full) owes nothing more.
    if (std::find(flights.begin(), flights.end(), flight) == flights.end()) return;
    amount = std::min(amount, flight->remaining);
    // The books are brought up to date before Land and the callback, so if either leads to
    // SettleFlights, this share is not paid again.
    flight->remaining -= amount;
    --flight->coinsLeft;
    // The last coin takes the flight off the list; the caller's shared pointer keeps it alive for
    // the callback below.
    if (flight->coinsLeft <= 0) flights.erase(std::find(flights.begin(), flights.end(), flight));
    CurrencyMgr::Land(CurrencyType::Coin, amount);
    if (flight->onCoinCollected) flight->onCoinCollected(amount);
    if (coinIcon.Get() && IsLive()) StartRoutine(IconPulse());
}

engine::Routine CurrencyWnd::IconPulse() {
    // Starts from the stored resting scale, not the current one, so pulses of coins landing close
    // together do not add up.
    const glm::vec3 start = originalIconScale;
    const glm::vec3 peak = originalIconScale * maxIconScale;
    // Half the time goes to growing and half to shrinking: 0.2 s makes two legs of 0.1 s. With 0
    // both legs are skipped.
    const float half = iconScaleDuration * 0.5f;
    for (int leg = 0; leg < 2; ++leg) {
        float elapsed = 0.0f;
        while (elapsed < half) {
            elapsed += engine::Time::DeltaTime();
            const float f = half > 0.0f ? std::clamp(elapsed / half, 0.0f, 1.0f) : 1.0f;
            if (engine::RectTransform* icon = coinIcon.Get())
                icon->GetTransform()->SetLocalScale(leg == 0 ? glm::mix(start, peak, f) : glm::mix(peak, start, f));
            co_await engine::NextFrame{};
        }
    }
    if (engine::RectTransform* icon = coinIcon.Get()) icon->GetTransform()->SetLocalScale(start);
}

void CurrencyWnd::SettleFlights() {
    // Take the list first: paying raises the coin event, whose handlers may start new work.
    std::vector<std::shared_ptr<Flight>> owed;
    owed.swap(flights);
    for (const auto& f : owed) {
        const int rest = f->remaining;
        // Cleared before paying, so nothing reached from the payout finds this amount still owed.
        f->remaining = 0;
        if (rest <= 0) continue;
        CurrencyMgr::Land(CurrencyType::Coin, rest);
        if (f->onCoinCollected) f->onCoinCollected(rest);
    }
    // A Fly routine that runs on after this finds its coin gone and its flight unlisted, so it
    // moves and pays nothing.
    for (const auto& c : coins)
        if (engine::GameObject* go = c.Get(); go && !go->IsDestroying()) engine::World::Current().Destroy(go);
    coins.clear();
    // A pulse cut short would otherwise leave the icon enlarged.
    if (engine::RectTransform* icon = coinIcon.Get(); icon && iconScaleTaken)
        icon->GetTransform()->SetLocalScale(originalIconScale);
}
