#pragma once
// Start-screen texts and the age rating of one advertising parameter set (read by the start
// screen and the privacy window).
#include <cstdint>
#include <string>

#include "engine/core/TypeInfo.h"

namespace Varn::AdFrame {

// Age-rating badge.
enum class Age : int32_t {
    Age_8 = 0,
    Age_12 = 1,
    Age_16 = 2,
};

struct StartAllData {
    ENGINE_RECORD(StartAllData)
public:
    // The privacy window shows YSCompanyTextArea instead of its own text.
    bool usingTextArea = false;
    // Company name put into the privacy text in place of "COMPANY".
    std::string YSCompany = "公司名称";
    // Full privacy text used when usingTextArea is set.
    std::string YSCompanyTextArea = "";
    // Copyright-holder line.
    std::string company = "著作权人：公司名称";
    // Registration line.
    std::string accession = "登记号：登记号";
    // Age-rating badge to show.
    Age age = Age::Age_12;
};

} // namespace Varn::AdFrame
