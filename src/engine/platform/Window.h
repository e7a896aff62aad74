#pragma once
// The game window with its GL context, on SDL2: OpenGL 3.3 core on the desktop (the subset
// GLES 3 shares), WebGL 2 on the web (the page's canvas, sized to the page). One per process,
// main thread only. Without a display it opens on SDL's offscreen driver (EGL, no X server), so
// screenshots work in CI too.
#include "engine/core/Result.h"

#include <glm/vec2.hpp>

#include <functional>
#include <memory>
#include <string>

union SDL_Event;

namespace engine {

// What the window is opened with; defaults are the landscape phone layout.
struct WindowSettings {
    std::string title = "NightChase";
    int width = 1280; // logical pixels
    int height = 720; // logical pixels
    bool resizable = true;
    bool highDpi = true; // ask for a drawable at the display's pixel density
    bool vsync = true;
    bool hidden = false; // no window on screen (tests, benchmarks): rendering still works
};

class Window {
public:
    // Opens the window and makes its GL context current; an error (with SDL's reason) when it
    // cannot.
    static Result<std::unique_ptr<Window>> Open(const WindowSettings& settings);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // True when some display (X11 or Wayland) is reachable, or SDL_VIDEODRIVER was chosen.
    static bool DisplayAvailable();

    // Size in logical pixels (what SDL reports mouse positions in).
    glm::ivec2 Size() const;
    // Size of the GL drawable in physical pixels (larger than Size() on high-DPI screens).
    glm::ivec2 DrawableSize() const;
    // Name of the SDL video driver in use ("x11", "wayland", "offscreen").
    std::string VideoDriver() const;
    // The GL renderer string ("llvmpipe ..." under Mesa's software rasteriser).
    std::string GLRenderer() const;

    // Presents the frame that was drawn.
    void Swap();
    // Locks the pointer to the window and hides it (relative mouse mode), or releases it.
    void SetPointerLocked(bool locked);
    bool PointerLocked() const { return m_pointerLocked; }

    // Pulls every pending SDL event and hands each to `handler`; returns false once quit was asked.
    bool PollEvents(const std::function<void(const SDL_Event&)>& handler);

private:
    Window() = default;
    void* m_window = nullptr;  // SDL_Window*
    void* m_context = nullptr; // SDL_GLContext
    bool m_pointerLocked = false;
    bool m_quit = false;
};

} // namespace engine
