/*
 * Turns request results into text, hands the static Get on to the default client, and
 * percent-encodes query values.
 */
#include "engine/net/WebRequest.h"

#include "engine/net/WebClient.h"

namespace engine {

const char* ToString(WebRequestResult result) {
    switch (result) {
        case WebRequestResult::InProgress:
            return "InProgress";
        case WebRequestResult::Success:
            return "Success";
        case WebRequestResult::ConnectionError:
            return "ConnectionError";
        case WebRequestResult::ProtocolError:
            return "ProtocolError";
    }
    return "Unknown";
}

std::shared_ptr<WebRequest> WebRequest::Get(const std::string& url) { return WebClient::Default().Get(url); }

std::string WebRequest::EscapeQueryValue(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // Bytes are read as unsigned so that values of 0x80 and above still shift to a digit index of
    // 0 to 15. A space (0x20) becomes %20, and a two-byte UTF-8 letter C3 A9 becomes %C3%A9.
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

} // namespace engine
