/*
 * Carries each GET as a heap-allocated Transfer that ties one curl easy handle to its WebRequest
 * and to the buffers curl writes into. Get checks the address, configures the handle and adds it
 * to the client's multi handle; nothing is sent until Poll drives it. During Poll, curl calls
 * AppendBody and KeepStatusLine as data arrives, then Finish turns curl's result code and the HTTP
 * status into the request's outcome. Poll frees finished transfers last, after curl's messages
 * have been read.
 */
#include "engine/net/WebClient.h"

// The desktop and phone form, on libcurl; the web build has its own (WebClientFetch.cpp).
#ifndef __EMSCRIPTEN__
#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>
#include <mutex>

namespace engine {

namespace {
// Where curl writes an answer's body, and how much of it may be held.
struct BodySink {
    std::string* body = nullptr;
    std::size_t maxBytes = 0;
    bool tooLarge = false;
};
} // namespace

// curl holds raw pointers to errorBuffer, statusLine, sink and the Transfer itself, so the object
// must not move or die before its easy handle is cleaned up.
struct WebClient::Transfer {
    // Shared ownership keeps the body buffer alive even if the caller drops the request while it
    // runs.
    std::shared_ptr<WebRequest> request;
    CURL* easy = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    std::string statusLine; // last "HTTP/..." header line, for readable protocol errors
    BodySink sink;
};

namespace {

void GlobalInitOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t AppendBody(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<BodySink*>(user);
    const size_t bytes = size * count;
    // The min keeps the subtraction from wrapping below zero. With a limit of 262144 and 262000
    // bytes held, 144 remain: a 144-byte chunk fits, a 145-byte chunk is refused whole.
    if (bytes > sink->maxBytes - std::min(sink->body->size(), sink->maxBytes)) {
        // Returning less than was handed over makes curl end the transfer (a write error).
        sink->tooLarge = true;
        return 0;
    }
    sink->body->append(data, bytes);
    return bytes;
}

size_t KeepStatusLine(char* data, size_t size, size_t count, void* user) {
    auto* line = static_cast<std::string*>(user);
    std::string_view header(data, size * count);
    // curl passes one header line per call, without a terminating zero. An interim reply such as
    // 103 brings its own status line, which the final one replaces.
    if (header.rfind("HTTP/", 0) == 0) {
        while (!header.empty() && (header.back() == '\r' || header.back() == '\n')) header.remove_suffix(1);
        line->assign(header.substr(0, 200));
    }
    return size * count;
}

} // namespace

WebClient::WebClient(WebSettings settings) : m_settings(std::move(settings)) {
    GlobalInitOnce();
    m_multi = curl_multi_init();
}

// Ends whatever still runs as a connection error so that its waiters are told, and detaches those
// easy handles before the multi handle goes.
WebClient::~WebClient() {
    auto* multi = static_cast<CURLM*>(m_multi);
    for (auto& t : m_running) {
        curl_multi_remove_handle(multi, t->easy);
        curl_easy_cleanup(t->easy);
        t->request->m_result = WebRequestResult::ConnectionError;
        t->request->m_error = "request aborted: the web client shut down";
        t->request->Complete();
    }
    m_running.clear();
    if (multi) curl_multi_cleanup(multi);
}

std::shared_ptr<WebRequest> WebClient::Get(const std::string& url) {
    std::shared_ptr<WebRequest> request(new WebRequest(url));
    auto fail = [&](std::string why) { return EndAtOnce(request, std::move(why)); };
    if (auto address = CheckAddress(url); address.HasError()) return fail(address.Error());
    if (!m_multi) return fail("web client could not start");

    auto transfer = std::make_unique<Transfer>();
    transfer->request = request;
    transfer->sink = {&request->m_body, m_settings.maxBodyBytes, false};
    CURL* easy = curl_easy_init();
    if (!easy) return fail("could not create a transfer");
    transfer->easy = easy;

    // Rounded up and held to at least 1, because curl takes a CURLOPT_TIMEOUT_MS of 0 as no limit;
    // 0.0015 s becomes 2 ms.
    const long timeoutMs = static_cast<long>(std::max(1.0, std::ceil(m_settings.timeoutSeconds * 1000.0)));
    bool ok = true;
    // Later options are still applied after a failure; ok stays false once one has failed, for the
    // single check below.
    auto set = [&](CURLcode code) { ok = ok && code == CURLE_OK; };
    set(curl_easy_setopt(easy, CURLOPT_URL, url.c_str()));
    set(curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L));
    set(curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https"));
    set(curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L));
    set(curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs));
    set(curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs));
    // The environment's proxy variables must not reroute game traffic (nor loopback tests).
    set(curl_easy_setopt(easy, CURLOPT_PROXY, ""));
    set(curl_easy_setopt(easy, CURLOPT_NOPROXY, "*"));
    set(curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L));
    set(curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L));
    if (!m_settings.caFile.empty()) set(curl_easy_setopt(easy, CURLOPT_CAINFO, m_settings.caFile.c_str()));
    set(curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &AppendBody));
    set(curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer->sink));
    set(curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &KeepStatusLine));
    set(curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer->statusLine));
    set(curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer));
    set(curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get()));
    if (!ok) {
        curl_easy_cleanup(easy);
        return fail("could not set up the request for " + url);
    }
    if (curl_multi_add_handle(static_cast<CURLM*>(m_multi), easy) != CURLM_OK) {
        curl_easy_cleanup(easy);
        return fail("could not start the request for " + url);
    }
    // Moving the unique_ptr leaves the Transfer at its address, so the pointers handed to curl
    // stay valid even when the vector reallocates.
    m_running.push_back(std::move(transfer));
    return request;
}

void WebClient::Poll() {
    if (m_running.empty()) return;
    auto* multi = static_cast<CURLM*>(m_multi);

    // By index: completing a request may start another one (m_running grows).
    for (std::size_t i = 0; i < m_running.size(); ++i) {
        Transfer& t = *m_running[i];
        if (t.request->m_abortRequested && !t.request->IsDone()) Finish(t, CURLE_ABORTED_BY_CALLBACK);
    }

    int stillRunning = 0;
    curl_multi_perform(multi, &stillRunning);

    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* transfer = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&transfer));
        // A request aborted in the loop above keeps its handle in the multi until the end of Poll,
        // so curl may still report it; the IsDone check prevents a second completion.
        if (transfer && !transfer->request->IsDone()) Finish(*transfer, msg->data.result);
    }

    // Remove finished transfers only after the message loop: Finish must not free a
    // transfer whose message is still queued.
    auto firstDone = std::remove_if(m_running.begin(), m_running.end(), [&](const std::unique_ptr<Transfer>& t) {
        if (!t->request->IsDone()) return false;
        curl_multi_remove_handle(multi, t->easy);
        curl_easy_cleanup(t->easy);
        return true;
    });
    m_running.erase(firstDone, m_running.end());
}

// Sets the outcome but leaves the Transfer in m_running for Poll to remove. The order of the tests
// matters: an oversized body also arrives as a curl write error, so tooLarge is tested before the
// general failure.
void WebClient::Finish(Transfer& transfer, int curlCode) {
    WebRequest& request = *transfer.request;
    long status = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    request.m_responseCode = status;
    const auto code = static_cast<CURLcode>(curlCode);
    if (code == CURLE_ABORTED_BY_CALLBACK && request.m_abortRequested) {
        request.m_result = WebRequestResult::ConnectionError;
        request.m_error = "request aborted";
    } else if (transfer.sink.tooLarge) {
        request.m_result = WebRequestResult::ConnectionError;
        request.m_error = "answer from " + request.m_url + " is larger than net.maxBodyBytes (" +
                          std::to_string(transfer.sink.maxBytes) + " bytes); stopped reading it";
        request.m_body.clear();
    } else if (code != CURLE_OK) {
        request.m_result = WebRequestResult::ConnectionError;
        request.m_error =
            transfer.errorBuffer[0] != '\0' ? std::string(transfer.errorBuffer) : curl_easy_strerror(code);
        if (code == CURLE_OPERATION_TIMEDOUT) request.m_error = "timed out: " + request.m_error;
    } else if (status >= 400) {
        // curl counts an error status as a completed transfer, so a 404 arrives with CURLE_OK and
        // is caught here, its body kept. Redirects are not followed by default, so a 302 ends as
        // Success.
        request.m_result = WebRequestResult::ProtocolError;
        request.m_error = !transfer.statusLine.empty() ? transfer.statusLine : "HTTP status " + std::to_string(status);
    } else {
        request.m_result = WebRequestResult::Success;
    }
    // Whoever waits on the request (a routine) is told now, inside the frame's poll.
    request.Complete();
}

} // namespace engine
#endif // __EMSCRIPTEN__
