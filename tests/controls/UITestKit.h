#pragma once
// Builds screen-space UI in code and drives it with fed touches, for the controls' tests.
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIScreen.h"

#include <string>

namespace uikit {

inline constexpr float kDt = 1.0f / 60.0f;

// A root canvas covering a 1280 x 720 screen.
inline engine::GameObject* MakeCanvas(engine::World& world, const std::string& name = "Canvas") {
    engine::Screen::SetSize(1280, 720);
    auto* go = world.CreateGameObject(name);
    go->AddComponent<engine::Canvas>();
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeOffset = {0, 0};
    return go;
}

// An element anchored at its parent's bottom-left, centred (pivot 0.5) at `centre`.
inline engine::GameObject* MakeElement(engine::World& world, engine::GameObject* parent, const std::string& name,
                                       glm::vec2 centre, glm::vec2 size, bool image = true) {
    auto* go = world.CreateGameObject(name, parent->GetTransform());
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->pivot = {0.5f, 0.5f};
    rt->anchorOffset = centre;
    rt->sizeOffset = size;
    if (image) go->AddComponent<engine::Image>();
    return go;
}

inline engine::RectTransform* Rect(engine::GameObject* go) { return go->GetComponent<engine::RectTransform>(); }

// Screen position of an element's pivot.
inline glm::vec2 At(engine::GameObject* go) { return engine::UIScreen::PivotPosition(*Rect(go)); }

// Feeds one touch event and runs a frame.
inline void Touch(engine::World& world, int finger, engine::PointerPhase phase, glm::vec2 at) {
    engine::Input::FeedTouch(finger, phase, at);
    world.RunFrame(kDt);
}

inline void Tap(engine::World& world, glm::vec2 at) {
    Touch(world, 0, engine::PointerPhase::Down, at);
    Touch(world, 0, engine::PointerPhase::Up, at);
}

} // namespace uikit
