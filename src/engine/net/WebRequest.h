#pragma once
// One web GET request and its outcome. Created by WebClient::Get (or WebRequest::Get, which
// uses the default client); filled in by the client's Poll(), so it only changes on the main
// thread, between frames. It is an async operation: a routine can co_await the shared_ptr.
#include "engine/core/AsyncOperation.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine {

class WebClient;

// How a request ended.
enum class WebRequestResult {
    InProgress = 0,      // not finished yet
    Success = 1,         // the server answered with a status below 400
    ConnectionError = 2, // no answer: bad address, refused, TLS check failed, timed out
    ProtocolError = 3,   // the server answered with an error status (400 or above)
};

// Readable name of a result ("Success", "ConnectionError", ...).
const char* ToString(WebRequestResult result);

class WebRequest : public AsyncOperation {
public:
    // Starts a GET on the default client; the handle is never null. Main thread only.
    static std::shared_ptr<WebRequest> Get(const std::string& url);
    // Percent-encodes text for use as one query value (everything but A-Z a-z 0-9 - . _ ~).
    static std::string EscapeQueryValue(std::string_view text);

    // The address as given.
    const std::string& Url() const { return m_url; }
    // IsDone() (from AsyncOperation) is true once the request has ended, whatever the outcome.
    // The outcome; InProgress until done.
    WebRequestResult Result() const { return m_result; }
    // HTTP status code of the answer; 0 when there was none.
    long ResponseCode() const { return m_responseCode; }
    // Why the request failed ("" on success).
    const std::string& Error() const { return m_error; }
    // The answer's body as raw bytes (may hold any byte, including zeros); also set on a
    // protocol error.
    const std::string& Body() const { return m_body; }
    // Asks the client to drop this request; it ends as a connection error on the next Poll().
    void Abort() { m_abortRequested = true; }

private:
    friend class WebClient;
    explicit WebRequest(std::string url) : m_url(std::move(url)) {}

    std::string m_url;
    WebRequestResult m_result = WebRequestResult::InProgress;
    long m_responseCode = 0;
    std::string m_error;
    std::string m_body;
    bool m_abortRequested = false;
};

} // namespace engine
