#pragma once
// What the event system tells widgets, and the interfaces a component implements to hear it.
// A component derives from engine::Component and from any of the handler interfaces; the event
// system finds handlers on the hit object or its nearest ancestor that has one.
#include "engine/core/Ref.h"

#include <glm/vec2.hpp>

namespace engine {

class GameObject;

// One pointer event as a widget sees it. Valid for the call only.
struct PointerEventData {
    int pointerId = -1;            // finger id, or MOUSE_POINTER_ID for the mouse
    glm::vec2 position{0.0f};      // screen pixels, bottom-left origin
    glm::vec2 delta{0.0f};         // movement since this pointer's previous event, pixels
    glm::vec2 pressPosition{0.0f}; // where the pointer went down
    Ref<GameObject> pointerPress;  // object that received the press (or takes the click)
    Ref<GameObject> pointerDrag;   // object that receives the drags
    Ref<GameObject> hit;           // topmost element under the pointer now (may be empty)
};

// Press: the pointer went down over this element.
class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& eventData) = 0;
};

// Release: the pointer that pressed this element went up (wherever it is now).
class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& eventData) = 0;
};

// Drag: the pointer that pressed this element moved.
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void OnDrag(const PointerEventData& eventData) = 0;
};

// Click: the pointer went down and up over this same element.
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& eventData) = 0;
};

} // namespace engine
