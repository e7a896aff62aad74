#include "engine/render/RenderSystem.h"

#include "engine/content/Resources.h"
#include "engine/core/Application.h"
#include "engine/core/Config.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/render/BuiltinSprites.h"
#include "engine/render/Camera.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshEffect.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/PointLight.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextLayout.h"
#include "engine/render/Texture.h"
#include "engine/render/UIBatcher.h"
#include "engine/platform/EventPump.h"
#include "engine/platform/Window.h"
#include "engine/render/detail/GL.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIScreen.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <unordered_map>

// Settings read here.
ENGINE_CONFIG_BOOL("render.shadows");
ENGINE_CONFIG_INT("render.shadowMapSize", 64, 4096);
ENGINE_CONFIG_INT("window.width", 1, 16384);
ENGINE_CONFIG_INT("window.height", 1, 16384);
ENGINE_CONFIG_BOOL("window.portrait");
ENGINE_CONFIG_BOOL("window.vsync");
ENGINE_CONFIG_STRING("render.font");
ENGINE_CONFIG_INT("render.fontFace", 0, 1023);
ENGINE_CONFIG_STRING("screenshot");

namespace engine {

// Early, so the window's events are fed before the input system applies them in the same
// frame step; drawing happens in the render step, after every system has settled.
ENGINE_SYSTEM(RenderSystem, INPUT_SYSTEM_ORDER - 10);

namespace {

// Portrait changes just the fallback values. A width or height that is set wins over it, so
// portrait with a width of 600 and no height gives 600 x 1280.
glm::ivec2 ConfiguredSize() {
    const bool portrait = Config::GetBool("window.portrait", false);
    return {Config::GetInt("window.width", portrait ? 720 : 1280),
            Config::GetInt("window.height", portrait ? 1280 : 720)};
}

// Sprites by content path ("Resources/UI/Crosshair.png", the extension may be left out).
std::shared_ptr<Texture> SpriteTexture(const std::string& sprite) {
    static std::map<std::string, std::shared_ptr<Texture>> cache;
    if (auto it = cache.find(sprite); it != cache.end()) return it->second;
    if (sprite.rfind(BUILTIN_SPRITE_PREFIX, 0) == 0) {
        auto builtin = BuiltinSprite(sprite);
        if (!builtin) Log::Warning("no built-in sprite \"" + sprite + "\" (circle, ring, rounded, crosshair, glow)");
        return cache[sprite] = builtin;
    }
    std::string file = Resources::Locate(sprite);
    if (file.empty()) file = Resources::Locate(sprite + ".png");
    if (file.empty()) file = Resources::Locate("Resources/" + sprite + ".png");
    std::shared_ptr<Texture> texture;
    if (file.empty()) {
        Log::Warning("no image file for sprite \"" + sprite + "\"");
    } else {
        auto loaded = Texture::LoadFile(file);
        if (loaded.HasError()) Log::Warning(loaded.Error());
        texture = loaded.ValueOr(nullptr);
    }
    return cache[sprite] = texture;
}

} // namespace

struct RenderSystem::Impl {
    std::vector<MeshDraw> draws;
    std::vector<const ParticleSimulation*> particles;
    UIBatcher batcher;
    UIMesh mesh;
    std::vector<MeshEffect*> effects;
    float dpi = 1.0f;
    RenderStats lastStats;

    // Layouts by content, so a label that does not change is laid out once.
    struct LayoutKey {
        std::string text;
        int size;
        int width, height, alignment;
        bool wrap, shrinkToFit;
        bool operator==(const LayoutKey& o) const = default;
    };
    struct KeyHash {
        size_t operator()(const LayoutKey& k) const {
            // Mixed in 64 bits: size_t is 32 bits on the web and on 32-bit phones; the alignment
            // is widened before it is multiplied, so no value of it overflows.
            const uint64_t mixed = (uint64_t(k.size) * 0x9E3779B97F4A7C15ull) ^ (uint64_t(k.width) << 20) ^
                                   (uint64_t(k.height) << 40) ^
                                   (uint64_t(k.alignment) * 7 + uint64_t(k.wrap) + 2 * uint64_t(k.shrinkToFit));
            return std::hash<std::string>()(k.text) ^ size_t(mixed ^ (mixed >> 32));
        }
    };
    std::unordered_map<LayoutKey, TextLayoutResult, KeyHash> layouts;
};

RenderSystem::RenderSystem() : m_impl(std::make_unique<Impl>()) {
    const glm::ivec2 size = ConfiguredSize();
    Screen::SetSize(size.x, size.y);
    if (!Application::Headless()) {
        // A windowed run without its window is an error, not a silent run without one.
        if (auto window = EnsureWindow(true); window.HasError()) {
            Log::Error("no window: " + window.Error());
            Application::Quit(2);
        }
    }
}

RenderSystem::~RenderSystem() {
    m_events.reset();
    // GL objects go before their context.
    m_impl.reset();
    m_font.reset();
    m_renderer.reset();
    m_window.reset();
}

Result<void> RenderSystem::EnsureWindow(bool visible) {
    if (m_renderer) return {};
    if (m_windowFailed) return Failure("the window could not be opened before");
    WindowSettings settings;
    const glm::ivec2 size = visible ? ConfiguredSize() : glm::ivec2(Screen::Width(), Screen::Height());
    settings.width = size.x;
    settings.height = size.y;
    settings.hidden = !visible;
    settings.highDpi = visible;
    settings.vsync = visible && Config::GetBool("window.vsync", true);
    settings.resizable = visible;
    auto window = Window::Open(settings);
    if (window.HasError()) {
        m_windowFailed = true;
        return Failure(window.Error());
    }
    m_window = std::move(window).Get();
    auto renderer = Renderer::Create();
    if (renderer.HasError()) {
        m_window.reset();
        m_windowFailed = true;
        return Failure(renderer.Error());
    }
    m_renderer = std::move(renderer).Get();
    m_visible = visible;
    if (visible) m_events = std::make_unique<EventPump>(*m_window);
    if (visible) {
        const glm::ivec2 logical = m_window->Size();
        Screen::SetSize(logical.x, logical.y);
        Log::Info("window " + std::to_string(logical.x) + "x" + std::to_string(logical.y) + " on " +
                  m_window->VideoDriver() + ", " + m_window->GLRenderer());
    }
    return {};
}

GlyphAtlas* RenderSystem::Font() {
    if (!m_font && !m_fontTried) {
        m_fontTried = true;
        m_font = GlyphAtlas::OpenGameFont(); // the content's own font, else the system's
    }
    return m_font.get();
}

namespace {
// Registering the same component twice leaves one entry. A second one would draw its meshes twice,
// or advance its effect twice per frame.
template <class T>
void AddOnce(std::vector<Ref<T>>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.emplace_back(item);
}
// Also sweeps out entries whose component has gone. For m_meshes this is the one place where that
// happens, which is why DrawScene still has to skip empty handles.
template <class T>
void RemoveWithTheGone(std::vector<Ref<T>>& list, T* item) {
    std::erase_if(list, [item](const Ref<T>& r) { return !r || r == item; });
}
} // namespace

void RenderSystem::Add(MeshRenderer* renderer) { AddOnce(m_meshes, renderer); }
void RenderSystem::Remove(MeshRenderer* renderer) { RemoveWithTheGone(m_meshes, renderer); }
void RenderSystem::Add(ParticleEffect* effect) { AddOnce(m_effects, effect); }
void RenderSystem::Remove(ParticleEffect* effect) { RemoveWithTheGone(m_effects, effect); }

// Without a renderer there is no GL context here to call into, so the call does nothing.
void RenderSystem::Finish() {
    if (m_renderer) glFinish();
}

// Returns a reference to the copy that DrawFrame takes after the UI pass. It stays valid as long
// as the system does, and its values change with the next frame drawn.
const RenderStats& RenderSystem::Stats() const { return m_impl->lastStats; }

// A hidden capture window is not polled, so it can neither feed Input nor change the screen size.
void RenderSystem::BeginFrame() {
    if (m_window && m_visible) PollEvents();
}

void RenderSystem::PollEvents() { m_events->Pump(); }

void RenderSystem::Animate(float dt) {
    // Effects play in game time, headless too (gameplay asks whether they still play).
    // A copy: an effect may stop and leave the list while it plays.
    const std::vector<Ref<ParticleEffect>> effects = m_effects;
    // The handles are resolved one by one because an earlier effect may have destroyed a later
    // one. An effect that leaves the list during the loop but still exists is advanced this once
    // more, and one that joins starts with the next frame.
    for (const Ref<ParticleEffect>& handle : effects)
        if (ParticleEffect* effect = handle.Get()) effect->Simulate(dt);
    std::erase_if(m_effects, [](const Ref<ParticleEffect>& r) { return !r; });
}

// Queues a pending entry and draws nothing itself; the next Render serves it. Entries stay in the
// list afterwards so that ScreenshotState can still answer for them.
void RenderSystem::RequestScreenshot(const std::string& path) { m_captures.push_back({path, 0, {}}); }

int RenderSystem::ScreenshotState(const std::string& path, std::string& error) const {
    // Searches from the newest entry, so when a path was asked for twice the latest request
    // counts.
    for (auto it = m_captures.rbegin(); it != m_captures.rend(); ++it)
        if (it->path == path) {
            error = it->error;
            return it->state;
        }
    error = "no screenshot was asked for " + path;
    return -1;
}

Result<void> RenderSystem::CaptureNow(const std::string& path) {
    if (auto window = EnsureWindow(false); window.HasError()) return window;
    DrawFrame();
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    if (!m_renderer->ReadPixels(pixels, w, h)) return Failure("nothing was drawn");
    if (auto written = WritePng(path, w, h, pixels); written.HasError()) return written;
    Log::Info("screenshot " + path + " (" + std::to_string(w) + "x" + std::to_string(h) + ")");
    return {};
}

void RenderSystem::Render() {
    bool pending = false;
    for (const Capture& c : m_captures) pending = pending || c.state == 0;
    if (pending) {
        for (Capture& c : m_captures)
            if (c.state == 0) {
                auto captured = CaptureNow(c.path);
                c.state = captured.Ok() ? 1 : -1;
                if (captured.HasError()) c.error = captured.Error();
            }
    } else if (m_visible && Application::FrameShown()) {
        DrawFrame();
    }
    if (m_visible && m_renderer && Application::FrameShown()) {
        m_renderer->Present();
        m_window->Swap();
    }
}

void RenderSystem::DrawFrame() {
    if (!m_renderer) return;
    const glm::ivec2 logical(Screen::Width(), Screen::Height());
    // A hidden capture window has exactly the screen's size; a visible one may be high-DPI.
    const glm::ivec2 size = m_visible ? m_window->DrawableSize() : logical;
    // One ratio, taken from the widths, serves both axes: 2560 pixels for 1280 units gives 2. A
    // screen width of zero falls back to 1 instead of dividing by it.
    m_impl->dpi = logical.x > 0 ? float(size.x) / float(logical.x) : 1.0f;
    // The scene pass must come first, because it sizes and clears the framebuffer that the UI is
    // blended onto.
    DrawScene(size);
    DrawUI(size);
    m_impl->lastStats = m_renderer->Stats();
}

void RenderSystem::DrawScene(glm::ivec2 size) {
    Impl& impl = *m_impl;
    World& world = World::Current();
    std::vector<Camera*> cameras = world.FindAllComponents<Camera>();
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->Depth() < b->Depth(); });

    SceneLighting lighting;
    if (auto* settings = world.FindFirstComponent<RenderSettings>()) {
        lighting.ambient = settings->ambientColor;
        lighting.fog = settings->fog;
        lighting.fogColor = settings->fogColor;
        lighting.fogStart = settings->fogStartDistance;
        lighting.fogEnd = settings->fogEndDistance;
    } else {
        const RenderSettings defaults;
        lighting.ambient = defaults.ambientColor;
        lighting.fog = defaults.fog;
        lighting.fogColor = defaults.fogColor;
        lighting.fogStart = defaults.fogStartDistance;
        lighting.fogEnd = defaults.fogEndDistance;
    }
    lighting.shadows = Config::GetBool("render.shadows", true);
    lighting.shadowMapSize = Config::GetInt("render.shadowMapSize", lighting.shadowMapSize);
    if (auto* light = world.FindFirstComponent<Light>()) {
        lighting.lightDirection = light->GetTransform()->Forward();
        lighting.lightColor = light->Color() * light->Intensity();
    } else {
        lighting.lightColor = glm::vec3(0.0f);
    }

    const glm::vec4 clear = cameras.empty() ? glm::vec4(lighting.fogColor, 1.0f) : cameras.front()->BackgroundColor();
    m_renderer->BeginFrame(size, clear);
    if (cameras.empty()) return;

    impl.particles.clear();
    for (const Ref<ParticleEffect>& handle : m_effects)
        if (ParticleEffect* effect = handle.Get(); effect && !effect->Simulation().Particles().empty())
            impl.particles.push_back(&effect->Simulation());

    // Point lights: the nearest to the main camera that still shine.
    const glm::vec3 eyeMain = cameras.back()->GetTransform()->Position();
    lighting.pointLights.clear();
    for (PointLight* light : world.FindAllComponents<PointLight>()) {
        const glm::vec3 color = light->EffectiveColor();
        if (color.r + color.g + color.b <= 0.001f || light->Range() <= 0.0f) continue;
        lighting.pointLights.push_back({light->GetTransform()->Position(), color, light->Range()});
    }
    std::sort(lighting.pointLights.begin(), lighting.pointLights.end(),
              [&](const PointLightDraw& a, const PointLightDraw& b) {
                  return glm::distance(a.position, eyeMain) - a.range < glm::distance(b.position, eyeMain) - b.range;
              });

    bool first = true;
    for (Camera* camera : cameras) {
        lighting.sky = camera->ClearFlags() == CameraClearFlags::Skybox;
        if (!first && camera->ClearFlags() != CameraClearFlags::Nothing) m_renderer->ClearDepth();
        first = false;
        impl.draws.clear();
        for (const Ref<MeshRenderer>& handle : m_meshes) {
            MeshRenderer* renderer = handle.Get();
            if (!renderer) continue;
            GameObject* go = renderer->GetGameObject();
            if (!(camera->CullingMask() & (1 << (go->Layer() & 31)))) continue;
            const glm::mat4 model = go->GetTransform()->LocalToWorld();
            const Material* material = renderer->CommonMaterial().get();
            const std::vector<glm::mat4>& joints = renderer->JointMatrices();
            for (const auto& mesh : renderer->Meshes())
                impl.draws.push_back({mesh.get(), material, model, joints.empty() ? nullptr : joints.data(),
                                      int(joints.size())});
        }
        const glm::vec3 eye = camera->GetTransform()->Position();
        m_renderer->DrawScene(camera->ViewMatrix(), camera->ProjectionMatrix(glm::vec2(size)), eye, lighting,
                              impl.draws, impl.particles);
    }
}

void RenderSystem::DrawUI(glm::ivec2 size) {
    m_impl->batcher.Clear();
    // The UI's draw order (engine/ui: Canvas::Layers, each layer depth-first in hierarchy
    // order; the pointer finds the topmost element the same way).
    for (Canvas* layer : Canvas::Layers(World::Current()))
        Canvas::ForEachInLayer(*layer, [&](GameObject& go) { DrawUIElement(go); });
    m_renderer->DrawUI(m_impl->batcher);
}

void RenderSystem::DrawUIElement(GameObject& go) {
    auto* rt = go.GetComponent<RectTransform>();
    if (!rt) return;
    const float alpha = AlphaGroup::EffectiveAlpha(go);
    const float dpi = m_impl->dpi;
    const ScreenRect r = UIScreen::Rect(*rt);
    const glm::vec4 rect(r.min.x * dpi, r.min.y * dpi, r.max.x * dpi, r.max.y * dpi);
    if (alpha > 0.0f) {
        if (auto* image = go.GetComponent<Image>(); image && image->IsLive()) AddUIImage(go, *image, rect, alpha);
        if (auto* text = go.GetComponent<Text>(); text && text->IsLive() && !text->text.empty())
            AddUIText(go, *text, rect, alpha);
    }
}

// Picks the texture in three steps: the sprite's own, its packed copy in a glyph page if it is a
// built-in shape, or the atlas's white texel when there is no sprite or it failed to load. The
// last gives a plain rectangle in the image's colour.
void RenderSystem::AddUIImage(GameObject& go, const Image& image, const glm::vec4& rect, float alpha) {
    GlyphAtlas* font = Font();
    std::shared_ptr<Texture> texture;
    glm::vec4 uv(0, 0, 1, 1);
    if (!image.sprite.empty()) texture = SpriteTexture(image.sprite);
    // Built-in shapes live in the glyph pages, so buttons and labels share a batch.
    if (texture && font && image.sprite.rfind(BUILTIN_SPRITE_PREFIX, 0) == 0)
        if (const Glyph* packed = font->PackImage(image.sprite, *texture)) {
            texture = font->Page(packed->page);
            uv = packed->uv;
        }
    if (!texture && font) {
        texture = font->FirstPage();
        uv = font->WhiteUV();
    }
    ImageFill fill = ImageFill::None;
    int origin = 0;
    // The fill amount matters for the Filled type alone; other types are drawn whole. A fill
    // method that is neither horizontal nor vertical is treated as a full-circle sweep.
    if (image.type == ImageType::Filled) {
        fill = image.fillMethod == FillMethod::Horizontal ? ImageFill::Horizontal
               : image.fillMethod == FillMethod::Vertical ? ImageFill::Vertical
                                                          : ImageFill::Radial360;
        origin = fill == ImageFill::Radial360 ? 2 : 0; // radial masks start at the top
    }
    m_impl->mesh.Clear();
    m_impl->mesh.AddImage(rect, uv, ToColor32(image.color), fill, image.FillAmount(), origin, image.fillClockwise);
    EmitUIMesh(go, texture, alpha);
}

void RenderSystem::AddUIText(GameObject& go, const Text& text, const glm::vec4& rect, float alpha) {
    Impl& impl = *m_impl;
    GlyphAtlas* font = Font();
    if (!font) return;
    const float scale = UIScreen::ScaleFactor(go) * impl.dpi;
    TextStyle style;
    style.pixelSize = std::max(4, int(std::lround(float(text.fontSize) * scale)));
    // One of the nine: content cannot give another value, but code can set any.
    style.alignment =
        TextAlignment(std::clamp(int(text.alignment), int(TextAlignment::UpperLeft), int(TextAlignment::LowerRight)));
    style.wrap = text.wrap;
    style.shrinkToFit = text.shrinkToFit;
    const int w = int(std::lround(rect.z - rect.x)), h = int(std::lround(rect.w - rect.y));
    Impl::LayoutKey key{text.text, style.pixelSize, w, h, int(style.alignment), style.wrap, style.shrinkToFit};
    auto it = impl.layouts.find(key);
    if (it == impl.layouts.end()) {
        if (impl.layouts.size() > 2048) impl.layouts.clear();
        it = impl.layouts.emplace(key, LayoutText(*font, text.text, style, {0, 0, float(w), float(h)})).first;
    }
    const glm::u8vec4 color = ToColor32(text.color);
    const glm::vec2 at(std::round(rect.x), std::round(rect.y));
    for (int page = 0; page < font->PageCount(); ++page) {
        impl.mesh.Clear();
        for (const GlyphQuad& q : it->second.quads)
            if (q.page == page)
                impl.mesh.AddQuad({q.rect.x + at.x, q.rect.y + at.y, q.rect.z + at.x, q.rect.w + at.y}, q.uv, color);
        if (impl.mesh.VertexCount() > 0) EmitUIMesh(go, font->Page(page), alpha);
    }
}

// Effects run in component order, each on the result of the one before. The alpha comes last so
// that vertices added by an effect fade with the rest.
void RenderSystem::EmitUIMesh(GameObject& go, const std::shared_ptr<Texture>& texture, float alpha) {
    Impl& impl = *m_impl;
    impl.effects = go.GetComponents<MeshEffect>();
    for (MeshEffect* effect : impl.effects)
        if (effect->IsLive()) effect->ModifyMesh(impl.mesh);
    impl.mesh.MultiplyAlpha(alpha);
    impl.batcher.Add(impl.mesh, texture);
}

} // namespace engine
