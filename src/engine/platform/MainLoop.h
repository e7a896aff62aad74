#pragma once
// The frame loop. On the desktop it runs on the calling thread until a frame says stop, paced
// to a frame rate (none in headless runs); on the web the browser's animation frames call it
// (emscripten_set_main_loop), nothing ever waits on the main thread, and RunMainLoop does not
// return (its callers' frames are unwound, so what the frames use must live on the heap). `done` runs once, after the last frame, on both.
#include <functional>

namespace engine {

struct FramePacing {
    double maxFps = 0.0;        // 0: no cap (headless, or left to the display)
    double backgroundFps = 0.0; // while minimised or unfocused; 0: the same as maxFps
};

// Runs `frame` (which returns false to stop) until it stops, then `done`.
void RunMainLoop(std::function<bool()> frame, std::function<void()> done, const FramePacing& pacing);

// Seconds on a steady clock (the frame loop's real time).
double MonotonicSeconds();

} // namespace engine
