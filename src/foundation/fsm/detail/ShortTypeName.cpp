/*
 * Turns a type_info name into a short key: demangles it through the C++ ABI, then cuts everything
 * up to the last top-level "::".
 */
#include "foundation/fsm/detail/ShortTypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace fsm_detail {

std::string StripQualifiers(std::string_view demangled) {
    // Only a "::" outside brackets separates qualifiers: "(anonymous namespace)::A" and
    // "Wrap<ns::B>" keep what is inside their brackets.
    size_t start = 0;
    int depth = 0;
    for (size_t i = 0; i < demangled.size(); ++i) {
        const char c = demangled[i];
        if (c == '<' || c == '(' || c == '[')
            ++depth;
        else if (c == '>' || c == ')' || c == ']')
            --depth;
        else if (depth == 0 && c == ':' && i + 1 < demangled.size() && demangled[i + 1] == ':') {
            // Each later separator moves start on: "game::Enemy::Chase" gives 6, then 13, leaving
            // "Chase".
            start = i + 2;
            ++i;
        }
    }
    return std::string(demangled.substr(start));
}

std::string ShortTypeName(const std::type_info& type) {
    int status = 0;
    // The demangler returns a malloc'd buffer, hence free as deleter; StripQualifiers copies the
    // text before it is released.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    // When demangling fails the raw name is used, so there is still a key.
    return StripQualifiers(status == 0 && demangled ? std::string_view(demangled.get())
                                                    : std::string_view(type.name()));
}

} // namespace fsm_detail
