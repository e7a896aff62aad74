#pragma once
// The platform-to-adapter table, in two forms: a factory of new (unattached) adapters, and
// the attaching the facade does on its own scene object.
#include "ads/AdEnums.h"

#include <memory>
#include <string>

namespace engine {
class GameObject;
}

namespace Varn::AdFrame {

class AdSdk;

class AdSdkFactory {
public:
    // A new adapter of the platform's class (EditorSdk for values outside the table).
    // Android application platforms need AndroidApkSdk from the platform bridge: while that
    // type is not registered, nullptr.
    static std::unique_ptr<AdSdk> CreateAdSdk(::Platform platform);

    // Attaches the platform's adapter to go and returns it; nullptr (with a log line saying
    // why) when the platform's adapter type is not available.
    static AdSdk* Attach(engine::GameObject& go, ::Platform platform);

    // Class name of the platform's adapter ("EditorSdk", "AndroidApkSdk", ...).
    static std::string AdapterName(::Platform platform);
};

} // namespace Varn::AdFrame
