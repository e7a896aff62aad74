#pragma once
// One level of the menu's level select. An unlocked level (LevelProgress::IsUnlocked) starts
// when tapped, through StartLevel like the start button; the one the start button would start
// is marked. A locked level is greyed, says lockedText, and a tap shows a toast saying how to
// unlock it (win the level before it). The look is refreshed whenever the button is shown.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <glm/vec4.hpp>
#include <string>

class LevelSelectBtn : public engine::Component {
    ENGINE_TYPE(LevelSelectBtn, ::engine::Component)
public:
    // Takes the button and image of its own object when the fields are empty.
    void Awake() override;
    void OnEnable() override;
    void OnClick();
    // Sets colour and state text from the stored progress.
    void Refresh();
    // The scene of this button's level.
    int Scene() const;

    int level = 1;                     // 1..8
    std::string unlockedText = "";     // state line of an open level
    std::string nextText = "下一关";    // state line of the level the start button starts
    std::string lockedText = "未解锁";  // state line of a locked level
    std::string lockedToast = "通关第 {0} 关后解锁"; // {0}: the level to win first
    glm::vec4 unlockedColor{0.22f, 0.42f, 0.7f, 1.0f};
    glm::vec4 nextColor{0.95f, 0.55f, 0.18f, 1.0f};
    glm::vec4 lockedColor{0.3f, 0.32f, 0.38f, 1.0f};
    bool unlocked = false; // as shown now

private:
    engine::Ref<engine::Button> button;
    engine::Ref<engine::Image> image;
    engine::Ref<engine::Text> stateLabel;
    bool bound = false;
};
