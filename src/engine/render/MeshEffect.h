#pragma once
// MeshEffect: the mesh-modification hook of UI graphics. A component deriving from it on the
// same object as an image or text gets ModifyMesh with the graphic's vertices each time the
// graphic is built for drawing, and may rewrite them (colours, positions). Main thread only.
#include "engine/core/Component.h"
#include "engine/render/UIMesh.h"

namespace engine {

class MeshEffect : public Component {
    ENGINE_TYPE(MeshEffect, ::engine::Component)
public:
    // Rewrites the graphic's mesh; called only while the effect is enabled and active.
    virtual void ModifyMesh(UIMesh& mesh) {}
};

} // namespace engine
