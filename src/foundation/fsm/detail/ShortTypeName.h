#pragma once
// The short class name of a C++ type, as a state machine keys its states: the demangled name
// without namespaces or enclosing classes ("game::Enemy::Chase" -> "Chase"); template
// arguments are kept as written ("Wrap<game::Idle>").
#include <string>
#include <string_view>
#include <typeinfo>

namespace fsm_detail {

// Strips the qualifiers from a demangled name.
std::string StripQualifiers(std::string_view demangled);
// Demangles a typeid name and strips the qualifiers.
std::string ShortTypeName(const std::type_info& type);

// The short name of T, worked out once.
template <class T>
const std::string& ShortTypeNameOf() {
    static const std::string name = ShortTypeName(typeid(T));
    return name;
}

} // namespace fsm_detail
