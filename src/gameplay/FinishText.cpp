#include "gameplay/FinishText.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"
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
            edgeBuffer = 0.25f * (engine::UIScreen::Rect(*rect).Size().x /
                                  engine::UIScreen::ScaleFactor(*rect->GetGameObject()));
}

glm::vec2 FinishText::KeepClearOfButtons(const engine::RectTransform& label, glm::vec2 at, glm::vec2 screen) const {
    // The label's text is about half its rect wide; it must not sit on a button or its label
    // (the scream button's "尖叫", the jump button). Touchable images the size of a button
    // count; full-screen touch pads do not.
    const engine::ScreenRect own = engine::UIScreen::Rect(label);
    const glm::vec2 half(own.Size().x * 0.28f, own.Size().y * 0.5f);
    const float limit = screen.x * screen.y * 0.1f;
    for (int pass = 0; pass < 4; ++pass) {
        bool moved = false;
        for (engine::Image* image : engine::World::Current().FindAllComponents<engine::Image>()) {
            if (!image->pointerTarget || image->color.a < 0.05f || !image->IsLive()) continue;
            const auto* r = image->GetComponent<engine::RectTransform>();
            if (!r) continue;
            const engine::ScreenRect b = engine::UIScreen::Rect(*r);
            const glm::vec2 bs = b.Size();
            if (bs.x * bs.y > limit) continue;
            if (at.x + half.x < b.min.x || at.x - half.x > b.max.x || at.y + half.y < b.min.y ||
                at.y - half.y > b.max.y)
                continue;
            // above the button, or under it when there is no room above
            const float above = b.max.y + half.y + 4.0f;
            at.y = above + half.y <= screen.y ? above : b.min.y - half.y - 4.0f;
            moved = true;
        }
        if (!moved) break;
    }
    return at;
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
    const glm::vec3 screen = camera->ProjectToScreen(finish);
    const glm::vec2 size = engine::Screen::Size();
    // A buffer wider than half the screen would make the clamp bounds cross.
    const float bx = std::min(edgeBuffer, size.x * 0.5f), by = std::min(edgeBuffer, size.y * 0.5f);
    glm::vec2 at(std::clamp(screen.x, bx, size.x - bx), std::clamp(screen.y, by, size.y - by));
    at = KeepClearOfButtons(*rect, at, size);
    engine::UIScreen::SetPivotPosition(*rect, at);
}
