/*
 * Picks one store's boolean out of a JSON text, reporting bad input through an empty result and an
 * optional reason.
 */
#include "platform/CloudConfig.h"

#include "platform/PlatformMessage.h"

#include <nlohmann/json.hpp>

namespace Varn {

const char* CloudConfig::KeyFor(int32_t channel) {
    return channel == PlatformMessage::PLATFORM_OPPO   ? "oppo"
           : channel == PlatformMessage::PLATFORM_VIVO ? "vivo"
                                                       : "hw";
}

std::optional<bool> CloudConfig::SwitchFor(std::string_view body, int32_t channel, std::string* why) {
    // The false turns exceptions off, so malformed text comes back as a discarded value, tested
    // next.
    const nlohmann::json j = nlohmann::json::parse(body, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        if (why) *why = "not a JSON object";
        return std::nullopt;
    }
    const char* key = KeyFor(channel);
    auto it = j.find(key);
    // A string "true" or a number 1 is refused as well, which keeps "no usable switch" apart from
    // false.
    if (it == j.end() || !it->is_boolean()) {
        if (why) *why = std::string("no boolean \"") + key + "\"";
        return std::nullopt;
    }
    return it->get<bool>();
}

} // namespace Varn
