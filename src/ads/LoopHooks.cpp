/*
 * The loop hooks compare a static flag of the facade with the state they want and call its
 * instance only when the two differ. They keep no state of their own, so hooks on different
 * objects steer the same two loops.
 */
#include "ads/LoopHooks.h"

#include "ads/AdMgr.h"

#include "engine/core/Log.h"
#include "engine/core/Reflect.h"

using Varn::AdFrame::AdMgr;

void LoopBannerStarter::Start() {
    if (AdMgr::HasLoopBanner)
        engine::Log::Info("已经启动Loop Banner了");
    else
        AdMgr::Instance()->LoopBanner();
}

void LoopBannerCancel::Start() {
    if (AdMgr::HasLoopBanner)
        AdMgr::Instance()->CancelLoopBanner();
    else
        engine::Log::Info("已经停止了Loop Banner");
}

void LoopNativeStarter::Start() {
    if (AdMgr::HasLoopNative)
        engine::Log::Info("已经启动LoopNative了");
    else
        AdMgr::Instance()->LoopNative();
}

void LoopNativeCancel::Start() {
    if (AdMgr::HasLoopNative)
        AdMgr::Instance()->CancelLoopNative();
    else
        engine::Log::Info("已经停止了Loop Native");
}

void LoopBannerOnEnable::OnEnable() {
    // An object can be enabled many times; the flag keeps a later enable from starting the loop
    // again.
    if (!AdMgr::HasLoopBanner) AdMgr::Instance()->LoopBanner();
}

void LoopNativeOnEnable::OnEnable() {
    if (!AdMgr::HasLoopNative) AdMgr::Instance()->LoopNative();
}

// No flag guards this call, so every enable sends a new request.
void NativeOnEnable::OnEnable() { AdMgr::Instance()->ShowNative(nativeType, false); }

ENGINE_REFLECT(LoopBannerStarter) {}
ENGINE_REFLECT(LoopBannerCancel) {}
ENGINE_REFLECT(LoopNativeStarter) {}
ENGINE_REFLECT(LoopNativeCancel) {}
ENGINE_REFLECT(LoopBannerOnEnable) {}
ENGINE_REFLECT(LoopNativeOnEnable) {}
ENGINE_REFLECT(NativeOnEnable) { Field("nativeType", &NativeOnEnable::nativeType); }
