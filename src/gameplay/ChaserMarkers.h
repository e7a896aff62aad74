#pragma once
// ChaserMarkers: on the level HUD. A chaser that is close (within `range` units of the player,
// horizontally) but that the player does not see (behind, out of view, or behind a wall; see
// ChaserSight) shows as an arrow at the screen's edge pointing at it, brighter and larger as it
// nears. The arrows are copies of the `marker` child (an image, hidden itself), its sprite
// replaced by the arrow of the direction (`spriteStem` + two digits, `directions` pictures
// turned counter-clockwise from the right). Chasers that stood down show none.
#include "engine/core/Component.h"
#include "engine/ui/Image.h"

#include <glm/vec4.hpp>

#include <string>
#include <vector>

class ChaserMarkers : public engine::Component {
    ENGINE_TYPE(ChaserMarkers, ::engine::Component)
public:
    void Start() override;
    void LateUpdate() override;

    // Markers shown this frame.
    int Showing() const { return showing; }

    engine::Ref<engine::Image> marker; // the arrow to copy
    float range = 15.0f;               // units
    float edgeMargin = 44.0f;          // canvas units from the screen's edge to an arrow's centre
    float nearSize = 84.0f;            // arrow size (canvas units) for a chaser at the player
    float farSize = 52.0f;             // ... and at `range`
    float minAlpha = 0.3f;             // opacity at `range`; 1 at the player
    glm::vec4 color{1.0f, 0.25f, 0.2f, 1.0f};
    std::string spriteStem = "UI/HUD/Arrow";
    int directions = 16;

private:
    engine::Image* MarkerAt(size_t i);

    std::vector<engine::Ref<engine::Image>> pool;
    int showing = 0;
};
