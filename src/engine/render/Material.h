#pragma once
// The look of a surface: a colour, an optional texture and named float parameters. Shared
// between renderers by default; a renderer that changes its own takes a copy first.
// "_GlowIntensity" makes the surface glow in its colour (0 = no glow). Main thread only.
#include <glm/vec4.hpp>

#include <map>
#include <memory>
#include <string>

namespace engine {

class Texture;

class Material {
public:
    // The parameter that makes a material glow.
    static constexpr const char* GLOW_INTENSITY = "_GlowIntensity";
    // World units per repeat of the texture, laid out along the surface in world space
    // (boxes scaled into walls and ground keep their texel size); 0 uses the mesh's own UVs.
    static constexpr const char* TILING = "_Tiling";
    // 0: the surface casts no shadow from the moon (the ground: nothing lies under it).
    static constexpr const char* CAST_SHADOWS = "_CastShadows";

    Material() = default;
    explicit Material(glm::vec4 color) : m_color(color) {}

    const std::string& Name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }

    const glm::vec4& Color() const { return m_color; }
    void SetColor(const glm::vec4& color) { m_color = color; }

    // The texture multiplied with the colour; nullptr for plain colour.
    const std::shared_ptr<Texture>& MainTexture() const { return m_texture; }
    void SetMainTexture(std::shared_ptr<Texture> texture) { m_texture = std::move(texture); }

    // Unlit surfaces ignore the lights (markers, effects) but still take the fog.
    bool Unlit() const { return m_unlit; }
    void SetUnlit(bool unlit) { m_unlit = unlit; }

    // Named float parameters; reading an unset one gives 0.
    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;
    bool HasFloat(const std::string& name) const { return m_floats.count(name) != 0; }
    const std::map<std::string, float>& Floats() const { return m_floats; }

private:
    std::string m_name;
    glm::vec4 m_color{1.0f};
    std::shared_ptr<Texture> m_texture;
    bool m_unlit = false;
    std::map<std::string, float> m_floats;
};

} // namespace engine
