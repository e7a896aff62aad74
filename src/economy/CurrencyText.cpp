/*
 * Keeps a label in step with one balance. The currency's change event calls RefreshUI, which
 * writes the number directly or starts the Count routine. OnEnable refreshes too, which catches up
 * a gradual display that was not live when the balance changed.
 */
#include "economy/CurrencyText.h"

#include "economy/CurrencyMgr.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"

#include <cmath>
#include <string>

ENGINE_REFLECT(CurrencyText) {
    Field("text", &CurrencyText::text);
    Field("currencyType", &CurrencyText::type); // "type" names the component in content files
    Field("updateType", &CurrencyText::updateType);
    Field("lastAmount", &CurrencyText::lastAmount);
    Method("RefreshUI", &CurrencyText::RefreshUI);
}

void CurrencyText::Awake() {
    // A label assigned beforehand wins over the one on this object.
    if (!text) text = engine::Ref<engine::Text>(GetComponent<engine::Text>());
}

void CurrencyText::Start() { CurrencyMgr::ChangeEvent(type) += engine::MakeDelegate<&CurrencyText::RefreshUI>(this); }

void CurrencyText::OnDestroy() {
    CurrencyMgr::ChangeEvent(type) -= engine::MakeDelegate<&CurrencyText::RefreshUI>(this);
}

int CurrencyText::CountValue(int start, int target, int i) {
    // From 1000 to 1250 a step is 2.5: step 1 gives 1002.5 and shows 1002, step 3 gives 1007.5 and
    // shows 1008.
    const float step = static_cast<float>(target - start) / static_cast<float>(COUNT_STEPS);
    const float value = static_cast<float>(start) + step * static_cast<float>(i);
    // nearbyint rounds in the current mode, which is to-nearest, halves to even.
    return static_cast<int>(std::nearbyint(value));
}

void CurrencyText::RefreshUI() {
    engine::Text* label = text.Get();
    if (!label) return;
    if (updateType == TextUpdateType::Instant) {
        label->SetText(std::to_string(CurrencyMgr::GetCurrency(type)));
        return;
    }
    if (IsLive()) StartRoutine(Count());
}

engine::Routine CurrencyText::Count() {
    const int start = lastAmount;
    const int target = CurrencyMgr::GetCurrency(type);
    for (int i = 1; i <= COUNT_STEPS; ++i) {
        if (engine::Text* label = text.Get()) label->SetText(std::to_string(CountValue(start, target, i)));
        co_await engine::WaitForSeconds(COUNT_STEP_SECONDS);
    }
    // Single precision can miss a large target, so the exact number is written last and becomes
    // the start of the next count.
    if (engine::Text* label = text.Get()) label->SetText(std::to_string(target));
    lastAmount = target;
}
