#include "engine/render/Material.h"

namespace engine {

void Material::SetFloat(const std::string& name, float value)
{
    m_floats[name] = value;
    ++m_version;
}

float Material::GetFloat(const std::string& name) const
{
    auto it = m_floats.find(name);
    return it == m_floats.end() ? 0.0f : it->second;
}

bool Material::SameLook(const Material& other) const
{
    return m_color == other.m_color && m_texture == other.m_texture && m_unlit == other.m_unlit &&
           GetFloat(GLOW_INTENSITY) == other.GetFloat(GLOW_INTENSITY);
}

} // namespace engine
