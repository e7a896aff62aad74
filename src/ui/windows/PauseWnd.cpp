/*
 * Keeps the level held for as long as the pause window is up: OnShow takes the hold and OnHide
 * gives it back under the same name. The buttons are bound once in Start and lead to the menu, a
 * replay or a plain close. Esc takes the same route as the continue button, and the frame numbers
 * stored on show and hide keep one key press from acting twice.
 */
#include "ui/windows/PauseWnd.h"

#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "foundation/GameLog.h"
#include "ui/hud/LevelPause.h"
#include "ui/windows/FlowActions.h"

ENGINE_REFLECT(PauseWnd) {
    Field("returnToMainMenuButton", &PauseWnd::returnToMainMenuButton);
    Field("restartGameButton", &PauseWnd::restartGameButton);
    Field("continueGameButton", &PauseWnd::continueGameButton);
    Method("ReturnToMainMenu", &PauseWnd::ReturnToMainMenu);
    Method("RestartGame", &PauseWnd::RestartGame);
    Method("ContinueGame", &PauseWnd::ContinueGame);
}

void PauseWnd::Start() {
    if (engine::Button* b = returnToMainMenuButton.Get())
        b->onClick += engine::MakeDelegate<&PauseWnd::ReturnToMainMenu>(this);
    if (engine::Button* b = restartGameButton.Get()) b->onClick += engine::MakeDelegate<&PauseWnd::RestartGame>(this);
    if (engine::Button* b = continueGameButton.Get()) b->onClick += engine::MakeDelegate<&PauseWnd::ContinueGame>(this);
}

void PauseWnd::OnShow() {
    SetVisible(true);
    BlockTaps(true);
    OnOpenAnimation();
    GameLog::Log("PauseWnd OnShow");
    shownFrame = engine::Time::FrameCount();
    LevelPause::Hold("PauseWnd");
}

bool PauseWnd::HiddenThisFrame() const { return hiddenFrame == engine::Time::FrameCount(); }

void PauseWnd::OnHide() {
    // Stored before the animation starts, so HiddenThisFrame is already true for code that runs
    // later in this frame.
    hiddenFrame = engine::Time::FrameCount();
    OnHideAnimation();
    GameLog::Log("PauseWnd OnHide");
    // The level runs again only when nothing else (a dialog, an advertisement) holds it.
    LevelPause::Release("PauseWnd");
}

void PauseWnd::ReturnToMainMenu() { CloseAndReturnToMenu<PauseWnd>(); }

void PauseWnd::RestartGame() { CloseAndReplayLevel<PauseWnd>(); }

void PauseWnd::ContinueGame() { UIMgr::CloseWnd<PauseWnd>(); }

void PauseWnd::Update() {
    // If Esc opens the window in frame 500, the key still reads as down in that frame, so 501 is
    // the first frame that can close it.
    if (Visible() && engine::Time::FrameCount() != shownFrame && engine::Input::GetKeyDown(engine::Key::Escape))
        ContinueGame();
}
