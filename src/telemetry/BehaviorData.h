#pragma once
// The behaviour reporter's stored records: the counters of the counted events, and the
// report server's answer to the package check. Both are read from outside text (the
// settings store, the server), so reading never throws and checks every member.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/TypeInfo.h"

// The package-check answer: "code" 1 means the package belongs to a paid campaign.
struct JsonResponse {
    ENGINE_RECORD(JsonResponse)
public:
    int32_t code = 0;
    int32_t status = 0;

    // The answer read from a body; nullopt when the body is not a JSON object. A member that
    // is missing or not a 32-bit integer reads as 0.
    static std::optional<JsonResponse> Parse(std::string_view body);
};

// Counters of the four counted events, stored as JSON under "behavior_data".
struct BehaviorData {
    ENGINE_RECORD(BehaviorData)
public:
    int32_t level_num = 0;
    int32_t video_num = 0;
    int32_t screen_num = 0;
    int32_t click_num = 0;

    // The record read from stored text; nullopt when the text is not a JSON object. A member
    // that is missing or not a 32-bit integer reads as 0.
    static std::optional<BehaviorData> Parse(std::string_view text);
    // The engine's JSON form, keys in declaration order: {"level_num":2,"video_num":0,...}.
    std::string ToJsonText() const;
};
