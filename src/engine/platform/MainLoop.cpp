#include "engine/platform/MainLoop.h"

#include "engine/core/Application.h"

#include <chrono>
#include <thread>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

double MonotonicSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

#ifdef __EMSCRIPTEN__

namespace {
struct WebLoop {
    std::function<bool()> frame;
    std::function<void()> done;
};
WebLoop* g_loop = nullptr;

void WebTick() {
    if (!g_loop) return;
    if (g_loop->frame()) return;
    emscripten_cancel_main_loop();
    WebLoop* loop = g_loop;
    g_loop = nullptr;
    loop->done();
    delete loop;
}
} // namespace

void RunMainLoop(std::function<bool()> frame, std::function<void()> done, const FramePacing&) {
    // The browser paces the frames (its animation frames follow the display, and stop while
    // the page is hidden). The loop state lives on the heap: the calling frames are unwound
    // here (the page goes on without them) and never return.
    g_loop = new WebLoop{std::move(frame), std::move(done)};
    emscripten_set_main_loop(WebTick, 0, 1);
}

#else

void RunMainLoop(std::function<bool()> frame, std::function<void()> done, const FramePacing& pacing) {
    using Clock = std::chrono::steady_clock;
    auto deadline = Clock::now();
    while (frame()) {
        const double fps =
            Application::InBackground() && pacing.backgroundFps > 0.0 ? pacing.backgroundFps : pacing.maxFps;
        if (fps <= 0.0) continue;
        deadline += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
        const auto now = Clock::now();
        // A frame that ran long starts the next period from now (no catching up).
        if (deadline > now)
            std::this_thread::sleep_until(deadline);
        else
            deadline = now;
    }
    done();
}

#endif

} // namespace engine
