/*
 * Replaces vertex colours with gradient colours according to each vertex's place between the
 * lowest and highest position on the chosen axis. ModifyMesh makes two passes: one to find that
 * range, one to write colours.
 */
#include "ui/layout/UIGradient.h"

#include "engine/core/Reflect.h"

ENGINE_REFLECT(UIGradient) {
    Field("GradientType", &UIGradient::GradientType);
    Field("Offset", &UIGradient::Offset);
    Field("gradient", &UIGradient::gradient);
}

void UIGradient::ModifyMesh(engine::UIMesh& mesh) {
    if (!IsLive() || mesh.VertexCount() == 0) return;
    vertexList.clear();
    mesh.GetVertexStream(vertexList);
    if (vertexList.empty()) return;
    const int axis = GradientType == Type::Vertical ? 1 : 0;
    float min = vertexList.front().position[axis];
    float max = min;
    // The first vertex already seeds min and max, so the loop stops at 1; that also keeps the
    // unsigned index from wrapping below zero.
    for (size_t i = vertexList.size() - 1; i >= 1; --i) {
        const float c = vertexList[i].position[axis];
        if (c > max)
            max = c;
        else if (c < min)
            min = c;
    }
    // A graphic with no extent along the axis takes the colour at the start, not a division by zero.
    const float span = max - min;
    for (int i = 0; i < mesh.VertexCount(); ++i) {
        engine::UIVertex v = mesh.GetVertex(i);
        // With min 0, max 200 and Offset 0.1, a vertex at 50 gives 0.25 - 0.1 = 0.15. A non-zero
        // Offset can push t outside 0 to 1; it is not clamped here.
        const float t = (span > 0.0f ? (v.position[axis] - min) / span : 0.0f) - Offset;
        v.color = engine::ToColor32(gradient.Evaluate(t));
        mesh.SetVertex(i, v);
    }
}
