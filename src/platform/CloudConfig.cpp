/*
 * Picks one store's boolean out of a downloaded JSON text, using the channel number to choose the
 * member; a failure gives no value, with a reason for the caller.
 */
#include "platform/CloudConfig.h"

#include "platform/PlatformMessage.h"

#include "engine/core/JsonRead.h"

namespace Varn {

const char* CloudConfig::KeyFor(int32_t channel) {
    return channel == PlatformMessage::PLATFORM_OPPO   ? "oppo"
           : channel == PlatformMessage::PLATFORM_VIVO ? "vivo"
                                                       : "hw";
}

std::optional<bool> CloudConfig::SwitchFor(std::string_view body, int32_t channel, std::string* why) {
    const engine::Result<engine::Json> parsed = engine::ParseJson(body, "cloud config");
    // The error test comes first because the parsed value may be read only after a successful
    // parse.
    if (parsed.HasError() || !parsed->is_object()) {
        if (why) *why = parsed.Ok() ? "not a JSON object" : "not a JSON object (" + parsed.Error() + ")";
        return std::nullopt;
    }
    const engine::Json& j = *parsed;
    const char* key = KeyFor(channel);
    auto it = j.find(key);
    // Nothing is converted: a member holding 1 or "true" counts as missing, so the caller can tell
    // an unusable config from a plain false.
    if (it == j.end() || !it->is_boolean()) {
        if (why) *why = std::string("no boolean \"") + key + "\"";
        return std::nullopt;
    }
    return it->get<bool>();
}

} // namespace Varn
