/*
 * Copies the net settings into the default client once, in the constructor, so a value changed
 * later is not picked up here; after that, each CompleteAsync call is one poll.
 */
#include "engine/net/WebSystem.h"

#include "engine/core/Config.h"
#include "engine/net/WebClient.h"

// Settings read here.
ENGINE_CONFIG_FLOAT("net.timeoutSeconds", 0.001, 86400.0);
ENGINE_CONFIG_STRING("net.caFile");
ENGINE_CONFIG_INT("net.maxBodyBytes", 1, 1 << 30);

namespace engine {

WebSystem::WebSystem() {
    WebSettings settings;
    settings.caFile = Config::GetString("net.caFile", "");
    settings.timeoutSeconds = Config::GetFloat("net.timeoutSeconds", 10.0f);
    if (!(settings.timeoutSeconds > 0.0)) settings.timeoutSeconds = 10.0;
    const int maxBody = Config::GetInt("net.maxBodyBytes", static_cast<int>(settings.maxBodyBytes));
    // A negative number cast to size_t would become a huge limit, so only positive values replace
    // the default.
    if (maxBody > 0) settings.maxBodyBytes = static_cast<std::size_t>(maxBody);
    WebClient::Default().SetSettings(settings);
}

void WebSystem::CompleteAsync() { WebClient::Default().Poll(); }

ENGINE_SYSTEM(WebSystem, 810);

} // namespace engine
