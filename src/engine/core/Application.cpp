/*
 * Keeps one process-wide set of run flags in a function-local static, which the static methods
 * read or write directly, without locking. Asking to quit interrupts nothing: it only records the
 * request and its exit code for the frame loop to poll.
 */
#include "engine/core/Application.h"

namespace engine {
namespace {
struct AppState {
    bool quit = false;
    int code = 0;
    bool headless = true;
    bool minimised = false;
    bool focused = true;
    bool frameShown = true;
};
AppState& S() {
    static AppState s;
    return s;
}
} // namespace

void Application::Quit(int exitCode) {
    AppState& s = S();
    if (s.quit) return; // the first request decides the exit code
    s.quit = true;
    s.code = exitCode;
}
bool Application::QuitRequested() { return S().quit; }
int Application::ExitCode() { return S().code; }
// Clearing the flag also lets the next Quit set a new exit code.
void Application::ResetQuit() {
    S().quit = false;
    S().code = 0;
}
bool Application::Headless() { return S().headless; }
void Application::SetHeadless(bool headless) { S().headless = headless; }
bool Application::InBackground() { return S().minimised || !S().focused; }
void Application::SetMinimised(bool minimised) { S().minimised = minimised; }
void Application::SetFocused(bool focused) { S().focused = focused; }
bool Application::FrameShown() { return S().frameShown; }
void Application::SetFrameShown(bool shown) { S().frameShown = shown; }

} // namespace engine
