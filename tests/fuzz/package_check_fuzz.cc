// libFuzzer harness for the package-check answer: any body must read without a crash; the
// verdict is 1 only for "code" 1, 2 for any other readable answer, and none exactly when the
// body is not a JSON object (so nothing is stored and the next start asks again).
#include "telemetry/BehaviorData.h"
#include "telemetry/GameBehaviorMgr.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const auto answer = JsonResponse::Parse(body);
    const auto verdict = GameBehaviorMgr::VerdictOf(body);
    if (answer.has_value() != verdict.has_value()) std::abort();
    if (verdict && *verdict != (answer->code == 1 ? 1 : 2)) std::abort();
    return 0;
}
