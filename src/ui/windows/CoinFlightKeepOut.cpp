/*
 * Keeps a class-level list of the enabled keep-outs and a counter that moves with it. OnEnable
 * adds an entry, while OnDisable and OnDestroy both take it out through Forget. ShownRects turns
 * the live entries into pixel rectangles, and a caller compares Generation values to learn that
 * the list has changed.
 */
#include "ui/windows/CoinFlightKeepOut.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflect.h"
#include "engine/ui/UIScreen.h"

#include <algorithm>

ENGINE_REFLECT(CoinFlightKeepOut) { Field("margin", &CoinFlightKeepOut::margin); }

namespace {

// The keep-outs enabled now. Class-level, as the coin bar's window outlives scenes; entries of
// destroyed objects read empty and are skipped.
std::vector<engine::Ref<CoinFlightKeepOut>>& Shown() {
    static std::vector<engine::Ref<CoinFlightKeepOut>> shown;
    return shown;
}
uint64_t g_generation = 0;

} // namespace

void CoinFlightKeepOut::OnEnable() {
    Shown().emplace_back(this);
    ++g_generation;
}

void CoinFlightKeepOut::OnDisable() { Forget(); }

void CoinFlightKeepOut::OnDestroy() { Forget(); }

void CoinFlightKeepOut::Forget() {
    const size_t before = Shown().size();
    // Dead entries go in the same sweep. The counter moves only when something was removed, so a
    // disable followed by a destroy counts once.
    std::erase_if(Shown(), [this](const auto& k) { return !k.Get() || k.Get() == this; });
    if (Shown().size() != before) ++g_generation;
}

uint64_t CoinFlightKeepOut::Generation() { return g_generation; }

engine::ScreenRect CoinFlightKeepOut::ScreenRect() const {
    const engine::RectTransform* rect = GetGameObject()->GetComponent<engine::RectTransform>();
    if (!rect) return {};
    engine::ScreenRect r = engine::UIScreen::Rect(*rect);
    // The margin is in canvas units and the rectangle in pixels: 12 units at a scale factor of 2
    // add 24 pixels a side.
    const float grow = margin * engine::UIScreen::ScaleFactor(*GetGameObject());
    r.min -= glm::vec2(grow);
    r.max += glm::vec2(grow);
    return r;
}

std::vector<engine::ScreenRect> CoinFlightKeepOut::ShownRects() {
    std::vector<engine::ScreenRect> out;
    for (const auto& ref : Shown()) {
        const CoinFlightKeepOut* k = ref.Get();
        if (!k || k->IsDestroying()) continue;
        const engine::ScreenRect r = k->ScreenRect();
        // Drops rectangles without area, such as that of an object with no RectTransform.
        if (r.max.x > r.min.x && r.max.y > r.min.y) out.push_back(r);
    }
    return out;
}
