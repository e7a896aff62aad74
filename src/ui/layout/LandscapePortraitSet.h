#pragma once
// LandscapePortraitSet: picks the canvas scaler's reference resolution from the screen's
// orientation at set-up (its first frame, or SetCanvasScaler), so one layout fits landscape
// and portrait screens. A square screen counts as portrait. Main thread only.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/CanvasScaler.h"

#include <glm/vec2.hpp>

// How the scaler fits the reference resolution to the screen (copied to the scaler).
using ScreenMatchMode = engine::ScreenMatchMode;

class LandscapePortraitSet : public engine::Component {
    ENGINE_TYPE(LandscapePortraitSet, ::engine::Component)
public:
    void Start() override;

    // Set-up, then the resolution update.
    void SetCanvasScaler();
    // Stores the landscape resolution; applied at once when the screen was found landscape.
    void SetLandscapeResolution(glm::vec2 resolution);
    // Stores the portrait resolution; applied at once when the screen was found portrait.
    void SetPortraitResolution(glm::vec2 resolution);
    // Stores the match mode and value; copied to the scaler at once when one is known.
    void SetMatchMode(ScreenMatchMode mode, float matchValue);

    bool IsLandscape() const { return isLandscape; }
    engine::CanvasScaler* Scaler() const { return canvasScaler.Get(); }
    ScreenMatchMode MatchMode() const { return matchMode; }

private:
    void SetUp();
    void UpdateResolution();

    glm::vec2 landscapeResolution{1280.0f, 720.0f};
    glm::vec2 portraitResolution{720.0f, 1280.0f};
    engine::ScaleMode scaleMode = engine::ScaleMode::ScaleWithScreenSize;
    ScreenMatchMode matchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.5f;
    engine::Ref<engine::CanvasScaler> canvasScaler;
    bool isLandscape = true;
};
