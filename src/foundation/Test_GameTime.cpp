/*
 * Looks up the text label on its own object at start and rewrites it every frame with the game
 * time to two decimals.
 */
#include "foundation/Test_GameTime.h"

#include "engine/core/Reflect.h"
#include "engine/core/Time.h"
#include "foundation/GameLog.h"

#include <fmt/format.h>

ENGINE_REFLECT(Test_GameTime) {}

void Test_GameTime::Start() {
    timeText = GetComponent<engine::Text>();
    if (!timeText) GameLog::LogError("timeText is not assigned.");
}

void Test_GameTime::Update() {
    if (engine::Text* t = timeText.Get()) t->SetText(fmt::format("Time: {:.2f}", engine::Time::GameTime()));
}
