#include "gameplay/FinishText.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIScreen.h"
#include "gameplay/HudSpace.h"
#include "gameplay/ScreenEdge.h"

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
            edgeBuffer = 0.25f * (engine::UIScreen::Rect(*rect).Size().x /
                                  engine::UIScreen::ScaleFactor(*rect->GetGameObject()));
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
    // Lay out the text itself (its glyphs, not the label's wider rectangle): at least
    // edgeBuffer from the screen's edges, on the side the finish lies even when it is behind
    // the camera, and clear of the other HUD (the level label, the balances, the revive
    // protection, the buttons).
    const engine::ScreenRect glyphs = HudSpace::TextBox(*text);
    const glm::vec2 half = glyphs.Size() * 0.5f;
    const glm::vec2 size = engine::Screen::Size();
    const glm::vec2 margin = glm::min(glm::max(glm::vec2(edgeBuffer), half + 6.0f), size * 0.5f);
    const EdgePoint edge = ScreenEdge::Toward(*camera, finish, margin);
    const glm::vec2 at = HudSpace::Clear(edge.at, half, HudSpace::Taken({text->GetGameObject()}));
    // The glyphs sit where the alignment puts them in the rectangle: move the pivot with them.
    engine::UIScreen::SetPivotPosition(*rect, engine::UIScreen::PivotPosition(*rect) + at - glyphs.Center());
}
