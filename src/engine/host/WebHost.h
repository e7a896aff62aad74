#pragma once
// The host of a web page (host.kind=web): the page's JavaScript host object
// (window.VesperPlatformHost, or the one a quick-game runtime puts there) takes the requests
// through SendVesperMessageToPlatform(id, text) and answers getInfo(); its replies come back
// through the one exported function nightchase_host_reply(text), queued and delivered to
// "VesperGameObject4Platform" / OnMessageFromPlatform2Vesper in frame step 1 like every host
// message. A host object that is missing or throws is a failed host: each failure is logged,
// requests go unanswered (so a rewarded video is never granted) and getInfo() says nothing.
// Web build only.
#include "engine/host/Host.h"

namespace engine {

class WebHost final : public Host {
public:
    WebHost();
    std::string_view Kind() const override { return "web"; }
    void SendRequest(int id, std::optional<std::string_view> text) override;
    std::string GetInfo() override;
    // Whether the page has a host object (false: every request fails).
    static bool PageHasHost();
};

} // namespace engine
