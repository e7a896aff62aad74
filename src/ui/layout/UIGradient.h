#pragma once
// UIGradient: recolours the vertices of the UI graphic on its object with a colour gradient
// along the graphic's height (Vertical) or width (Horizontal), shifted by Offset. Main thread.
#include "engine/core/EnumValues.h"
#include "engine/render/Gradient.h"
#include "engine/render/MeshEffect.h"

#include <vector>

class UIGradient : public engine::MeshEffect {
    ENGINE_TYPE(UIGradient, ::engine::MeshEffect)
public:
    enum class Type { Vertical = 0, Horizontal = 1 };

    // Called by the UI pass each time the graphic's mesh is built.
    void ModifyMesh(engine::UIMesh& mesh) override;

    Type GradientType = Type::Vertical;
    float Offset = 0.0f;
    engine::Gradient gradient;

private:
    std::vector<engine::UIVertex> vertexList;
};
ENGINE_ENUM_VALUES(UIGradient::Type, Vertical, Horizontal);
