#pragma once
// Start-screen texts and the age rating of one advertising parameter set (read by the start
// screen and the privacy window).
#include <cstdint>
#include <string>

#include "engine/core/Config.h"
#include "engine/core/EnumValues.h"
#include "engine/core/TypeInfo.h"

namespace Varn::AdFrame {

// Age-rating badge.
enum class Age : int32_t {
    Age_8 = 0,
    Age_12 = 1,
    Age_16 = 2,
};
ENGINE_ENUM_VALUES(Age, Age_8, Age_12, Age_16);

struct StartAllData {
    ENGINE_RECORD(StartAllData)
public:
    // The privacy window shows YSCompanyTextArea instead of its own text.
    bool usingTextArea = false;
    // Company name put into the privacy text in place of "COMPANY" (setting startup.companyName).
    std::string YSCompany = engine::Config::GetString("startup.companyName", "夜航互动（深圳）网络科技有限公司");
    // Full privacy text used when usingTextArea is set.
    std::string YSCompanyTextArea = "";
    // Copyright-holder line (setting startup.copyrightHolder).
    std::string company =
        "著作权人：" + engine::Config::GetString("startup.copyrightHolder", "夜航互动（深圳）网络科技有限公司");
    // Registration line (setting startup.registrationNumber).
    std::string accession = "登记号：" + engine::Config::GetString("startup.registrationNumber", "2025SR0418872");
    // Age-rating badge to show.
    Age age = Age::Age_12;
};

} // namespace Varn::AdFrame
