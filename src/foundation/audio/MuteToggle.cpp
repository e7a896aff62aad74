/*
 * Connects a button click to the audio manager's mute switch and draws the label from the
 * manager's state, which is read afresh each time and not stored here.
 */
#include "foundation/audio/MuteToggle.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "foundation/audio/AudioManager.h"

ENGINE_REFLECT(MuteToggle) {
    Field("label", &MuteToggle::label);
    Method("Toggle", &MuteToggle::Toggle);
}

void MuteToggle::Start() {
    if (!label) label = GetGameObject()->FindComponentBelow<engine::Text>(true);
    if (auto* button = GetGameObject()->GetComponent<engine::Button>()) {
        m_button = button;
        button->onClick.Add(engine::MakeDelegate<&MuteToggle::Toggle>(this));
    }
    Refresh();
}

// Also catches a mute change made elsewhere while disabled; before Start an unset label is
// skipped.
void MuteToggle::OnEnable() { Refresh(); }

void MuteToggle::OnDestroy() {
    // The delegate is bound to this, so it must leave a button that outlives the component.
    if (engine::Button* button = m_button.Get())
        button->onClick.Remove(engine::MakeDelegate<&MuteToggle::Toggle>(this));
}

void MuteToggle::Toggle() {
    if (AudioManager* manager = AudioManager::Instance()) manager->SetMuted(!manager->Muted());
    Refresh();
}

void MuteToggle::Refresh() {
    const AudioManager* manager = AudioManager::Instance();
    if (engine::Text* text = label.Get()) text->text = manager && manager->Muted() ? SOUND_OFF_TEXT : SOUND_ON_TEXT;
}
