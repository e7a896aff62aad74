// The web form of WebClient: requests go through the browser's fetch (emscripten's fetch
// library), with the same limits as curl's form: the whole request within net.timeoutSeconds,
// an answer body no larger than net.maxBodyBytes. TLS is the browser's. The browser answers
// between frames; a request completes inside the next Poll, as on the desktop.
#ifdef __EMSCRIPTEN__
#include "engine/net/WebClient.h"

#include <emscripten/fetch.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace engine {

namespace {
// What the browser's callbacks write, between frames.
struct FetchState {
    std::size_t maxBytes = 0;
    bool finished = false; // the browser has answered (or failed)
    bool tooLarge = false;
    unsigned short status = 0;
    std::string statusText;
    std::string body;
};
} // namespace

struct WebClient::Transfer {
    std::shared_ptr<WebRequest> request;
    emscripten_fetch_t* fetch = nullptr;
    FetchState state;
};

namespace {

void Answered(emscripten_fetch_t* fetch) {
    auto* t = static_cast<FetchState*>(fetch->userData);
    if (!t || t->finished) return;
    t->finished = true;
    t->status = fetch->status;
    t->statusText = fetch->statusText;
    if (fetch->numBytes > 0 && fetch->data) {
        if (static_cast<std::size_t>(fetch->numBytes) > t->maxBytes)
            t->tooLarge = true;
        else
            t->body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
    }
}

void Progress(emscripten_fetch_t* fetch) {
    auto* t = static_cast<FetchState*>(fetch->userData);
    // Stop reading an answer as soon as it is known to be too long.
    if (t && !t->finished && fetch->totalBytes > t->maxBytes) {
        t->tooLarge = true;
        t->finished = true;
    }
}

} // namespace

WebClient::WebClient(WebSettings settings) : m_settings(std::move(settings)) {}

WebClient::~WebClient() {
    (void)m_multi; // curl's handle: none on the web
    for (auto& t : m_running)
        if (t->fetch) {
            t->fetch->userData = nullptr;
            emscripten_fetch_close(t->fetch);
        }
}

std::shared_ptr<WebRequest> WebClient::Get(const std::string& url) {
    std::shared_ptr<WebRequest> request(new WebRequest(url));
    auto fail = [&](std::string why) { return EndAtOnce(request, std::move(why)); };
    if (auto address = CheckAddress(url); address.HasError()) return fail(address.Error());

    auto transfer = std::make_unique<Transfer>();
    transfer->request = request;
    transfer->state.maxBytes = m_settings.maxBodyBytes;
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(std::max(1.0, std::ceil(m_settings.timeoutSeconds * 1000.0)));
    attr.onsuccess = Answered;
    attr.onerror = Answered;
    attr.onprogress = Progress;
    attr.userData = &transfer->state;
    transfer->fetch = emscripten_fetch(&attr, url.c_str());
    if (!transfer->fetch) return fail("web client could not start");
    m_running.push_back(std::move(transfer));
    return request;
}

void WebClient::Poll() {
    for (std::size_t i = 0; i < m_running.size(); ++i) {
        Transfer& t = *m_running[i];
        if (t.request->IsDone()) continue;
        if (t.request->m_abortRequested) {
            t.state.finished = true;
            Finish(t, -1);
        } else if (t.state.finished) {
            Finish(t, 0);
        }
    }
    auto firstDone = std::remove_if(m_running.begin(), m_running.end(), [](const std::unique_ptr<Transfer>& t) {
        if (!t->request->IsDone()) return false;
        if (t->fetch) {
            t->fetch->userData = nullptr;
            emscripten_fetch_close(t->fetch);
        }
        return true;
    });
    m_running.erase(firstDone, m_running.end());
}

void WebClient::Finish(Transfer& transfer, int code) {
    WebRequest& request = *transfer.request;
    FetchState& state = transfer.state;
    request.m_responseCode = state.status;
    if (code < 0) {
        request.m_result = WebRequestResult::ConnectionError;
        request.m_error = "request aborted";
    } else if (state.tooLarge) {
        request.m_result = WebRequestResult::ConnectionError;
        request.m_error = "answer from " + request.m_url + " is larger than net.maxBodyBytes (" +
                          std::to_string(state.maxBytes) + " bytes); stopped reading it";
    } else if (state.status == 0) {
        // The browser gives no reason (network, refused by its rules, or the time limit).
        request.m_result = WebRequestResult::ConnectionError;
        request.m_error = "the browser could not fetch " + request.m_url + " (no answer within " +
                          std::to_string(int(std::lround(m_settings.timeoutSeconds))) + " s, or refused)";
    } else if (state.status >= 400) {
        request.m_result = WebRequestResult::ProtocolError;
        request.m_error = "HTTP status " + std::to_string(state.status) +
                          (state.statusText.empty() ? "" : " " + state.statusText);
    } else {
        request.m_result = WebRequestResult::Success;
        request.m_body = std::move(state.body);
    }
    request.Complete();
}

} // namespace engine
#endif // __EMSCRIPTEN__
