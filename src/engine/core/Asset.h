#pragma once
// Asset: base of data assets (editor-authored data objects loaded by resource path, e.g. the
// advertising parameters). Derived types use ENGINE_TYPE(Class, ::engine::Asset).
#include "engine/core/TypeInfo.h"

#include <string>

namespace engine {

class Asset {
public:
    using ReflectBase = void;
    virtual ~Asset() = default;
    static const TypeInfo& StaticType();
    virtual const TypeInfo& GetType() const { return StaticType(); }
    // Resource path it was loaded from (empty for one made in memory).
    const std::string& ResourcePath() const { return m_path; }
    void SetResourcePath(std::string p) { m_path = std::move(p); }

private:
    std::string m_path;
};

} // namespace engine
