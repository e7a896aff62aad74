/*
 * Chooses the adapter class for a platform. Each row takes its three functions from one adapter
 * type, so the reported name, the unattached object and the attached component always agree. The
 * public methods find the row with RowOf and call one of its functions.
 */
#include "ads/AdSdkFactory.h"

#include "ads/AndroidApkSdk.h"
#include "ads/EditorSdk.h"
#include "ads/HonorRpkSdk.h"
#include "ads/QuickGameSdks.h"

#include "engine/core/GameObject.h"

#include <array>

namespace Varn::AdFrame {

namespace {

// One row per platform: its adapter class, as a name, a new adapter, and one attached.
struct Row {
    ::Platform platform;
    const engine::TypeInfo& (*type)();
    std::unique_ptr<AdSdk> (*create)();
    AdSdk* (*attach)(engine::GameObject&);
};

// T must derive from AdSdk. The lambdas capture nothing, which is what lets them convert to the
// plain function pointers of Row.
template <class T>
constexpr Row Adapter(::Platform p) {
    return {p, &T::StaticType, [] { return std::unique_ptr<AdSdk>(std::make_unique<T>()); },
            [](engine::GameObject& go) -> AdSdk* { return go.AddComponent<T>(); }};
}

// The array size is deduced from the rows, so a new platform needs only a new row; without one it
// gets kOutside.
const std::array kTable{
    Adapter<VivoRpkSdk>(::Platform::VivoRpk),
    Adapter<AndroidApkSdk>(::Platform::VivoApk),
    Adapter<OppoRpkSdk>(::Platform::OppoRpk),
    Adapter<AndroidApkSdk>(::Platform::OppoApk),
    Adapter<HwRpkSdk>(::Platform::HuaweiRpk),
    Adapter<EditorSdk>(::Platform::HuaweiRpkTest),
    Adapter<AndroidApkSdk>(::Platform::HuaweiApk),
    Adapter<XmRpkSdk>(::Platform::XiaomiRpk),
    Adapter<AndroidApkSdk>(::Platform::XiaomiApk),
    Adapter<KwaiSdk>(::Platform::Kuaishou),
    Adapter<HonorRpkSdk>(::Platform::HonorRpk),
    Adapter<AndroidApkSdk>(::Platform::HonorApk),
    Adapter<TTSdk>(::Platform::TT),
    Adapter<OhosSdk>(::Platform::Ohos),
    Adapter<WxSdk>(::Platform::Wx),
};
// Values outside the table get the desktop adapter.
constexpr Row kOutside = Adapter<EditorSdk>(::Platform::HuaweiRpkTest);

// The first matching row wins. The returned reference stays valid because both sources live as
// long as the program. For an unlisted value, the platform field of the result reads
// HuaweiRpkTest, not the value asked for.
const Row& RowOf(::Platform platform) {
    for (const Row& r : kTable)
        if (r.platform == platform) return r;
    return kOutside;
}

} // namespace

std::string AdSdkFactory::AdapterName(::Platform platform) { return RowOf(platform).type().name; }

std::unique_ptr<AdSdk> AdSdkFactory::CreateAdSdk(::Platform platform) { return RowOf(platform).create(); }

AdSdk* AdSdkFactory::Attach(engine::GameObject& go, ::Platform platform) { return RowOf(platform).attach(go); }

} // namespace Varn::AdFrame
