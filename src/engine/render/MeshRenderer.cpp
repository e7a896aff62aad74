/*
 * Resolves a renderer's content fields into meshes and a material, and registers it with the
 * RenderSystem while it is enabled. The mesh name is tried as a built-in shape first, then as a
 * model path. The material is built on first request, from the asset if one is set and otherwise
 * from the inline fields. A private copy made by GetMaterial takes precedence over the shared one
 * until SetCommonMaterial drops it.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/content/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialAsset.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSystem.h"

#include <map>

ENGINE_REFLECT(engine::MeshRenderer) {
    Field("mesh", &engine::MeshRenderer::mesh);
    Field("material", &engine::MeshRenderer::material);
    Field("color", &engine::MeshRenderer::color);
    Field("texture", &engine::MeshRenderer::texture);
    Field("unlit", &engine::MeshRenderer::unlit);
    Field("floats", &engine::MeshRenderer::floats);
}

namespace engine {

// Defined in MaterialAsset.cpp, so inline textures and asset textures go through the same cache.
std::shared_ptr<Texture> LoadTextureResource(const std::string& path);

namespace {
// glTF models by resource path, loaded once; a missing one is remembered as empty.
const std::vector<std::shared_ptr<Mesh>>& LoadModel(const std::string& path, const std::string& who) {
    static std::map<std::string, std::vector<std::shared_ptr<Mesh>>> cache;
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    // This creates the empty entry before loading, so every failure below leaves it behind and
    // later calls return it without another warning. The warning therefore names only the first
    // renderer that asked.
    auto& parts = cache[path];
    for (const char* ext : {".glb", ".gltf"}) {
        const std::string file = Resources::Locate("Resources/" + path + ext);
        if (file.empty()) continue;
        auto model = Mesh::LoadGltf(file);
        if (model.HasError())
            Log::Warning(model.Error() + " (" + who + ")");
        else
            parts = std::move(*model);
        return parts;
    }
    Log::Warning("MeshRenderer on " + who + ": no shape or model named \"" + path + "\"");
    return parts;
}
} // namespace

void MeshRenderer::Awake() { LoadMesh(); }

void MeshRenderer::OnEnable() {
    if (auto* system = World::Current().GetSystem<RenderSystem>()) system->Add(this);
}

void MeshRenderer::OnDisable() {
    if (auto* system = World::Current().GetSystem<RenderSystem>()) system->Remove(this);
}

void MeshRenderer::LoadMesh() {
    // Set even when nothing is found, so Meshes() does not repeat the lookup on each call.
    m_meshLoaded = true;
    m_meshes.clear();
    PrimitiveShape shape;
    if (ParsePrimitiveShape(mesh, shape))
        m_meshes.push_back(Mesh::Primitive(shape));
    else if (!mesh.empty())
        m_meshes = LoadModel(mesh, GetGameObject()->Path());
}

const std::vector<std::shared_ptr<Mesh>>& MeshRenderer::Meshes() {
    // Covers a call that comes before Awake has run.
    if (!m_meshLoaded) LoadMesh();
    return m_meshes;
}

void MeshRenderer::SetMesh(const std::string& name) {
    mesh = name;
    LoadMesh();
}

void MeshRenderer::SetMeshes(std::vector<std::shared_ptr<Mesh>> meshes) {
    mesh.clear();
    // Marks the list as loaded, so Meshes() does not replace the given meshes by looking up the
    // cleared name.
    m_meshLoaded = true;
    m_meshes = std::move(meshes);
}

void MeshRenderer::BuildMaterial() {
    if (material) {
        m_shared = material->Get();
        return;
    }
    m_shared = std::make_shared<Material>(color);
    m_shared->SetUnlit(unlit);
    m_shared->SetMainTexture(LoadTextureResource(texture));
    for (const auto& [name, value] : floats) m_shared->SetFloat(name, value);
}

const std::shared_ptr<Material>& MeshRenderer::CommonMaterial() {
    if (m_own) return m_own;
    // Also rebuilds from the fields after SetCommonMaterial was given null.
    if (!m_shared) BuildMaterial();
    return m_shared;
}

void MeshRenderer::SetCommonMaterial(std::shared_ptr<Material> newMaterial) {
    m_shared = std::move(newMaterial);
    m_own.reset();
}

Material* MeshRenderer::GetMaterial() {
    if (!m_own) {
        if (!m_shared) BuildMaterial();
        // Colour, flags and parameters are copied, but the texture pointer still refers to the
        // same Texture. Later changes to the shared material no longer reach this renderer.
        m_own = std::make_shared<Material>(*m_shared);
    }
    return m_own.get();
}

} // namespace engine
