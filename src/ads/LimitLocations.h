#pragma once
// The place names of the location restriction and the plain-text search of an IP-location
// answer for them.
#include "ads/AdLimitPara.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Varn::AdFrame::LimitLocations {

// The three city lists, each in search order (exact strings: "石家庄" has no "市", and the
// many-regions list ends with the province "广东省").
const std::map<AdLocal, std::vector<std::string>>& DefaultLists();

// The first entry of the list (in list order) that occurs anywhere in body, by plain byte
// comparison (the body is not parsed); empty when none does or the list is missing.
std::optional<std::string> FirstListedPlace(std::string_view body, const std::vector<std::string>& list);

} // namespace Varn::AdFrame::LimitLocations
