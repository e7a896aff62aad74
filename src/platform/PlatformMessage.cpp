/*
 * Holds the shared channel state's starting values and builds the cloud config address from one
 * setting.
 */
#include "platform/PlatformMessage.h"

#include "engine/core/Config.h"

// Settings read here.
ENGINE_CONFIG_STRING("platform.cloudConfigHost");

namespace Varn {

std::string PlatformMessage::mServertype;
// Also the value of PLATFORM_EDITOR, so hostFailed must tell a failed read from a desktop run.
int32_t PlatformMessage::mChannel = 0;
std::string PlatformMessage::mCompany;
std::string PlatformMessage::mQQ;
bool PlatformMessage::mNetSwitch = false;
bool PlatformMessage::hostFailed = false;

std::string PlatformMessage::url() {
    const std::string host = engine::Config::GetString("platform.cloudConfigHost", "");
    return host.empty() ? std::string() : "https://" + host + CLOUD_CONFIG_PATH;
}

} // namespace Varn
