#include "ui/windows/FlowActions.h"

#include "ads/AdMgr.h"
#include "ads/TreasureWnd.h"
#include "economy/LevelEntry.h"
#include "foundation/GameLog.h"
#include "ui/windows/LevelProgress.h"

#include <string>

void OpenTreasureIfOffered() {
    auto* ads = Varn::AdFrame::AdMgr::Instance();
    if (ads && ads->Platform() == Platform::VivoApk && ads->CanShowTreasure()) TreasureWnd::Open();
}

int CurrentLevelScene() {
    ScenarioMgr* scenarios = ScenarioMgr::Instance();
    const int scene = scenarios ? scenarios->CurrentScenario() : -1;
    return LevelProgress::LevelNumber(scene) ? scene : static_cast<int>(ScenarioEnum::Level1);
}

bool StartLevel(int scene, const std::function<void()>& onStart, bool spendsStamina) {
    if (!LevelProgress::LevelNumber(scene)) scene = static_cast<int>(ScenarioEnum::Level1);
    ScenarioMgr* scenarios = ScenarioMgr::Instance();
    if (!scenarios) return false;
    // The stamina a level start costs is taken here, before anything closes or loads: when the
    // balance is short the check shows its dialog and the start returns false.
    if (spendsStamina && !LevelEntry::TryPay()) return false;
    GameLog::Log("开始第" + std::to_string(LevelProgress::LevelNumber(scene)) + "关");
    if (onStart) onStart();
    scenarios->SwitchTo(scene);
    return true;
}
