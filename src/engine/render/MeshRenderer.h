#pragma once
// MeshRenderer: draws a mesh on its object with a material. The mesh is a built-in shape
// ("Box", "Plane", "Sphere", "Capsule", "Cylinder", "Quad") or a glTF model by resource path
// ("Models/Totem": content/Resources/Models/Totem.glb or .gltf). The material comes from a
// material asset or from the inline fields; renderers share it until GetMaterial() gives this
// renderer its own copy (so changing it changes only this renderer). Main thread only.
#include "engine/core/Component.h"

#include <glm/glm.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Material;
class MaterialAsset;
class Mesh;

class MeshRenderer : public Component {
    ENGINE_TYPE(MeshRenderer, ::engine::Component)
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // The material shared with other renderers (do not change it for one renderer).
    const std::shared_ptr<Material>& CommonMaterial();
    void SetCommonMaterial(std::shared_ptr<Material> material);
    // This renderer's own material, copied from the shared one on first call.
    Material* GetMaterial();

    // The parts drawn (one per glTF primitive; one for a shape); empty when the mesh is unknown.
    const std::vector<std::shared_ptr<Mesh>>& Meshes();
    const std::string& MeshName() const { return mesh; }
    // Switches to another shape or model.
    void SetMesh(const std::string& name);
    // Draws meshes made in code instead (a bolt, a generated shape); the mesh name is cleared.
    void SetMeshes(std::vector<std::shared_ptr<Mesh>> meshes);
    // The joints' matrices a skinned model is drawn with (a SkinnedAnimation beside it fills
    // them each frame); empty: the model stands in its bind pose.
    std::vector<glm::mat4>& JointMatrices() { return m_joints; }

private:
    void LoadMesh();
    void BuildMaterial();

    std::string mesh = "Box";
    std::shared_ptr<MaterialAsset> material; // a material asset, or empty for the inline fields
    glm::vec4 color{1.0f};
    std::string texture; // resource path of an image, or empty
    bool unlit = false;
    std::map<std::string, float> floats; // named parameters ("_GlowIntensity")

    std::vector<std::shared_ptr<Mesh>> m_meshes;
    bool m_meshLoaded = false;
    std::vector<glm::mat4> m_joints;
    std::shared_ptr<Material> m_shared;
    std::shared_ptr<Material> m_own;
};

} // namespace engine
