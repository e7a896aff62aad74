#include "gameplay/FinishText.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIScreen.h"

#include <algorithm>
#include <cstdio>

ENGINE_REFLECT(FinishText) {
    Field("uiText", &FinishText::uiText);
    Field("player", &FinishText::player);
    Field("edgeBuffer", &FinishText::edgeBuffer);
}

void FinishText::Start() {
    mainCamera = engine::Camera::Main();
    if (engine::Text* text = uiText.Get())
        if (auto* rect = text->GetComponent<engine::RectTransform>())
            edgeBuffer = 0.25f * (engine::UIScreen::Rect(*rect).Size().x / engine::UIScreen::ScaleFactor(*rect->GetGameObject()));
}

void FinishText::Update() {
    engine::Text* text = uiText.Get();
    engine::Transform* target = player.Get();
    if (!text || !target) return;
    const glm::vec3 finish = GetTransform()->Position();
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", glm::distance(finish, target->Position()));
    text->SetText(std::string("距离终点: ") + buf + "米");

    engine::Camera* camera = mainCamera.Get();
    auto* rect = text->GetComponent<engine::RectTransform>();
    if (!camera || !rect) return;
    const glm::vec3 screen = camera->WorldToScreenPoint(finish);
    const glm::vec2 size = engine::Screen::Size();
    // A buffer wider than half the screen would make the clamp bounds cross.
    const float bx = std::min(edgeBuffer, size.x * 0.5f), by = std::min(edgeBuffer, size.y * 0.5f);
    const glm::vec2 at(std::clamp(screen.x, bx, size.x - bx), std::clamp(screen.y, by, size.y - by));
    engine::UIScreen::SetPivotPosition(*rect, at);
}
