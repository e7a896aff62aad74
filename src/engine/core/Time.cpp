/*
 * Reads and writes the time state owned by the current world; nothing is stored here. Each call
 * looks the world up again. Without one, getters return defaults (time scale 1, fixed step 0.02,
 * otherwise 0) and setters do nothing.
 */
#include "engine/core/Time.h"

#include "engine/core/World.h"

#include <algorithm>

namespace engine {
namespace {
World::TimeState* State() {
    World* w = World::TryCurrent();
    return w ? &w->TimeData() : nullptr;
}
} // namespace

float Time::DeltaTime() {
    auto* s = State();
    return s ? s->deltaTime : 0.0f;
}
float Time::UnscaledDeltaTime() {
    auto* s = State();
    return s ? s->unscaledDeltaTime : 0.0f;
}
double Time::GameTime() {
    auto* s = State();
    return s ? s->gameTime : 0.0;
}
double Time::UnscaledTime() {
    auto* s = State();
    return s ? s->unscaledTime : 0.0;
}
float Time::TimeScale() {
    auto* s = State();
    return s ? s->timeScale : 1.0f;
}
void Time::SetTimeScale(float scale) {
    if (auto* s = State()) s->timeScale = std::max(0.0f, scale);
}
int64_t Time::FrameCount() {
    auto* s = State();
    return s ? s->frameCount : 0;
}
float Time::FixedDeltaTime() {
    auto* s = State();
    return s ? s->fixedDeltaTime : 0.02f;
}
double Time::DroppedPhysicsTime() {
    auto* s = State();
    return s ? s->droppedPhysicsTime : 0.0;
}
void Time::SetFixedDeltaTime(float seconds) {
    // The floor keeps the physics step above zero: 0 or a negative value is stored as 0.001.
    if (auto* s = State()) s->fixedDeltaTime = std::max(0.001f, seconds);
}

} // namespace engine
