#pragma once
// Pieces shared by the remote-switch rules (MaroAdLimit, SennAdLimit, QuenAdLimit and the two
// Quen variants): name lists, the query address, printable bodies and applying an answer.
#include "ads/DataCentreAnswer.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Varn::AdFrame::detail {

// Splits at "," and trims white space from both ends of each piece ("" gives one empty piece).
std::vector<std::string> SplitNames(std::string_view list);

// The data-centre query address for a package and channel, host from the setting
// ads.dataCentreHost ("" when that is empty).
std::string DataCentreUrl(std::string_view package, std::string_view channel);

// A body made safe for a log line: at most 256 bytes, invalid UTF-8 bytes shown as "?",
// with the full length noted when cut.
std::string Printable(std::string_view body);

// Values joined with ",".
std::string Join(const std::vector<int32_t>& values);

// Stores the answer's values (logging each one as the rule's label + value), and logs when
// the answer could not be read to its end. ggLabel is e.g. "getGGTypes[0]: " or "getGGType: ".
void ApplyAnswer(const DataCentreAnswer& answer, const std::string& ggLabel, int32_t& gg, int32_t& gd);

} // namespace Varn::AdFrame::detail
