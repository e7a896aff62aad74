#pragma once
// The special-dates asset ("特殊屏蔽SO"): days on which an advertisement type is enforced.
#include "ads/DateInfo.h"

#include "engine/core/Asset.h"
#include "engine/core/TypeInfo.h"

#include <cstdint>
#include <vector>

namespace Varn::AdFrame {

class SelectedDatesScriptObject : public engine::Asset {
    ENGINE_TYPE(SelectedDatesScriptObject, ::engine::Asset)
public:
    // Resource path of the asset.
    static constexpr const char* RESOURCE_PATH = "特殊屏蔽SO";

    // The special dates, in search order (empty in a new asset).
    std::vector<DateInfo> selectedDates;

    // Appends a date with its text form and type.
    void AddDate(const SerializableDateTime& date, int32_t type);
    // The list.
    const std::vector<DateInfo>& GetSelectedDates() const { return selectedDates; }
};

} // namespace Varn::AdFrame
