#pragma once
// MoveStick: the on-screen movement stick, on its touch area. Dragging gives a value of
// length at most 1 (x right, y up), zero inside the dead zone, published to everyone through
// the class-wide OnMoveInputChanged on every press and drag, and zero on release. Fixed: the
// disc stays put; Floating: it appears under the finger; Dynamic: it also follows the finger
// once the finger leaves moveThreshold * maxRadius.
#include "engine/core/Component.h"
#include "engine/core/EnumValues.h"
#include "engine/core/Event.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

#include <glm/vec2.hpp>

enum class StickMode { Fixed = 0, Floating = 1, Dynamic = 2 };
ENGINE_ENUM_VALUES(StickMode, Fixed, Floating, Dynamic);

class MoveStick : public engine::Component,
                  public engine::PointerDownHandler,
                  public engine::DragHandler,
                  public engine::PointerUpHandler {
    ENGINE_TYPE(MoveStick, ::engine::Component)
public:
    // Receives the stick value; main thread, raised from the UI event step.
    static inline engine::Event<glm::vec2> OnMoveInputChanged;

    void Start() override;
    void OnPointerDown(const engine::PointerEventData& eventData) override;
    void OnDrag(const engine::PointerEventData& eventData) override;
    void OnPointerUp(const engine::PointerEventData& eventData) override;

    // Shows or hides the disc as mode wants it (does not change stickMode).
    void SetMode(StickMode mode);
    // A screen position as a local point of the touch area (canvas units from its pivot).
    glm::vec2 ScreenPointToAnchoredPosition(glm::vec2 screenPosition) const;

    const glm::vec2& Input() const { return input; }
    bool IsDragging() const { return isDragging; }
    float MaxRadius() const { return maxRadius; }

    StickMode stickMode = StickMode::Floating;
    engine::Ref<engine::RectTransform> background; // the disc
    engine::Ref<engine::RectTransform> handle;     // the knob, a child of the disc
    float moveThreshold = 1.0f;
    float deadZone = 0.1f;

private:
    float ScaleFactor() const;

    engine::Ref<engine::RectTransform> baseRect;
    engine::Ref<engine::Canvas> canvas;
    glm::vec2 input{0.0f};
    glm::vec2 center{0.5f, 0.5f};
    bool isDragging = false;
    glm::vec2 startPosition{0.0f};
    float maxRadius = 0.0f;
};
