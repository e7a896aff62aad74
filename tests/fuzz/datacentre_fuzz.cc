// libFuzzer harness for the data centre's answer reader: any bytes must read without a crash
// and yield only single-digit values, and a value may only come from a piece that holds it.
#include "ads/DataCentreAnswer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const auto answer = Varn::AdFrame::DataCentreAnswer::Read(body);
    for (const auto& value : {answer.gg, answer.gd}) {
        if (value && (*value < 0 || *value > 9)) std::abort();
    }
    if (answer.gg) {
        const std::string marker = "GG" + std::to_string(*answer.gg);
        if (body.find(marker) == std::string_view::npos) std::abort();
    }
    if (answer.gd) {
        const std::string marker = "GD" + std::to_string(*answer.gd);
        if (body.find(marker) == std::string_view::npos) std::abort();
    }
    // Reading is a pure function of the body.
    const auto again = Varn::AdFrame::DataCentreAnswer::Read(body);
    if (again.gg != answer.gg || again.gd != answer.gd || again.stoppedBecause != answer.stoppedBecause) std::abort();
    return 0;
}
