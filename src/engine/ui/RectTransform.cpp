/*
 * Lays out an element by resolving the nearest ancestor that has a RectTransform first,
 * recursively up to the canvas area, then placing this one inside it. Nothing is cached, so a call
 * always reflects the current fields.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"

ENGINE_REFLECT(engine::RectTransform) {
    Field("anchorMin", &engine::RectTransform::anchorMin);
    Field("anchorMax", &engine::RectTransform::anchorMax);
    Field("pivot", &engine::RectTransform::pivot);
    Field("anchorOffset", &engine::RectTransform::anchorOffset);
    Field("sizeOffset", &engine::RectTransform::sizeOffset);
}

namespace engine {

ScreenRect RectTransform::Rect(glm::vec2 canvasSize) const {
    ScreenRect parent{{0.0f, 0.0f}, canvasSize};
    for (GameObject* p = GetGameObject()->Parent(); p; p = p->Parent())
        if (auto* prt = p->GetComponent<RectTransform>()) {
            parent = prt->Rect(canvasSize);
            break;
        }
    const glm::vec2 psize = parent.Size();
    const glm::vec2 aMin = parent.min + psize * anchorMin;
    const glm::vec2 aMax = parent.min + psize * anchorMax;
    // Equal anchors leave sizeOffset as the whole size, while spread anchors add their span: 0 to
    // 1 across 800 units with sizeOffset -20 gives 780.
    const glm::vec2 size = (aMax - aMin) + sizeOffset;
    const glm::vec2 anchorRef = aMin + (aMax - aMin) * pivot;
    const glm::vec2 pivotPos = anchorRef + anchorOffset;
    ScreenRect r;
    r.min = pivotPos - size * pivot;
    r.max = r.min + size;
    return r;
}

} // namespace engine
