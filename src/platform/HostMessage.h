#pragma once
// One host message (host to game) as the bridge reads it: the two integer members "iMsgId"
// (platform base + event id) and "iPararm1" (result code) of a JSON object text. Every other
// member is ignored. A member that is absent, not an integer, or outside 32 bits reads empty.
#include <cstdint>
#include <optional>
#include <string_view>

struct HostMessage {
    std::optional<int32_t> iMsgId;
    std::optional<int32_t> iPararm1;

    // The message, or nullopt when text is not one JSON object. Reads without exceptions and
    // without building a document.
    static std::optional<HostMessage> Parse(std::string_view text);
};
