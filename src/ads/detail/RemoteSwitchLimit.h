#pragma once
// What the remote-switch rules have in common: they read the package and channel names of
// the parameter set, ask the data centre, and keep its switch values as class-level state of
// their own class (Self). The rules differ only in how they read those values.
#include "ads/AdLimit.h"
#include "ads/AdParamScriptObject.h"
#include "ads/detail/RemoteSwitch.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/net/WebRequest.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace Varn::AdFrame::detail {

// The package and channel names of the parameter set in use ("" without one).
inline void ReadNames(const AdParamScriptObject* param, std::string& packages, std::string& channels) {
    const AdParam* current = param ? param->GetAdParam() : nullptr;
    packages = current ? current->HKT_PKG : "";
    channels = current ? current->Changle : "";
}

// One switch value for the build: one query with the names as they are.
template <class Self>
class SingleSwitchLimit : public AdLimit {
public:
    // Reads the parameters, then sends one data-centre query with the names as they are.
    void OnInit(std::shared_ptr<AdParamScriptObject> param,
                std::shared_ptr<SelectedDatesScriptObject> selected) override {
        AdLimit::OnInit(param, std::move(selected));
        ReadNames(param.get(), HKT_PKG, Changle);
        StartRoutine(MyHttpGet(DataCentreUrl(HKT_PKG, Changle)));
    }

    // The query: GET url and store its switch value in getGGType.
    engine::Routine MyHttpGet(std::string url) {
        auto request = engine::WebRequest::Get(url);
        co_await request;
        if (request->Result() != engine::WebRequestResult::Success) {
            engine::Log::Error("请求错误: " + request->Error());
            co_return;
        }
        engine::Log::Info("请求返回: " + Printable(request->Body()));
        ApplyAnswer(DataCentreAnswer::Read(request->Body()), "getGGType: ", getGGType, GD);
    }

    // Switch value (0 until answered), the second value, the names sent.
    static inline int32_t getGGType = 0;
    static inline int32_t GD = 0;
    static inline std::string HKT_PKG;
    static inline std::string Changle;
};

// One switch value per package and channel pair: one query per pair. Self::kAnswerLine is
// the text between the pair's index and the body in the answer's log line.
template <class Self>
class PairedSwitchLimit : public AdLimit {
public:
    // Reads the parameters, then sends one data-centre query per package and channel pair.
    void OnInit(std::shared_ptr<AdParamScriptObject> param,
                std::shared_ptr<SelectedDatesScriptObject> selected) override {
        AdLimit::OnInit(param, std::move(selected));
        ReadNames(param.get(), HKT_PKG, Changle);
        const auto packages = SplitNames(HKT_PKG);
        const auto channels = SplitNames(Changle);
        const std::size_t n = std::min(packages.size(), channels.size());
        getGGTypes.assign(n, 0);
        for (std::size_t i = 0; i < n; ++i)
            StartRoutine(MyHttpGet(DataCentreUrl(packages[i], channels[i]), static_cast<int>(i)));
    }

    // The query of pair index: GET url and store its switch value in getGGTypes[index].
    engine::Routine MyHttpGet(std::string url, int index) {
        engine::Log::Info("请求URL: " + url);
        auto request = engine::WebRequest::Get(url);
        co_await request;
        if (request->Result() != engine::WebRequestResult::Success) {
            engine::Log::Error("请求错误: " + request->Error());
            co_return;
        }
        engine::Log::Info("请求返回:  == " + std::to_string(index) + Self::kAnswerLine + Printable(request->Body()));
        if (index < 0 || static_cast<std::size_t>(index) >= getGGTypes.size()) co_return;
        int32_t gd = GD;
        ApplyAnswer(DataCentreAnswer::Read(request->Body()),
                    "getGGTypes[" + std::to_string(index) + "]: ", getGGTypes[static_cast<std::size_t>(index)], gd);
        GD = gd;
    }

    // Switch values by pair (zeros until answered), the second value, the name lists.
    static inline std::vector<int32_t> getGGTypes;
    static inline int32_t GD = 0;
    static inline std::string HKT_PKG;
    static inline std::string Changle;

protected:
    // Checks getGGTypes[index] > threshold, logging the refusal for kind ("Banner" ...).
    bool SwitchAbove(std::size_t index, int32_t threshold, const char* kind) {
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
        engine::Log::Info(prefix + " " + Join(getGGTypes));
        return false;
    }
};

} // namespace Varn::AdFrame::detail
