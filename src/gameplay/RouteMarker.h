#pragma once
// RouteMarker: on the level HUD, the way on. An arrow over the next totem to activate (under
// the lightning marker), then, once the last totem is done, over the shrine's entrance (the
// death zone). While the target is in view the arrow points down at it from just above; when
// it is off screen or behind, the arrow stands at the screen's edge pointing its way
// (ScreenEdge). It never sits on other HUD text or on a button (HudSpace). Hidden while the
// player is dead. The image's sprite is replaced by the arrow of the direction (`spriteStem` +
// two digits, `directions` pictures turned counter-clockwise from the right).
#include "engine/core/Component.h"
#include "engine/ui/Image.h"

#include <glm/vec3.hpp>

#include <optional>
#include <string>

class RouteMarker : public engine::Component {
    ENGINE_TYPE(RouteMarker, ::engine::Component)
public:
    void LateUpdate() override;

    // Where the way on leads now ("Totem 3", "DeathZone"; "" when nothing is shown).
    const std::string& Target() const { return target; }
    bool OnScreen() const { return onScreen; }

    engine::Ref<engine::Image> arrow; // own image when not set
    float totemHeight = 2.9f;         // units above a totem's foot the arrow points at
    float entranceHeight = 1.0f;      // ... above the death zone's centre
    float aboveTarget = 34.0f;        // pixels between the target and the arrow's centre
    float edgeMargin = 48.0f;         // pixels from the screen's edge to the arrow's centre
    std::string spriteStem = "UI/HUD/Arrow";
    int directions = 16;

private:
    // The point the way on leads to now, with its name.
    std::optional<glm::vec3> NextPoint(std::string& name) const;

    std::string target;
    bool onScreen = false;
};
