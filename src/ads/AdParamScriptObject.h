#pragma once
// The advertising parameter asset ("广告参数SO"): one parameter set per store build and the
// index of the one in use. Every reader goes through GetAdParam().
#include "ads/AdParam.h"

#include "engine/core/Asset.h"
#include "engine/core/TypeInfo.h"

#include <cstdint>
#include <vector>

namespace Varn::AdFrame {

class AdParamScriptObject : public engine::Asset {
    ENGINE_TYPE(AdParamScriptObject, ::engine::Asset)
public:
    // Resource path of the asset.
    static constexpr const char* RESOURCE_PATH = "广告参数SO";

    // The parameter sets (a new asset holds one default set).
    std::vector<AdParam> adParams{AdParam{}};
    // Index of the set in use.
    int32_t currentParamIndex = 0;

    // The current parameter set, or nullptr when the array is empty or the index is outside it.
    const AdParam* GetAdParam() const;
    AdParam* GetAdParam();

    // The whole asset as JSON ({"adParams": [...], "currentParamIndex": N}), keys in declaration order.
    engine::OrderedJson ToJson() const;
    // One parameter set as JSON, keys in declaration order.
    static engine::OrderedJson ToJson(const AdParam& param);
};

} // namespace Varn::AdFrame
