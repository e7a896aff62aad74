#include "ads/QuenAdLimit.h"

#include "ads/AdParamScriptObject.h"
#include "ads/detail/RemoteSwitch.h"

#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/net/WebRequest.h"

using namespace Varn::AdFrame;

int32_t QuenAdLimit::getGGType = 0;
int32_t QuenAdLimit::GD = 0;
std::string QuenAdLimit::HKT_PKG;
std::string QuenAdLimit::Changle;

void QuenAdLimit::ResetClassStateForTests() {
    getGGType = 0;
    GD = 0;
    HKT_PKG.clear();
    Changle.clear();
}

void QuenAdLimit::OnInit(std::shared_ptr<AdParamScriptObject> param, std::shared_ptr<SelectedDatesScriptObject> selected) {
    AdLimit::OnInit(param, std::move(selected));
    const AdParam* current = param ? param->GetAdParam() : nullptr;
    HKT_PKG = current ? current->HKT_PKG : "";
    Changle = current ? current->Changle : "";
    StartRoutine(MyHttpGet(detail::DataCentreUrl(HKT_PKG, Changle)));
}

engine::Routine QuenAdLimit::MyHttpGet(std::string url) {
    auto request = engine::WebRequest::Get(url);
    co_await request;
    if (request->Result() != engine::WebRequestResult::Success) {
        engine::Log::Error("请求错误: " + request->Error());
        co_return;
    }
    engine::Log::Info("请求返回: " + detail::Printable(request->Body()));
    detail::ApplyAnswer(DataCentreAnswer::Read(request->Body()), "getGGType: ", getGGType, GD);
}

bool QuenAdLimit::CanShowBanner() {
    if (getGGType > 1) return true;
    engine::Log::Info(std::string(Const::AdFrameName) + " Block + Banner " + std::to_string(getGGType));
    return false;
}

bool QuenAdLimit::CanShowOtherNative() {
    if (getGGType > 1) return true;
    engine::Log::Info(std::string(Const::AdFrameName) + " Block + OtherNative " + std::to_string(getGGType));
    return false;
}

bool QuenAdLimit::CanShowTreasure() {
    if (getGGType > 0) return true;
    engine::Log::Info(std::string(Const::AdFrameName) + " Block +  Treasure " + std::to_string(getGGType));
    return false;
}

ENGINE_REFLECT(QuenAdLimit) {}
