/*
 * Stores floats by name; reading an unset name adds no entry, so HasFloat stays false.
 */
#include "engine/render/Material.h"

namespace engine {

void Material::SetFloat(const std::string& name, float value) { m_floats[name] = value; }

float Material::GetFloat(const std::string& name) const {
    auto it = m_floats.find(name);
    return it == m_floats.end() ? 0.0f : it->second;
}

} // namespace engine
