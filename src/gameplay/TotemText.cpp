/*
 * Refreshes the progress label every frame; the manager's index is -1 until the first totem is
 * activated, so adding one makes it a count.
 */
#include "gameplay/TotemText.h"

#include "engine/core/Reflect.h"
#include "gameplay/TotemManager.h"

ENGINE_REFLECT(TotemText) { Field("text", &TotemText::text); }

void TotemText::Awake() { text = GetComponent<engine::Text>(); }

void TotemText::Update() {
    engine::Text* label = text.Get();
    TotemManager* manager = TotemManager::Instance();
    if (!label || !manager) return;
    label->SetText(std::to_string(manager->CurrentActiveIndex() + 1) + " / " +
                   std::to_string(manager->SequenceLength()));
}
