#pragma once
// FinishText: on the finish object; keeps a screen label over the finish showing the
// player's distance to it ("距离终点: 12.50米"), its text held at least edgeBuffer pixels
// inside the screen edges, on the side the finish lies (also when it is behind the camera),
// and off the other HUD texts and buttons (HudSpace).
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <glm/vec2.hpp>

class FinishText : public engine::Component {
    ENGINE_TYPE(FinishText, ::engine::Component)
public:
    void Start() override;
    void Update() override;

    engine::Ref<engine::Text> uiText;
    engine::Ref<engine::Transform> player;

private:
    engine::Ref<engine::Camera> mainCamera;
    float edgeBuffer = 0.0f;
};
