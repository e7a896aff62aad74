#pragma once
// Frame time of the running world. Game time is scaled by the time scale (0 stops it, and
// with it every WaitForSeconds, delayed call and physics step); unscaled time always runs.
#include <cstdint>

namespace engine {

class Time {
public:
    // Scaled seconds of the current frame.
    static float DeltaTime();
    // Real seconds of the current frame.
    static float UnscaledDeltaTime();
    // Scaled seconds since the world started.
    static double GameTime();
    // Real seconds since the world started.
    static double UnscaledTime();
    static float TimeScale();
    // Sets the time scale (negative values count as 0).
    static void SetTimeScale(float scale);
    // Frames started so far (the first frame is 1).
    static int64_t FrameCount();
    // Seconds of one physics step (default 0.02).
    static float FixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    // Scaled seconds that physics dropped because a frame needed more than
    // World::kMaxPhysicsStepsPerFrame steps (0 while physics keeps up).
    static double DroppedPhysicsTime();
};

} // namespace engine
