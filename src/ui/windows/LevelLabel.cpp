/*
 * Turns a scene index into label text, rewriting it only when the level number differs from the
 * last one shown. Enabling forgets that number; afterwards only labels of the active scene check
 * every frame.
 */
#include "ui/windows/LevelLabel.h"

#include "engine/content/SceneManager.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Text.h"
#include "foundation/ScenarioEnum.h"
#include "ui/windows/LevelProgress.h"

ENGINE_REFLECT(LevelLabel) {
    Field("showStored", &LevelLabel::showStored);
    Field("format", &LevelLabel::format);
    Field("shown", &LevelLabel::shown);
}

void LevelLabel::OnEnable() {
    // No level number is -1, so Apply cannot stop at its equality check.
    shown = -1;
    Apply();
}

// The stored level changes only on a win, and the menu shows the label anew after every switch.
void LevelLabel::Update() {
    if (!showStored) Apply();
}

void LevelLabel::Apply() {
    const int scene = showStored ? LevelProgress::StoredLevelScene() : engine::SceneManager::ActiveSceneIndex();
    const int level = LevelProgress::LevelNumber(scene);
    if (level == shown) return;
    shown = level;
    auto* text = GetComponent<engine::Text>();
    if (!text) return;
    std::string s = format;
    if (const auto at = s.find("{0}"); at != std::string::npos) s.replace(at, 3, std::to_string(level));
    if (const auto at = s.find("{1}"); at != std::string::npos) s.replace(at, 3, LevelName(level));
    // Level 0, a scene that is no level, blanks the label.
    text->SetText(level ? s : std::string());
}
