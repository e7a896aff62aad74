/*
 * Turns a material's content fields into one Material that its users share, and loads the images
 * that materials name. Get builds the Material on first use and hands out the same one afterwards.
 * Its texture comes from LoadTextureResource, whose cache is keyed by resource path, so materials
 * naming the same path share one Texture.
 */
#include "engine/render/MaterialAsset.h"

#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

#include <map>

ENGINE_REFLECT(engine::MaterialAsset) {
    Field("color", &engine::MaterialAsset::color);
    Field("texture", &engine::MaterialAsset::texture);
    Field("unlit", &engine::MaterialAsset::unlit);
    Field("floats", &engine::MaterialAsset::floats);
}

namespace engine {

// Shared with MeshRenderer: images by resource path, loaded once.
std::shared_ptr<Texture> LoadTextureResource(const std::string& path) {
    static std::map<std::string, std::shared_ptr<Texture>> cache;
    if (path.empty()) return nullptr;
    // A hit may be a null entry: failures are cached too, so a bad path warns once.
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    for (const char* ext : {".png", ".jpg", ".tga"}) {
        const std::string file = Resources::Locate("Resources/" + path + ext);
        if (file.empty()) continue;
        auto loaded = Texture::LoadFile(file);
        if (loaded.HasError()) {
            Log::Warning(loaded.Error());
            // The first extension found decides: a .png that fails to load is not followed by a
            // try at .jpg.
            return cache[path] = nullptr;
        }
        std::shared_ptr<Texture> texture = std::move(loaded).Get();
        texture->SetSurface(true); // materials' textures cover meshes: repeat, mipmapped
        return cache[path] = texture;
    }
    Log::Warning("no image at resource path " + path);
    return cache[path] = nullptr;
}

const std::shared_ptr<Material>& MaterialAsset::Get() {
    // The fields are read only here; changing them after the first call leaves the built material
    // as it is.
    if (!m_material) {
        m_material = std::make_shared<Material>(color);
        m_material->SetName(ResourcePath());
        m_material->SetUnlit(unlit);
        m_material->SetMainTexture(LoadTextureResource(texture));
        for (const auto& [name, value] : floats) m_material->SetFloat(name, value);
    }
    return m_material;
}

} // namespace engine
