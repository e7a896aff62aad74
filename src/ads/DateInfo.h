#pragma once
// One special date of the special-dates asset and the advertisement type enforced on it.
#include "ads/SerializableDateTime.h"

#include "engine/core/TypeInfo.h"

#include <cstdint>
#include <string>

namespace Varn::AdFrame {

struct DateInfo {
    ENGINE_RECORD(DateInfo)
public:
    // The day.
    SerializableDateTime date;
    // The day as text, "yyyy-MM-dd".
    std::string dateTime;
    // Enforced advertisement type; 0 means none.
    int32_t type = 0;

    // Sets the text form from a date.
    void SetDateFromString(const SerializableDateTime& day) { dateTime = day.ToDateString(); }
    // The text form.
    const std::string& GetDateString() const { return dateTime; }
};

} // namespace Varn::AdFrame
