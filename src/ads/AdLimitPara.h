#pragma once
// The restriction parameters of one advertising parameter set.
#include "ads/LimitStrategy.h"
#include "ads/SerializableDateTime.h"

#include <cstdint>

#include "engine/core/EnumValues.h"
#include "engine/core/TypeInfo.h"

namespace Varn::AdFrame {

// Which city list the location restriction searches for. There is no value 2.
enum class AdLocal : int32_t {
    FewRegions = 0,         // "少量地区屏蔽"
    FewRegionsPlusSome = 1, // "少量地区屏蔽加部分屏蔽"
    ManyRegions = 3,        // "大量地区屏蔽"
};
ENGINE_ENUM_VALUES(AdLocal, FewRegions, FewRegionsPlusSome, ManyRegions);

struct AdLimitPara {
    ENGINE_RECORD(AdLimitPara)
public:
    // Banners and "Other" natives are allowed at all.
    bool BlackWhiteOpen = true;
    // Protection date: banners and "Other" natives are refused before this moment.
    SerializableDateTime limitTime{2024, 1, 1, 19, 0, 0};
    // The treasure offer is allowed at all.
    bool HasTreasure = true;
    // The treasure offer is refused before this moment.
    SerializableDateTime limitTime_treasure{2024, 1, 1, 19, 0, 0};
    // The location restriction is on.
    bool LimitLocationOpen = false;
    // Which city list the location restriction uses.
    AdLocal LimitLocationType = AdLocal::FewRegionsPlusSome;
    // The working-time restriction is on.
    bool LimitWorkingTimeOpen = false;
    // Working hours (07:00 to 19:00).
    LimitStrategy limitStrategy;
};

} // namespace Varn::AdFrame
