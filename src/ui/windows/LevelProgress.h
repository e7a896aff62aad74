#pragma once
// Getting from one level to the next. A won level stores the next level's scene under
// "CurrentLevel" (after the last level comes the first, as ScenarioMgr::LoadNextScenario
// goes), which the menu's start button then starts, and reports the level's completion once.
#include <functional>

namespace LevelProgress {

// Level number of a build index (2..9 -> 1..8), 0 for the start and menu scenes.
int LevelNumber(int scene);
// The name of a level's place ("月出" for level 1 ... "余烬" for level 8), "" for no level.
const char* LevelName(int level);
// The scene that follows a level: the next build index, or Level1 after the last level.
int NextLevelScene(int scene);
// The scene the menu's start button starts ("CurrentLevel", default 2; a value that names no
// level gives 2).
int StoredLevelScene();
// Called when the win window opens: stores the next level and reports the completion, once
// per loaded level (a second chaser struck, or the window opened again, changes nothing).
void RecordWin();

// The one call site of the behaviour reporter's level completion. The reporter plugs its
// LevelComplete(level) in here; until one is set, completion is only logged.
void SetLevelCompleteHook(std::function<void(int level)> hook);

} // namespace LevelProgress
