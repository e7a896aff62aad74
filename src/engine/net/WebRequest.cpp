#include "engine/net/WebRequest.h"

#include "engine/net/WebClient.h"

namespace engine {

const char* ToString(WebRequestResult result) {
    switch (result) {
        case WebRequestResult::InProgress: return "InProgress";
        case WebRequestResult::Success: return "Success";
        case WebRequestResult::ConnectionError: return "ConnectionError";
        case WebRequestResult::ProtocolError: return "ProtocolError";
    }
    return "Unknown";
}

std::shared_ptr<WebRequest> WebRequest::Get(const std::string& url) {
    return WebClient::Default().Get(url);
}

} // namespace engine
