#pragma once
// CurrencyText: one balance in a text label, following its change event either at once or by
// counting there in 100 steps of 0.01 s from the value shown at the end of the last count.
// Subscribed from its first frame until its destruction, also while disabled.
#include "economy/CurrencyType.h"

#include "engine/core/Component.h"
#include "engine/core/EnumValues.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/Text.h"

#include <cstdint>

enum class TextUpdateType : int32_t { Instant = 0, Gradual = 1 };
ENGINE_ENUM_VALUES(TextUpdateType, Instant, Gradual);

class CurrencyText : public engine::Component {
    ENGINE_TYPE(CurrencyText, ::engine::Component)
public:
    // Steps of one count, and game seconds between two.
    static constexpr int COUNT_STEPS = 100;
    static constexpr float COUNT_STEP_SECONDS = 0.01f;

    void Awake() override;
    void OnEnable() override { RefreshUI(); }
    void Start() override;
    void OnDestroy() override;

    // Shows the current balance: at once (Instant) or by a count (Gradual). Nothing without a
    // label; a Gradual display that is not live waits for its next enable.
    void RefreshUI();
    // The value step i (1..100) of a count from start to target shows: start + (target -
    // start) / 100 x i in single precision, rounded half to even.
    static int CountValue(int start, int target, int i);

    engine::Ref<engine::Text> text;
    // Which balance (content field "currencyType": "type" names the component).
    CurrencyType type = CurrencyType::Coin;
    TextUpdateType updateType = TextUpdateType::Instant;
    // The value shown at the end of the last count; the next count starts from it.
    int32_t lastAmount = 0;

private:
    engine::Routine Count();
};
