#include "engine/platform/Window.h"

#include "engine/platform/GL.h"

#include <SDL.h>

#include <cstdlib>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace engine {

namespace {
SDL_Window* AsWindow(void* p) { return static_cast<SDL_Window*>(p); }
} // namespace

uint64_t& detail::GLContextGeneration() {
    static uint64_t generation = 0;
    return generation;
}

bool Window::DisplayAvailable() {
#ifdef __EMSCRIPTEN__
    return true; // the page's canvas
#endif
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER");
}

Result<std::unique_ptr<Window>> Window::Open(const WindowSettings& settings) {
    auto fail = [](const std::string& why) { return Failure(why + ": " + SDL_GetError()); };
    // SDL's dummy driver cannot make GL windows; offscreen can (EGL surfaceless).
    if (!DisplayAvailable()) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail("SDL video could not start");
    // Gamepads are optional: a machine without the subsystem still gets a window.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);

#ifdef __EMSCRIPTEN__
    // WebGL 2 is OpenGL ES 3.0.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // No depth buffer on the window: the renderer draws into its own framebuffer (which has
    // one) and only copies colour here; a window-sized depth buffer would be 4 bytes a pixel for nothing.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (settings.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.hidden) flags |= SDL_WINDOW_HIDDEN;

    int width = settings.width, height = settings.height;
#ifdef __EMSCRIPTEN__
    // The canvas fills the page: its CSS size is the window's logical size, and SDL keeps it
    // following the page (resizable) at the device's pixel ratio (high DPI).
    if (!settings.hidden) {
        width = EM_ASM_INT({ return Math.max(1, window.innerWidth | 0); });
        height = EM_ASM_INT({ return Math.max(1, window.innerHeight | 0); });
    }
#endif
    std::unique_ptr<Window> self(new Window());
    self->m_window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      width, height, flags);
    if (!self->m_window)
        return fail("SDL could not open a " + std::to_string(settings.width) + "x" + std::to_string(settings.height) +
                    " window");
    self->m_context = SDL_GL_CreateContext(AsWindow(self->m_window));
#ifdef __EMSCRIPTEN__
    if (!self->m_context) return fail("no WebGL 2 context");
#else
    if (!self->m_context) return fail("no OpenGL 3.3 core context");
#endif
    SDL_GL_MakeCurrent(AsWindow(self->m_window), self->m_context);
    ++detail::GLContextGeneration();
    SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0);
    return self;
}

Window::~Window() {
    if (m_pointerLocked) SDL_SetRelativeMouseMode(SDL_FALSE);
    if (m_context) {
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
        // Nothing made in it may be used or freed any more.
        ++detail::GLContextGeneration();
    }
    if (m_window) SDL_DestroyWindow(AsWindow(m_window));
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
}

glm::ivec2 Window::Size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(AsWindow(m_window), &w, &h);
    return {w, h};
}

glm::ivec2 Window::DrawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(AsWindow(m_window), &w, &h);
    return {w, h};
}

std::string Window::VideoDriver() const {
    const char* name = SDL_GetCurrentVideoDriver();
    return name ? name : "";
}

std::string Window::GLRenderer() const {
    const GLubyte* name = glGetString(GL_RENDERER);
    return name ? reinterpret_cast<const char*>(name) : "";
}

void Window::Swap() { SDL_GL_SwapWindow(AsWindow(m_window)); }

void Window::SetPointerLocked(bool locked) {
    if (SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE) == 0) m_pointerLocked = locked;
    SDL_ShowCursor(locked ? SDL_DISABLE : SDL_ENABLE);
}

bool Window::PollEvents(const std::function<void(const SDL_Event&)>& handler) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) m_quit = true;
        if (handler) handler(event);
    }
    return !m_quit;
}

} // namespace engine
