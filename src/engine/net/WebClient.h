#pragma once
// Runs web GET requests on libcurl's multi interface without ever blocking: Poll() does the
// work that is ready and returns, and is meant to be called once per frame. Every request
// ends (the time-out setting bounds it), so nothing waiting on one waits forever.
// Main thread only; not thread-safe.
#include "engine/core/Result.h"
#include "engine/net/WebRequest.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Settings of a client. Remote hosts are never settings of the client itself: callers build
// full addresses from their own settings.
struct WebSettings {
    // PEM file of the certificate authorities to trust instead of the system's ("" = system
    // bundle). Tests point it at a local certificate.
    std::string caFile;
    // Whole-request time limit in seconds, connecting included (default 10). A request still
    // running then ends as a connection error.
    double timeoutSeconds = 10.0;
    // Largest answer body held in memory (default 256 KiB, far above any real answer). A
    // longer answer stops being read at the limit and the request ends as a connection error
    // naming it.
    std::size_t maxBodyBytes = 256u << 10;
};

class WebClient {
public:
    explicit WebClient(WebSettings settings = {});
    ~WebClient();
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    // Starts a GET request. Only http:// and https:// addresses are fetched; an empty or
    // unusable address ends at once as a connection error. Never null.
    std::shared_ptr<WebRequest> Get(const std::string& url);

    // Moves every running request on as far as it can without waiting, and completes the
    // finished ones. Call once per frame.
    void Poll();

    // Number of requests still running.
    std::size_t InFlight() const { return m_running.size(); }

    // Current settings; changes apply to requests started afterwards.
    const WebSettings& Settings() const { return m_settings; }
    void SetSettings(WebSettings settings) { m_settings = std::move(settings); }

    // The client used by WebRequest::Get; polled by the engine every frame.
    static WebClient& Default();

    // Why url cannot be fetched at all: it is empty (an unset service host) or its scheme is
    // not http or https. Get ends such a request at once with this text.
    static Result<void> CheckAddress(const std::string& url);

private:
    struct Transfer;
    // Ends request at once as a connection error saying why; returns it.
    static std::shared_ptr<WebRequest> EndAtOnce(std::shared_ptr<WebRequest> request, std::string why);
    void Finish(Transfer& transfer, int curlCode);

    WebSettings m_settings;
    void* m_multi = nullptr; // CURLM*, kept opaque so curl stays out of this header
    std::vector<std::unique_ptr<Transfer>> m_running;
};

} // namespace engine
