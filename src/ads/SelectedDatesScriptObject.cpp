/*
 * Appends entries to the special-dates list and registers both the entry type and the list for
 * reflection.
 */
#include "ads/SelectedDatesScriptObject.h"

#include "engine/core/Reflect.h"

namespace Varn::AdFrame {

void SelectedDatesScriptObject::AddDate(const SerializableDateTime& date, int32_t type) {
    DateInfo info;
    info.date = date;
    info.SetDateFromString(date);
    info.type = type;
    // Duplicates are not filtered: adding the same day twice keeps both entries, the newer one
    // later in the search order.
    selectedDates.push_back(std::move(info));
}

} // namespace Varn::AdFrame

ENGINE_REFLECT(Varn::AdFrame::DateInfo) {
    using T = Varn::AdFrame::DateInfo;
    Field("date", &T::date);
    Field("dateTime", &T::dateTime);
    Field("type", &T::type);
}

ENGINE_REFLECT(Varn::AdFrame::SelectedDatesScriptObject) {
    using T = Varn::AdFrame::SelectedDatesScriptObject;
    Field("selectedDates", &T::selectedDates);
}
