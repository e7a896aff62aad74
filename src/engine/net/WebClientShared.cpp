// The parts of WebClient both forms share (libcurl's in WebClient.cpp, the browser's in
// WebClientFetch.cpp): the default client, the check of an address before anything is
// fetched, and a request that ends at once.
#include "engine/net/WebClient.h"

#include <cctype>

namespace engine {

namespace {
bool HasWebScheme(const std::string& url) {
    auto startsWith = [&](const char* prefix) {
        const std::size_t n = std::char_traits<char>::length(prefix);
        if (url.size() < n) return false;
        for (std::size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}
} // namespace

WebClient& WebClient::Default() {
    static WebClient client;
    return client;
}

Result<void> WebClient::CheckAddress(const std::string& url) {
    if (url.empty()) return Failure("no address: the service host is not configured");
    // Addresses often come from settings or remote config; only web schemes are fetched so
    // such text can never read local files or speak other protocols.
    if (!HasWebScheme(url)) return Failure("unsupported address (only http and https): " + url);
    return {};
}

std::shared_ptr<WebRequest> WebClient::EndAtOnce(std::shared_ptr<WebRequest> request, std::string why) {
    request->m_result = WebRequestResult::ConnectionError;
    request->m_error = std::move(why);
    request->Complete();
    return request;
}

} // namespace engine
