#pragma once
// The substitute host: an in-process stand-in for the phone's host application. It answers
// each request as the host application would (events 1, 2, 5, 7 and 8 with code 1, the others
// not at all; host.reply.<event> overrides that per event), after host.replyDelay seconds of
// unscaled time, acting as the channel host.channel. It shows what a phone would show: a
// full-screen stand-in for each rewarded video (event 5), interstitial video (8) and splash
// (6) with its kind, placement id, a countdown and close (answers 1) / skip (answers 0)
// buttons, and a banner strip for banner and native requests (3, 4, 10). The screens are
// engine UI objects under "HostScreens", which survives scene loads.
#include "engine/core/Ref.h"
#include "engine/host/Host.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Text;

class SubstituteHost : public Host {
public:
    struct Settings {
        int channel = 0;                          // host.channel: platform id of the build
        std::string serverType = "public_server"; // host.serverType
        std::string company = "";                 // host.company
        std::string qq = "";                      // host.qq
        float replyDelay = 1.0f;                  // host.replyDelay: seconds before a reply
        // host.reply.<event>: the code answered for that event; nullopt = no answer ("none").
        std::map<int, std::optional<int>> replies;
    };
    // The settings from the run's configuration.
    static Settings SettingsFromConfig();

    explicit SubstituteHost(Settings settings);
    ~SubstituteHost() override;

    std::string_view Kind() const override { return "substitute"; }
    void SendRequest(int id, std::optional<std::string_view> text) override;
    std::string GetInfo() override;
    void Poll() override;

    // The code that will be answered for the event (settings first, then the table).
    std::optional<int> ReplyFor(int eventId) const;
    // Requests seen so far, oldest first (the dump and tests read them).
    struct Request {
        int id;
        std::optional<std::string> text;
    };
    const std::vector<Request>& Requests() const { return m_requests; }
    // Stand-in screens open now.
    size_t OpenScreens() const;
    // A stand-in video or splash screen is up.
    bool CoversGame() const override { return OpenScreens() > 0; }

    // Receiver of the host's replies (what the phone's host application addresses).
    static constexpr const char* RECEIVER_OBJECT = "VesperGameObject4Platform";
    static constexpr const char* RECEIVER_METHOD = "OnMessageFromPlatform2Vesper";

private:
    struct Pending {
        uint64_t serial;
        int id;
        std::optional<int> code; // nullopt: nothing to answer, only a screen to close
        float remaining;         // seconds of unscaled time
        Ref<GameObject> screen;  // empty for requests without a screen
        Ref<Text> countdown;
        bool done = false;
    };
    void Answer(Pending& p, std::optional<int> code);
    GameObject* Root();
    Ref<GameObject> MakeScreen(const std::string& kind, const std::string& placement, Ref<Text>& countdown,
                               size_t slot);
    Ref<GameObject> MakeStrip(const std::string& kind, const std::string& placement);

    Settings m_settings;
    std::vector<Request> m_requests;
    std::vector<Pending> m_pending;
    Ref<GameObject> m_root;
    Ref<GameObject> m_strip;
    // Taps arrive through button listeners (which may outlive this host): pending entry, code.
    std::shared_ptr<std::vector<std::pair<uint64_t, int>>> m_taps;
    uint64_t m_serial = 0;
};

} // namespace engine
