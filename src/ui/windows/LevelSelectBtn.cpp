/*
 * Derives a button's look and its tap action from the stored progress, through one Refresh.
 * Enabling the button refreshes it, and a tap refreshes it again before choosing between starting
 * the level and showing the toast.
 */
#include "ui/windows/LevelSelectBtn.h"

#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "foundation/ScenarioEnum.h"
#include "ui/hud/Toast.h"
#include "ui/windows/FlowActions.h"
#include "ui/windows/LevelProgress.h"

ENGINE_REFLECT(LevelSelectBtn) {
    Field("level", &LevelSelectBtn::level);
    Field("unlockedText", &LevelSelectBtn::unlockedText);
    Field("nextText", &LevelSelectBtn::nextText);
    Field("lockedText", &LevelSelectBtn::lockedText);
    Field("lockedToast", &LevelSelectBtn::lockedToast);
    Field("unlockedColor", &LevelSelectBtn::unlockedColor);
    Field("nextColor", &LevelSelectBtn::nextColor);
    Field("lockedColor", &LevelSelectBtn::lockedColor);
    Field("unlocked", &LevelSelectBtn::unlocked);
    Field("button", &LevelSelectBtn::button);
    Field("image", &LevelSelectBtn::image);
    Field("stateLabel", &LevelSelectBtn::stateLabel);
    Method("OnClick", &LevelSelectBtn::OnClick);
}

void LevelSelectBtn::Awake() {
    if (!button) button = GetComponent<engine::Button>();
    if (!image) image = GetComponent<engine::Image>();
    // The flag keeps a repeated Awake from adding the handler twice, which would start the level
    // twice per tap.
    if (engine::Button* b = button.Get(); b && !bound) {
        bound = true;
        b->onClick += engine::MakeDelegate<&LevelSelectBtn::OnClick>(this);
    }
}

void LevelSelectBtn::OnEnable() { Refresh(); }

// Level numbers count from 1, hence the - 1: level 1 is Level1 itself, level 3 lies two scenes
// after it.
int LevelSelectBtn::Scene() const { return static_cast<int>(ScenarioEnum::Level1) + level - 1; }

void LevelSelectBtn::Refresh() {
    unlocked = LevelProgress::IsUnlocked(Scene());
    // Not always the highest open level: after the last level is won the stored one is the first
    // again, so level 1 gets the mark.
    const bool next = unlocked && Scene() == LevelProgress::StoredLevelScene();
    if (engine::Image* i = image.Get()) i->SetColor(!unlocked ? lockedColor : next ? nextColor : unlockedColor);
    if (engine::Text* t = stateLabel.Get()) t->SetText(!unlocked ? lockedText : next ? nextText : unlockedText);
}

void LevelSelectBtn::OnClick() {
    // Progress may have changed since the button was enabled, so the tap must not rely on the old
    // flag.
    Refresh();
    if (unlocked) {
        StartLevel(Scene());
        return;
    }
    std::string text = lockedToast;
    // Names the level before this one: a locked level 3 gives "通关第 2 关后解锁".
    if (const auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, std::to_string(level - 1));
    engine::Log::Info("LevelSelectBtn: " + text);
    Toast::ShowToast(text, ToastLength::LENGTH_LONG);
}
