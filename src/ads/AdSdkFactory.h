#pragma once
// The platform-to-adapter table (one table, read three ways): the adapter's class name, a
// new (unattached) adapter, and the attaching the facade does on its own scene object.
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
    static std::unique_ptr<AdSdk> CreateAdSdk(::Platform platform);

    // Attaches the platform's adapter to go and returns it.
    static AdSdk* Attach(engine::GameObject& go, ::Platform platform);

    // Class name of the platform's adapter ("EditorSdk", "AndroidApkSdk", ...).
    static std::string AdapterName(::Platform platform);
};

} // namespace Varn::AdFrame
