#pragma once
// The values an enumeration may take, for reflection. Beside the enum, in its namespace:
//
//   enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };
//   ENGINE_ENUM_VALUES(FillMethod, Horizontal, Vertical, Radial360);
//
// (an enum inside a class: ENGINE_ENUM_VALUES(UIGradient::Type, Vertical, Horizontal) after the
// class). A reflected field or operation parameter of an enum type takes only these values: any
// other integer from content or a script is refused. Every reflected enum needs its list (the
// build says which one lacks it); a new enumerator goes into the list too.
#include <array>
#include <cstdint>
#include <type_traits>

#define ENGINE_ENUM_VALUES(Enum, ...)                        \
    [[maybe_unused]] constexpr auto EngineEnumValues(Enum) { \
        using enum Enum;                                     \
        return std::array{__VA_ARGS__};                      \
    }

namespace engine {
namespace detail {
template <class E, class = void>
struct HasEnumValues : std::false_type {};
template <class E>
struct HasEnumValues<E, std::void_t<decltype(EngineEnumValues(E{}))>> : std::true_type {};
} // namespace detail

// True when i is one of E's listed values.
template <class E>
constexpr bool IsEnumValue(int64_t i) {
    static_assert(detail::HasEnumValues<E>::value,
                  "a reflected enum needs ENGINE_ENUM_VALUES(Enum, ...) beside its declaration");
    for (E e : EngineEnumValues(E{}))
        if (int64_t(std::underlying_type_t<E>(e)) == i) return true;
    return false;
}
} // namespace engine
