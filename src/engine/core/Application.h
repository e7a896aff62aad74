#pragma once
// The running application: quit requests (from the game, a scenario, the window) and
// whether this run is headless. Main thread.
namespace engine {

class Application {
public:
    // Asks the frame loop to stop after the current frame with this exit code.
    static void Quit(int exitCode = 0);
    static bool QuitRequested();
    static int ExitCode();
    // Clears a quit request (tests).
    static void ResetQuit();
    static bool Headless();
    static void SetHeadless(bool headless);
    // True while the window is minimised or has lost the input focus (the frame loop then
    // sleeps between frames instead of spinning). The window owner sets it.
    static bool InBackground();
    static void SetMinimised(bool minimised);
    static void SetFocused(bool focused);
    // Whether this frame is shown (default true). A loop that runs several fixed-time frames
    // for each displayed one (window.framesPerDisplayFrame) draws only the last of them.
    static bool FrameShown();
    static void SetFrameShown(bool shown);
};

} // namespace engine
