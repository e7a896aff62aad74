/*
 * Turns outside JSON text into plain integer records and writes the counters back as text. Both
 * Parse functions first have ParseObject reject broken text and non-objects, then fetch each
 * member through Int32Member, so a bad member costs only its own value. Writing uses the reflected
 * fields, so the names registered below must match the keys that Parse asks for, or a saved
 * counter would read back as 0.
 */
#include "telemetry/BehaviorData.h"

#include "engine/core/JsonRecord.h"
#include "engine/core/Reflect.h"

#include <limits>

namespace {

int32_t Int32Member(const engine::Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number_integer()) return 0;
    // Unsigned values are handled first: read as int64_t, 18446744073709551615 would become -1 and
    // pass the range check below. 3000000000 gives 0 here.
    if (it->is_number_unsigned()) {
        const auto v = it->get<uint64_t>();
        return v <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max()) ? static_cast<int32_t>(v) : 0;
    }
    const auto v = it->get<int64_t>();
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return 0;
    return static_cast<int32_t>(v);
}

std::optional<engine::Json> ParseObject(std::string_view text) {
    // The last argument turns a syntax error into a discarded value instead of an exception.
    engine::Json j = engine::Json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    return j;
}

} // namespace

std::optional<JsonResponse> JsonResponse::Parse(std::string_view body) {
    const auto j = ParseObject(body);
    if (!j) return std::nullopt;
    JsonResponse r;
    r.code = Int32Member(*j, "code");
    r.status = Int32Member(*j, "status");
    return r;
}

std::optional<BehaviorData> BehaviorData::Parse(std::string_view text) {
    const auto j = ParseObject(text);
    if (!j) return std::nullopt;
    BehaviorData d;
    d.level_num = Int32Member(*j, "level_num");
    d.video_num = Int32Member(*j, "video_num");
    d.screen_num = Int32Member(*j, "screen_num");
    d.click_num = Int32Member(*j, "click_num");
    return d;
}

std::string BehaviorData::ToJsonText() const { return engine::ToJson(*this).dump(); }

ENGINE_REFLECT(JsonResponse) {
    Field("code", &JsonResponse::code);
    Field("status", &JsonResponse::status);
}

ENGINE_REFLECT(BehaviorData) {
    Field("level_num", &BehaviorData::level_num);
    Field("video_num", &BehaviorData::video_num);
    Field("screen_num", &BehaviorData::screen_num);
    Field("click_num", &BehaviorData::click_num);
}
