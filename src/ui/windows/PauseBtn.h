#pragma once
// The in-level pause button: opens the pause window.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

class PauseBtn : public engine::Component {
    ENGINE_TYPE(PauseBtn, ::engine::Component)
public:
    // Takes the button on its own object when the field is empty.
    void Awake() override;
    // Binds the button.
    void Start() override;
    void OnClick();
    // Esc is the button's key: it pauses while the level takes input.
    void Update() override;

private:
    engine::Ref<engine::Button> button;
};
