#pragma once
// MuteToggle: a button that switches the game's sound off and on (the audio manager's stored
// mute switch), showing the state on its label: "声音：开" / "声音：关". Main thread only.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

class MuteToggle : public engine::Component {
    ENGINE_TYPE(MuteToggle, ::engine::Component)
public:
    static constexpr const char* SOUND_ON_TEXT = "声音：开";
    static constexpr const char* SOUND_OFF_TEXT = "声音：关";

    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;
    // Flips the mute switch (nothing without an audio manager) and refreshes the label.
    void Toggle();

    engine::Ref<engine::Text> label; // the label to keep true (a child Text when unset)

private:
    void Refresh();
    engine::Ref<engine::Button> m_button;
};
