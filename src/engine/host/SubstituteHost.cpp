/*
 * Plays the host inside the game process. SendRequest records a request and, where there is
 * something to answer or a screen to close, adds a pending entry that Poll later settles by a tap
 * or by its running out of time. Answer then closes the screen and hands the reply to
 * Host::Deliver as JSON text. The buttons never touch the host itself: they append an entry's
 * serial and a code to a shared list that Poll empties. Without a current World, requests are
 * still recorded, but no screens appear and no time passes.
 */
#include "engine/host/SubstituteHost.h"

#include "engine/host/HostProtocol.h"

#include "engine/core/Config.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <nlohmann/json.hpp>

#include <cmath>

// Settings read here.
ENGINE_CONFIG_INT("host.channel", 0, 6);
ENGINE_CONFIG_CHOICE("host.serverType", {"public_server", "dev_server"});
ENGINE_CONFIG_STRING("host.company");
ENGINE_CONFIG_STRING("host.qq");
ENGINE_CONFIG_FLOAT("host.replyDelay", 0.0, 3600.0);
// host.reply.<event>: a reply code, or "none" (anything else is logged and not answered).
ENGINE_CONFIG_STRING("host.reply.*");

namespace engine {

namespace {

constexpr int kScreenOrder = 30000; // above every window and toast of the game

std::string KindOfEvent(int eventId) {
    switch (eventId) {
        case 3:
            return "横幅广告";
        case 4:
        case 10:
            return "原生广告";
        case 5:
            return "激励视频";
        case 6:
            return "开屏广告";
        case 8:
            return "插屏视频";
        default:
            return "";
    }
}

bool HasScreen(int eventId) { return eventId == 5 || eventId == 6 || eventId == 8; }
bool HasStrip(int eventId) { return eventId == 3 || eventId == 4 || eventId == 10; }

GameObject* Child(GameObject* parent, const std::string& name, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pos,
                  glm::vec2 size) {
    GameObject* go = World::Current().CreateGameObject(name, parent->GetTransform());
    auto* r = go->AddComponent<RectTransform>();
    r->anchorMin = anchorMin;
    r->anchorMax = anchorMax;
    r->anchorOffset = pos;
    r->sizeOffset = size;
    return go;
}

Text* Label(GameObject* go, const std::string& text, int size) {
    auto* t = go->AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    return t;
}

} // namespace

SubstituteHost::Settings SubstituteHost::SettingsFromConfig() {
    Settings s;
    s.channel = Config::GetInt("host.channel", 0);
    s.serverType = Config::GetString("host.serverType", s.serverType);
    s.company = Config::GetString("host.company", "");
    s.qq = Config::GetString("host.qq", "");
    // A negative delay becomes 0, which makes the reply due at the first Poll after the request.
    s.replyDelay = std::max(0.0f, Config::GetFloat("host.replyDelay", s.replyDelay));
    const std::string prefix = "host.reply.";
    for (const auto& [key, value] : Config::All()) {
        if (key.rfind(prefix, 0) != 0) continue;
        int event = 0;
        try {
            event = std::stoi(key.substr(prefix.size()));
        } catch (...) {
            Log::Warning("substitute host: " + key + " names no event id; ignored");
            continue;
        }
        if (value == "none") {
            // Storing an explicit nullopt differs from storing nothing: ReplyFor finds the entry
            // and returns "no answer" instead of falling back to the default table.
            s.replies[event] = std::nullopt;
            continue;
        }
        try {
            size_t used = 0;
            const int code = std::stoi(value, &used);
            // stoi stops at the first character it can't use, so "1x" would pass as 1. Comparing
            // the used length (1) with the value's length (2) rejects it, and the catch below logs
            // it.
            if (used != value.size()) throw std::invalid_argument(value);
            s.replies[event] = code;
        } catch (...) {
            Log::Warning("substitute host: " + key + "=" + value +
                         " is neither a code nor none; the table's reply is used");
        }
    }
    return s;
}

SubstituteHost::SubstituteHost(Settings settings)
    : m_settings(std::move(settings)), m_taps(std::make_shared<std::vector<std::pair<uint64_t, int>>>()) {
    Log::Info("substitute host: acting as channel " + std::to_string(m_settings.channel) + " (" +
              m_settings.serverType + "), replies after " + std::to_string(m_settings.replyDelay) + " s");
}

SubstituteHost::~SubstituteHost() {
    // The World may already be gone when the host is destroyed, hence TryCurrent. Destroying the
    // root is meant to take the screens and the strip below it along.
    if (World* w = World::TryCurrent())
        if (GameObject* root = m_root.Get()) w->Destroy(root);
}

std::optional<int> SubstituteHost::ReplyFor(int eventId) const {
    auto it = m_settings.replies.find(eventId);
    if (it != m_settings.replies.end()) return it->second;
    return hostproto::DefaultReply(eventId);
}

std::string SubstituteHost::GetInfo() {
    nlohmann::ordered_json j;
    j["mServertype"] = m_settings.serverType;
    j["mChannel"] = m_settings.channel;
    j["mCompany"] = m_settings.company;
    j["mQQ"] = m_settings.qq;
    return j.dump();
}

size_t SubstituteHost::OpenScreens() const {
    size_t n = 0;
    // An entry without a screen, such as a plain delayed reply, doesn't count, nor does one whose
    // screen object has been destroyed elsewhere.
    for (const Pending& p : m_pending)
        if (!p.done && p.screen.Get()) ++n;
    return n;
}

GameObject* SubstituteHost::Root() {
    if (GameObject* r = m_root.Get()) return r;
    World* w = World::TryCurrent();
    if (!w) return nullptr;
    GameObject* root = w->CreateGameObject("HostScreens");
    auto* rect = root->AddComponent<RectTransform>();
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    rect->sizeOffset = {0, 0};
    auto* canvas = root->AddComponent<Canvas>();
    canvas->SetSortingOrder(kScreenOrder);
    canvas->SetOverrideSorting(true);
    w->KeepAcrossSceneLoads(root);
    m_root = root;
    return root;
}

Ref<GameObject> SubstituteHost::MakeScreen(const std::string& kind, const std::string& placement, Ref<Text>& countdown,
                                           size_t slot) {
    GameObject* root = Root();
    if (!root) return {};
    GameObject* screen = Child(root, "Screen" + std::to_string(slot), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* dim = screen->AddComponent<Image>();
    dim->color = {0.02f, 0.02f, 0.05f, 0.88f}; // blocks taps on the game below
    Label(Child(screen, "Kind", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 140}, {900, 90}), kind + "（替身）", 56);
    Label(Child(screen, "Placement", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 50}, {900, 60}), "广告位: " + placement, 32);
    countdown = Label(Child(screen, "Countdown", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -40}, {400, 80}), "", 48);
    // The listeners identify their entry by serial, not by pointer: the entry is moved into
    // m_pending after this call, and that vector moves its elements when it grows or is pruned.
    // SendRequest must therefore raise m_serial before calling here.
    const uint64_t serial = m_serial;
    auto taps = m_taps;
    auto button = [&](const char* name, const char* text, float x, int code) {
        GameObject* go = Child(screen, name, {0.5f, 0.5f}, {0.5f, 0.5f}, {x, -160}, {240, 90});
        go->AddComponent<Image>()->color =
            code == 1 ? glm::vec4{0.2f, 0.55f, 0.25f, 1} : glm::vec4{0.45f, 0.45f, 0.45f, 1};
        // Capturing the shared list by value keeps it alive for a tap that comes after the host is
        // gone; such a tap is simply never read.
        go->AddComponent<Button>()->onClick += [taps, serial, code] { taps->emplace_back(serial, code); };
        Text* t = Label(Child(go, "Text", {0, 0}, {1, 1}, {0, 0}, {0, 0}), text, 36);
        t->color = {1, 1, 1, 1};
    };
    button("Close", "关闭", -150, 1);
    button("Skip", "跳过", 150, 0);
    return screen;
}

// All strip requests share one object, so a newer request replaces the text of the older one
// instead of stacking a second strip.
Ref<GameObject> SubstituteHost::MakeStrip(const std::string& kind, const std::string& placement) {
    GameObject* root = Root();
    if (!root) return {};
    GameObject* strip = m_strip.Get();
    if (!strip) {
        strip = Child(root, "Banner", {0, 0}, {1, 0}, {0, 60}, {0, 120});
        strip->AddComponent<Image>()->color = {0.95f, 0.85f, 0.3f, 0.92f};
        Text* t = Label(Child(strip, "Text", {0, 0}, {1, 1}, {0, 0}, {0, 0}), "", 32);
        t->color = {0.1f, 0.1f, 0.1f, 1};
        m_strip = strip;
    }
    if (Text* t = strip->FindComponentBelow<Text>()) t->text = kind + "（替身） 广告位: " + placement;
    return strip;
}

void SubstituteHost::SendRequest(int id, std::optional<std::string_view> text) {
    Request& request = m_requests.emplace_back();
    request.id = id;
    if (text) request.text.emplace(*text);
    // The last two digits of the id are the event: 305 gives 5, a request that gets a screen. The
    // reply still carries the full id.
    const int eventId = id % 100;
    const std::optional<int> code = ReplyFor(eventId);
    const std::string placement = text ? std::string(*text) : "";
    if (HasStrip(eventId)) MakeStrip(KindOfEvent(eventId), placement);
    // An event without a code but with a screen still needs an entry, since otherwise nothing
    // would close the screen when the time runs out.
    if (!code && !HasScreen(eventId)) return;
    Pending p{++m_serial, id, code, m_settings.replyDelay, {}, {}};
    if (HasScreen(eventId)) p.screen = MakeScreen(KindOfEvent(eventId), placement, p.countdown, m_pending.size());
    m_pending.push_back(std::move(p));
}

void SubstituteHost::Answer(Pending& p, std::optional<int> code) {
    // Only marked here, because Poll calls this while looping over m_pending; the entry is erased
    // after both loops.
    p.done = true;
    if (World* w = World::TryCurrent())
        if (GameObject* s = p.screen.Get()) w->Destroy(s);
    if (!code) return;
    nlohmann::ordered_json j;
    j["iMsgId"] = p.id;
    j["iPararm1"] = *code;
    Host::Deliver(RECEIVER_OBJECT, RECEIVER_METHOD, j.dump());
}

void SubstituteHost::Poll() {
    const float dt = World::TryCurrent() ? Time::UnscaledDeltaTime() : 0.0f;
    auto taps = std::move(*m_taps);
    // A moved-from vector has no guaranteed content, so it is cleared before listeners append to
    // it again.
    m_taps->clear();
    // Taps go before the countdown, so a Skip on an entry with 0.01 s left answers 0 and not the
    // configured code. A second tap on the same entry finds it done and sends nothing.
    for (const auto& [serial, code] : taps)
        for (Pending& p : m_pending)
            if (p.serial == serial && !p.done) Answer(p, code);
    for (Pending& p : m_pending) {
        if (p.done) continue;
        p.remaining -= dt;
        if (p.remaining <= 0.0f) {
            // The video ran out without a tap: the configured outcome.
            Answer(p, p.code);
            continue;
        }
        // Rounded up, so 0.4 s left still reads 1; zero is never shown, as such an entry was
        // answered above.
        if (Text* t = p.countdown.Get()) t->text = std::to_string(static_cast<int>(std::ceil(p.remaining))) + " 秒";
    }
    std::erase_if(m_pending, [](const Pending& p) { return p.done; });
}

} // namespace engine
