#pragma once
// The render slot of the frame. Windowed runs: opens the window (settings "window.width",
// "window.height", default 1280 x 720, or 720 x 1280 with "window.portrait"), feeds SDL's
// keyboard, mouse, touch and gamepad events to Input at frame step 1, applies cursor lock,
// and draws every frame: each camera's scene (meshes, particles, light, fog), then the
// canvases in sorting order. Headless runs draw nothing, except the frames asked for as
// screenshots (a hidden window on the offscreen driver or Xvfb). Particle effects advance in
// every run. Screenshots: RequestScreenshot (the "screenshot" scenario step) and CaptureNow (the game
// writes the setting "screenshot" with it at the end of the run). Main thread only.
#include "engine/core/Ref.h"
#include "engine/core/Result.h"
#include "engine/core/System.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <memory>
#include <string>
#include <vector>

namespace engine {

class MeshRenderer;
class ParticleEffect;
class Window;
class EventPump;
class Renderer;
class GlyphAtlas;
class Canvas;
class GameObject;
class Image;
class Text;
class Texture;
struct RenderStats;

class RenderSystem : public System {
public:
    RenderSystem();
    ~RenderSystem() override;

    void BeginFrame() override;
    void Animate(float dt) override;
    void Render() override;

    // Live renderers and effects register here (their OnEnable/OnDisable do it).
    void Add(MeshRenderer* renderer);
    void Remove(MeshRenderer* renderer);
    void Add(ParticleEffect* effect);
    void Remove(ParticleEffect* effect);

    // Saves the frame being made now (this frame's render) to a PNG file.
    void RequestScreenshot(const std::string& path);
    // Screenshot state of a path: 0 pending, 1 written, -1 failed (error says why).
    int ScreenshotState(const std::string& path, std::string& error) const;
    // Draws a frame now and writes it to path (opens a hidden window if none is open); an
    // error when no window opens or the file cannot be written.
    Result<void> CaptureNow(const std::string& path);

    // Waits until the GPU has finished the frames drawn so far (benchmarks time whole frames).
    void Finish();
    // Counters of the last frame drawn (zeros before the first).
    const RenderStats& Stats() const;
    // The window, when one is open.
    Window* GetWindow() const { return m_window.get(); }
    // The font's glyph atlas (opened on first use; nullptr when the font cannot be read).
    GlyphAtlas* Font();

private:
    Result<void> EnsureWindow(bool visible);
    void PollEvents();
    void DrawFrame();
    void DrawScene(glm::ivec2 size);
    void DrawUI(glm::ivec2 size);
    // The UI pass, step by step: the canvases' layers in draw order (Canvas::Layers and
    // Canvas::ForEachInLayer); one element; an image's and a text's meshes; a mesh through the
    // object's mesh effects into the batch.
    void DrawUIElement(GameObject& go);
    void AddUIImage(GameObject& go, const Image& image, const glm::vec4& rect, float alpha);
    void AddUIText(GameObject& go, const Text& text, const glm::vec4& rect, float alpha);
    void EmitUIMesh(GameObject& go, const std::shared_ptr<Texture>& texture, float alpha);

    struct Capture {
        std::string path;
        int state = 0;
        std::string error;
    };

    std::unique_ptr<Window> m_window;
    std::unique_ptr<EventPump> m_events; // the window's events, fed to Input (windowed runs)
    std::unique_ptr<Renderer> m_renderer;
    std::unique_ptr<GlyphAtlas> m_font;
    bool m_fontTried = false;
    bool m_visible = false;
    bool m_windowFailed = false;
    // Handles, not pointers: an entry whose component is gone reads empty and is dropped.
    std::vector<Ref<MeshRenderer>> m_meshes;
    std::vector<Ref<ParticleEffect>> m_effects;
    std::vector<Capture> m_captures;
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace engine
