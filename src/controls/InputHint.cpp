/*
 * Polls the kind of input every frame and rewrites the label only when it changes.
 */
#include "controls/InputHint.h"

#include "controls/DesktopControls.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Text.h"

ENGINE_REFLECT(InputHint) {
    Field("touchText", &InputHint::touchText);
    Field("desktopText", &InputHint::desktopText);
}

void InputHint::OnEnable() {
    // Matches neither mode, so Apply writes the text on each enable even if the kind is unchanged.
    shown = -1;
    Apply();
}

void InputHint::Update() { Apply(); }

void InputHint::Apply() {
    const int mode = DesktopControls::DesktopPlayer() ? 1 : 0;
    if (mode == shown) return;
    shown = mode;
    if (auto* text = GetComponent<engine::Text>()) text->SetText(mode ? desktopText : touchText);
}
