#include "ads/AdSdkFactory.h"

#include "ads/EditorSdk.h"
#include "ads/HonorRpkSdk.h"
#include "ads/QuickGameSdks.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeInfo.h"

namespace Varn::AdFrame {

namespace {

bool IsAndroidApk(::Platform p) {
    return p == ::Platform::VivoApk || p == ::Platform::OppoApk || p == ::Platform::HuaweiApk ||
           p == ::Platform::XiaomiApk || p == ::Platform::HonorApk;
}

template <class T>
AdSdk* Add(engine::GameObject& go) {
    return go.AddComponent<T>();
}

} // namespace

std::string AdSdkFactory::AdapterName(::Platform platform) {
    if (IsAndroidApk(platform)) return "AndroidApkSdk";
    switch (platform) {
        case ::Platform::VivoRpk: return "VivoRpkSdk";
        case ::Platform::OppoRpk: return "OppoRpkSdk";
        case ::Platform::HuaweiRpk: return "HwRpkSdk";
        case ::Platform::XiaomiRpk: return "XmRpkSdk";
        case ::Platform::Kuaishou: return "KwaiSdk";
        case ::Platform::HonorRpk: return "HonorRpkSdk";
        case ::Platform::TT: return "TTSdk";
        case ::Platform::Ohos: return "OhosSdk";
        case ::Platform::Wx: return "WxSdk";
        default: return "EditorSdk";
    }
}

std::unique_ptr<AdSdk> AdSdkFactory::CreateAdSdk(::Platform platform) {
    if (IsAndroidApk(platform)) return nullptr;
    switch (platform) {
        case ::Platform::VivoRpk: return std::make_unique<VivoRpkSdk>();
        case ::Platform::OppoRpk: return std::make_unique<OppoRpkSdk>();
        case ::Platform::HuaweiRpk: return std::make_unique<HwRpkSdk>();
        case ::Platform::XiaomiRpk: return std::make_unique<XmRpkSdk>();
        case ::Platform::Kuaishou: return std::make_unique<KwaiSdk>();
        case ::Platform::HonorRpk: return std::make_unique<HonorRpkSdk>();
        case ::Platform::TT: return std::make_unique<TTSdk>();
        case ::Platform::Ohos: return std::make_unique<OhosSdk>();
        case ::Platform::Wx: return std::make_unique<WxSdk>();
        default: return std::make_unique<EditorSdk>();
    }
}

AdSdk* AdSdkFactory::Attach(engine::GameObject& go, ::Platform platform) {
    if (IsAndroidApk(platform)) {
        // The Android adapter belongs to the platform bridge; it is attached by name so this
        // table needs no change when it arrives.
        const engine::TypeInfo* type = engine::TypeRegistry::Find("AndroidApkSdk");
        if (type && type->IsA(AdSdk::StaticType())) return dynamic_cast<AdSdk*>(go.AddComponent(*type));
        engine::Log::Error(std::string(Const::AdFrameName) + " 平台 " + ToName(platform) +
                           " 需要 AndroidApkSdk，平台桥接尚未接入，不挂载广告适配器");
        return nullptr;
    }
    switch (platform) {
        case ::Platform::VivoRpk: return Add<VivoRpkSdk>(go);
        case ::Platform::OppoRpk: return Add<OppoRpkSdk>(go);
        case ::Platform::HuaweiRpk: return Add<HwRpkSdk>(go);
        case ::Platform::XiaomiRpk: return Add<XmRpkSdk>(go);
        case ::Platform::Kuaishou: return Add<KwaiSdk>(go);
        case ::Platform::HonorRpk: return Add<HonorRpkSdk>(go);
        case ::Platform::TT: return Add<TTSdk>(go);
        case ::Platform::Ohos: return Add<OhosSdk>(go);
        case ::Platform::Wx: return Add<WxSdk>(go);
        default: return Add<EditorSdk>(go);
    }
}

} // namespace Varn::AdFrame
