#pragma once
// How a pool looks at one of its entries: whether it is "none" (an empty handle, or a scene
// object or component that is gone or being destroyed) and how it is named in log lines.
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <string>
#include <type_traits>

namespace pool_detail {

// True when the entry holds nothing usable.
template <class T>
bool IsNone(const T& entry) {
    return !static_cast<bool>(entry);
}
template <class U>
bool IsNone(const engine::Ref<U>& entry) {
    const U* object = entry.Get();
    return object == nullptr || object->IsDestroying();
}

// A name for log lines; empty when the entry has none.
template <class T>
std::string Describe(const T&) {
    return {};
}
template <class U>
std::string Describe(const engine::Ref<U>& entry) {
    const U* object = entry.Get();
    if (!object) return "none";
    if constexpr (std::is_base_of_v<engine::GameObject, U>)
        return object->Path();
    else if constexpr (std::is_base_of_v<engine::Component, U>)
        return object->GetType().name + " on " + object->GetGameObject()->Path();
    else
        return {};
}

} // namespace pool_detail
