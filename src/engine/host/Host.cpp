/*
 * Holds the one host of the run and turns the setting host.kind into it. OpenFromSettings reads
 * the settings, builds the matching object and stores it in g_current, which Current hands out and
 * SetCurrent replaces. Messages, receivers and log lines coming from a host do not touch
 * g_current: they go straight on to HostQueue, which carries them to the main thread.
 */
#include "engine/host/Host.h"

#include "engine/core/Config.h"
#include "engine/core/Log.h"
#include "engine/host/HostQueue.h"
#include "engine/host/PipeHost.h"
#include "engine/host/SubstituteHost.h"
#include "engine/host/WebHost.h"

// Settings read here.
ENGINE_CONFIG_CHOICE("host.kind", {"none", "substitute", "pipe", "jni", "web"});
ENGINE_CONFIG_STRING("host.socket");
ENGINE_CONFIG_FLOAT("host.timeoutSeconds", 0.0, 3600.0);
ENGINE_CONFIG_INT("host.settleMs", 0, 600000);
ENGINE_CONFIG_INT("host.sendQueueLines", 1, 1 << 24);
ENGINE_CONFIG_INT("host.maxLineBytes", 64, 1 << 30);

namespace engine {

namespace {
// No lock guards this pointer, so reads and replacements belong on the main thread. Callers of
// Current get their own share, which keeps a host alive for them even if it is replaced meanwhile.
std::shared_ptr<Host> g_current;
}

std::shared_ptr<Host> Host::Current() { return g_current; }

void Host::SetCurrent(std::shared_ptr<Host> host) { g_current = std::move(host); }

// Every failing path returns before g_current is assigned, so a host installed earlier stays in
// place after an error. Only "none" or an empty kind clears it.
Result<void> Host::OpenFromSettings() {
    const std::string kind = Config::GetString("host.kind", "none");
    if (kind == "none" || kind.empty()) {
        g_current = nullptr;
        return {};
    }
    if (kind == "substitute") {
        g_current = std::make_shared<SubstituteHost>(SubstituteHost::SettingsFromConfig());
        return {};
    }
    if (kind == "pipe") {
        const std::string path = Config::GetString("host.socket", "");
        PipeHost::Limits limits;
        // The defaults come from the Limits object itself, so an unset setting leaves its value as
        // it was.
        limits.sendQueueLines = static_cast<size_t>(
            Config::GetInt("host.sendQueueLines", static_cast<int>(limits.sendQueueLines)));
        limits.maxLineBytes =
            static_cast<size_t>(Config::GetInt("host.maxLineBytes", static_cast<int>(limits.maxLineBytes)));
        auto opened = PipeHost::Connect(path, Config::GetFloat("host.timeoutSeconds", 5.0f),
                                        Config::GetInt("host.settleMs", 0), limits);
        if (opened.HasError()) return Failure(opened.Error());
        g_current = std::move(opened).Get();
        return {};
    }
    if (kind == "web") {
#ifdef __EMSCRIPTEN__
        g_current = std::make_shared<WebHost>();
        return {};
#else
        return Failure("host.kind=web: the web host exists only in the browser build (./dev web)");
#endif
    }
    if (kind == "jni") {
        // Installed by the library's JNI entry point before the game starts.
        if (g_current && g_current->Kind() == "jni") return {};
        // Reached with no host or with one of another kind installed; neither is changed here.
        return Failure(
            "host.kind=jni: the JNI host exists only when the game runs as a library inside a JVM "
            "(tools/host/jni); this executable cannot use it");
    }
    return Failure("host.kind: unknown kind '" + kind + "' (none, substitute, pipe, jni, web)");
}

void Host::Deliver(std::string_view object, std::string_view method, std::string_view arg) {
    HostQueue::PushMessage(object, method, arg);
}

void Host::SetReceiver(std::string_view object, std::string_view method, Receiver receiver) {
    HostQueue::SetReceiver(object, method, std::move(receiver));
}

void Host::LogFromAnyThread(int level, std::string_view text) { HostQueue::PushLog(level, text); }

} // namespace engine
