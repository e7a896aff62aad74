#pragma once
// The window's events turned into input: SDL's keyboard, mouse, touch (every finger), gamepad
// and window events go to Input and Application, and the cursor state the game asks for is
// applied to the window. The same on the desktop and the web (SDL's canvas events there).
// Main thread only, once a frame before the input system applies what was fed.
#include <memory>

namespace engine {

class Window;

class EventPump {
public:
    explicit EventPump(Window& window);
    ~EventPump();
    EventPump(const EventPump&) = delete;
    EventPump& operator=(const EventPump&) = delete;

    // Feeds every pending event; a quit request (window closed) asks the application to quit.
    void Pump();

private:
    struct State;
    Window& m_window;
    std::unique_ptr<State> m_state;
};

} // namespace engine
