#pragma once
// Triangle meshes on the CPU side: the primitive shapes and whatever a glTF file holds.
// Plain values, any thread; the Renderer uploads them.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <glm/gtc/type_precision.hpp>

#include "engine/anim/Skin.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct MeshVertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec2 uv{0.0f};
    glm::vec4 color{1.0f}; // vertex colour (a model's COLOR_0; white for shapes)
};

// The built-in shapes, sized like the usual editor primitives.
enum class PrimitiveShape {
    Box,      // 1 x 1 x 1, centred
    Plane,    // 10 x 10 in XZ, facing +Y
    Sphere,   // diameter 1
    Capsule,  // height 2 along Y, radius 0.5
    Cylinder, // height 2 along Y, radius 0.5
    Quad,     // 1 x 1 in XY, facing +Z
};

// Parses "Box", "Plane", "Sphere", "Capsule", "Cylinder", "Quad"; false for anything else.
bool ParsePrimitiveShape(const std::string& text, PrimitiveShape& out);

struct MeshData {
    std::string name;
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices; // triangles, counter-clockwise front faces
    glm::vec4 baseColor{1.0f};     // the colour a model file gave this part (white for shapes)
    glm::vec3 boundsMin{0.0f};
    glm::vec3 boundsMax{0.0f};
    // A skinned part: per vertex up to four joints of `skin` and their weights (summing to 1),
    // the vertices in the bind pose. Empty for everything else.
    std::vector<glm::u8vec4> joints;
    std::vector<glm::vec4> weights;
    std::shared_ptr<const SkinData> skin; // the model's skeleton and clips (skinned parts only)

    bool Skinned() const { return skin != nullptr; }

    // Recomputes boundsMin/boundsMax from the vertices.
    void ComputeBounds();

    // The mesh of a built-in shape; `segments` sets the roundness of curved ones (at least 6).
    static MeshData Primitive(PrimitiveShape shape, int segments = 24);
};

} // namespace engine
