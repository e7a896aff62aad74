#pragma once
// The platform ids and the host's channel information, class-level, read by many parts of the
// game. The game entry writes the channel information once at start; the cloud text config
// sets mNetSwitch.
#include <cstdint>
#include <string>

namespace Varn {

class PlatformMessage {
public:
    static constexpr int32_t PLATFORM_EDITOR = 0; // no host (desktop)
    static constexpr int32_t PLATFORM_OPPO = 1;   // platform base 100
    static constexpr int32_t PLATFORM_VIVO = 2;   // 200
    static constexpr int32_t PLATFORM_HUAWEI = 3; // 300
    static constexpr int32_t PLATFORM_Ohayoo = 4; // 400
    static constexpr int32_t PLATFORM_XiaoMi = 5; // 500
    static constexpr int32_t PLATFORM_HONOR = 6;  // 600
    static constexpr const char* SERVER_DEV = "dev_server";
    static constexpr const char* SERVER_PUBLIC = "public_server";
    // Path of the cloud text config on its storage host.
    static constexpr const char* CLOUD_CONFIG_PATH = "/VesperAD/qrvdlpaz.txt";

    // The cloud text config's address: "https://" + the setting platform.cloudConfigHost
    // (host[:port]) + CLOUD_CONFIG_PATH; "" when the setting is empty (the request then fails
    // at once, as an unset service host does).
    static std::string url();

    // From the host's channel information.
    static std::string mServertype; // "dev_server" or "public_server"; "" until read
    static int32_t mChannel;        // platform id of the host build; 0 until read
    static std::string mCompany;    // stored only
    static std::string mQQ;         // stored only
    // The current store's switch from the cloud text config; false until read.
    static bool mNetSwitch;
    // A host exists but its channel information could not be read (no answer in time, not a
    // JSON object, "mChannel" missing or not an integer): mChannel then says nothing about the
    // build, and rewarded videos of a store build are unavailable. False without a host.
    static bool hostFailed;
};

} // namespace Varn
