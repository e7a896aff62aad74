#include "ads/SennAdLimit.h"

#include "ads/AdParamScriptObject.h"
#include "ads/detail/RemoteSwitch.h"

#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/net/WebRequest.h"

using namespace Varn::AdFrame;

std::vector<int32_t> SennAdLimit::getGGTypes;
int32_t SennAdLimit::GD = 0;
std::string SennAdLimit::HKT_PKG;
std::string SennAdLimit::Changle;

void SennAdLimit::ResetClassStateForTests() {
    getGGTypes.clear();
    GD = 0;
    HKT_PKG.clear();
    Changle.clear();
}

void SennAdLimit::OnInit(std::shared_ptr<AdParamScriptObject> param, std::shared_ptr<SelectedDatesScriptObject> selected) {
    AdLimit::OnInit(param, std::move(selected));
    const AdParam* current = param ? param->GetAdParam() : nullptr;
    HKT_PKG = current ? current->HKT_PKG : "";
    Changle = current ? current->Changle : "";
    const auto packages = detail::SplitNames(HKT_PKG);
    const auto channels = detail::SplitNames(Changle);
    const std::size_t n = std::min(packages.size(), channels.size());
    getGGTypes.assign(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        StartRoutine(MyHttpGet(detail::DataCentreUrl(packages[i], channels[i]), static_cast<int>(i)));
    }
}

engine::Routine SennAdLimit::MyHttpGet(std::string url, int index) {
    engine::Log::Info("请求URL: " + url);
    auto request = engine::WebRequest::Get(url);
    co_await request;
    if (request->Result() != engine::WebRequestResult::Success) {
        engine::Log::Error("请求错误: " + request->Error());
        co_return;
    }
    engine::Log::Info("请求返回:  == " + std::to_string(index) + " ====" + detail::Printable(request->Body()));
    if (index < 0 || static_cast<std::size_t>(index) >= getGGTypes.size()) co_return;
    int32_t gd = GD;
    detail::ApplyAnswer(DataCentreAnswer::Read(request->Body()), "getGGTypes[" + std::to_string(index) + "]: ",
                        getGGTypes[static_cast<std::size_t>(index)], gd);
    GD = gd;
}

bool SennAdLimit::SwitchAbove(std::size_t index, int32_t threshold, const char* kind) {
    const std::string prefix = std::string(Const::AdFrameName) + " Block + " + kind;
    if (getGGTypes.empty()) {
        engine::Log::Info(prefix + " getGGTypes数组为空或未初始化");
        return false;
    }
    if (getGGTypes.size() <= index) {
        engine::Log::Info(prefix + " getGGTypes数组长度不足" + std::to_string(index + 1));
        return false;
    }
    if (getGGTypes[index] > threshold) return true;
    engine::Log::Info(prefix + " " + detail::Join(getGGTypes));
    return false;
}

bool SennAdLimit::CanShowBanner() { return SwitchAbove(0, 0, "Banner"); }
bool SennAdLimit::CanShowOtherNative() { return SwitchAbove(0, 0, "OtherNative"); }
// The treasure offer is switched by the second package and channel pair.
bool SennAdLimit::CanShowTreasure() { return SwitchAbove(1, 0, "Treasure"); }

ENGINE_REFLECT(SennAdLimit) {}
