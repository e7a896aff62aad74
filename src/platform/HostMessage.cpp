/*
 * Turns a host's JSON text into two optional integers, matched to fields by key order.
 */
#include "platform/HostMessage.h"

#include "engine/core/JsonRead.h"

std::optional<HostMessage> HostMessage::Parse(std::string_view text) {
    const auto values = engine::ReadObjectInt32s(text, {"iMsgId", "iPararm1"});
    if (!values) return std::nullopt;
    return HostMessage{(*values)[0], (*values)[1]};
}
