#include "ads/MaroAdLimit.h"

#include "ads/AdParamScriptObject.h"
#include "ads/detail/RemoteSwitch.h"

#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/net/WebRequest.h"

using namespace Varn::AdFrame;

std::vector<int32_t> MaroAdLimit::getGGTypes;
int32_t MaroAdLimit::GD = 0;
std::string MaroAdLimit::HKT_PKG;
std::string MaroAdLimit::Changle;

void MaroAdLimit::ResetClassStateForTests() {
    getGGTypes.clear();
    GD = 0;
    HKT_PKG.clear();
    Changle.clear();
}

void MaroAdLimit::OnInit(std::shared_ptr<AdParamScriptObject> param, std::shared_ptr<SelectedDatesScriptObject> selected) {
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

engine::Routine MaroAdLimit::MyHttpGet(std::string url, int index) {
    engine::Log::Info("请求URL: " + url);
    auto request = engine::WebRequest::Get(url);
    co_await request;
    if (request->Result() != engine::WebRequestResult::Success) {
        engine::Log::Error("请求错误: " + request->Error());
        co_return;
    }
    engine::Log::Info("请求返回:  == " + std::to_string(index) + " ==== " + detail::Printable(request->Body()));
    if (index < 0 || static_cast<std::size_t>(index) >= getGGTypes.size()) co_return;
    int32_t gd = GD;
    detail::ApplyAnswer(DataCentreAnswer::Read(request->Body()), "getGGTypes[" + std::to_string(index) + "]: ",
                        getGGTypes[static_cast<std::size_t>(index)], gd);
    GD = gd;
}

bool MaroAdLimit::SwitchAbove(std::size_t index, int32_t threshold, const char* kind) {
    const std::string prefix = std::string(Const::AdFrameName) + " Block + " + kind;
    if (getGGTypes.empty()) {
        engine::Log::Info(prefix + " getGGTypes数组为空或未初始化");
        return false;
    }
    if (getGGTypes[index] > threshold) return true;
    engine::Log::Info(prefix + " " + detail::Join(getGGTypes));
    return false;
}

bool MaroAdLimit::CanShowBanner() { return SwitchAbove(0, 1, "Banner"); }
bool MaroAdLimit::CanShowOtherNative() { return SwitchAbove(0, 1, "OtherNative"); }
bool MaroAdLimit::CanShowTreasure() { return SwitchAbove(0, 2, "Treasure"); }

ENGINE_REFLECT(MaroAdLimit) {}
