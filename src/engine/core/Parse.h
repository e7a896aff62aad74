#pragma once
// Reading numbers from outside text (stored strings, script arguments) without exceptions.
#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

// A whole decimal integer with an optional sign ("+3600", "-600", "1798113900"); nullopt when
// the text holds anything else or the value does not fit.
inline std::optional<int64_t> ParseInt64(std::string_view text) {
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

} // namespace engine
