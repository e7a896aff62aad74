/*
 * Connects the engine to a JavaScript host object on the page, and compiles to nothing outside
 * Emscripten. Each call looks the object up again, so one installed after construction is still
 * found. The JavaScript blocks return only integers, a status code or a heap address, and the C++
 * side turns these into log lines or a string. Replies don't come back from SendRequest; the page
 * sends them separately through the exported function at the end.
 */
#ifdef __EMSCRIPTEN__
#include "engine/host/WebHost.h"

#include "engine/core/Log.h"
#include "engine/host/SubstituteHost.h"

#include <emscripten.h>

#include <cstdlib>
#include <string>

namespace engine {

namespace {

// 0 sent, 1 no host object, 2 the host threw (the reason goes to the console).
int CallSend(int id, const char* text, int hasText) {
    return EM_ASM_INT(
        {
            var host = (typeof window !== "undefined") ? window.VesperPlatformHost : undefined;
            if (!host || typeof host.SendVesperMessageToPlatform !== "function") return 1;
            try {
                // The separate flag keeps a null string apart from an empty one, since both arrive
                // with a pointer to an empty text.
                host.SendVesperMessageToPlatform($0, $2 ? UTF8ToString($1) : null);
                return 0;
            } catch (e) {
                console.error("web host: SendVesperMessageToPlatform threw: " + e);
                return 2;
            }
        },
        id, text, hasText);
}

} // namespace

WebHost::WebHost() {
    if (PageHasHost())
        Log::Info("web host: the page's host object takes the requests");
    else
        Log::Error("web host: the page has no host object (window.VesperPlatformHost); requests go unanswered");
}

bool WebHost::PageHasHost() {
    return EM_ASM_INT({
        var host = (typeof window !== "undefined") ? window.VesperPlatformHost : undefined;
        return host && typeof host.SendVesperMessageToPlatform === "function" ? 1 : 0;
    }) != 0;
}

void WebHost::SendRequest(int id, std::optional<std::string_view> text) {
    // A string_view need not end in a zero byte, which UTF8ToString relies on to find the end,
    // hence the copy.
    const std::string copy = text ? std::string(*text) : std::string();
    const int result = CallSend(id, copy.c_str(), text ? 1 : 0);
    if (result == 1) Log::Error("web host: request " + std::to_string(id) + " not sent: the page has no host object");
    if (result == 2) Log::Error("web host: request " + std::to_string(id) + " failed: the host object threw");
}

std::string WebHost::GetInfo() {
    // The script returns the address of a _malloc block that this function must free, or 0 for
    // failure. Its size is the UTF-8 length plus one for the terminator: "abc" takes 4 bytes.
    char* info = reinterpret_cast<char*>(EM_ASM_INT({
        var host = (typeof window !== "undefined") ? window.VesperPlatformHost : undefined;
        if (!host || typeof host.getInfo !== "function") return 0;
        var text;
        try {
            text = host.getInfo();
        } catch (e) {
            console.error("web host: getInfo threw: " + e);
            return 0;
        }
        if (typeof text !== "string") text = JSON.stringify(text);
        if (typeof text !== "string") return 0;
        var n = lengthBytesUTF8(text) + 1;
        var p = _malloc(n);
        stringToUTF8(text, p, n);
        return p;
    }));
    if (!info) {
        Log::Error("web host: the page's host gave no channel information");
        return "";
    }
    std::string out(info);
    std::free(info);
    return out;
}

} // namespace engine

// The page's host answers through here; the reply is queued for frame step 1.
extern "C" EMSCRIPTEN_KEEPALIVE void nightchase_host_reply(const char* text) {
    // A null text is delivered as an empty string, because a null pointer can't be turned into
    // one.
    engine::Host::Deliver(engine::SubstituteHost::RECEIVER_OBJECT, engine::SubstituteHost::RECEIVER_METHOD,
                          text ? text : "");
}
#endif // __EMSCRIPTEN__
