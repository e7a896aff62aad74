#include "engine/net/WebSystem.h"

#include "engine/core/Config.h"
#include "engine/net/WebClient.h"

namespace engine {

WebSystem::WebSystem() {
    WebSettings settings;
    settings.caFile = Config::GetString("net.caFile", "");
    settings.timeoutSeconds = Config::GetFloat("net.timeoutSeconds", 10.0f);
    if (!(settings.timeoutSeconds > 0.0)) settings.timeoutSeconds = 10.0;
    WebClient::Default().SetSettings(settings);
}

void WebSystem::CompleteAsync() { WebClient::Default().Poll(); }

ENGINE_SYSTEM(WebSystem, 800);

} // namespace engine
