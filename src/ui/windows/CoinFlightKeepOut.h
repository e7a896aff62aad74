#pragma once
// Marks a part of a window that flying coins keep clear of (the win window's title): while the
// element is shown, the coin bar's flights spring up outside its rectangle and fly round it on
// their way to the coin icon. The rectangle is the element's own, grown by `margin` on every
// side. Main thread only.
#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"

#include <cstdint>
#include <vector>

class CoinFlightKeepOut : public engine::Component {
    ENGINE_TYPE(CoinFlightKeepOut, ::engine::Component)
public:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Canvas units added to every side of the element's rectangle (default 12).
    float margin = 12.0f;

    // This element's rectangle on screen, in pixels, grown by the margin; empty (min == max)
    // when the object has no RectTransform.
    engine::ScreenRect ScreenRect() const;
    // The rectangles of every keep-out shown now, in the order they were shown.
    static std::vector<engine::ScreenRect> ShownRects();
    // Counts every keep-out shown or hidden, so a flight knows when to plan its way again.
    static uint64_t Generation();

private:
    void Forget();
};
