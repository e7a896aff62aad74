/*
 * Passes the quit request on to the engine with exit code 0.
 */
#include "startup/QuitGame.h"

#include "engine/core/Application.h"

namespace Varn::AdFrame {

void QuitGame::Quit() { engine::Application::Quit(0); }

} // namespace Varn::AdFrame
