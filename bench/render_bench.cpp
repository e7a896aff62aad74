// Rendering cost: whole frames of every level (1-8) and of a level-sized synthetic night scene at
// 1280 x 720 (Mesa's llvmpipe under Xvfb, or SDL's offscreen driver without a display), with
// draw calls per frame (those of the moon's shadow map counted apart as well) and the point
// lights in use, and the text layout cost of a 200-glyph Chinese label with its glyphs
// rasterised anew, with glyphs cached, and with the layout itself cached by the UI pass.
#include "engine/content/Resources.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Application.h"
#include "engine/core/Config.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace {

// Each RunFrame gets this same step, about 16.7 ms, however long the frame took to draw, so the
// simulated time per iteration does not depend on the machine's speed.
constexpr float kDt = 1.0f / 60.0f;

// A world that draws every frame into a 1280 x 720 window.
std::unique_ptr<engine::World> DrawingWorld() {
    engine::Log::SetConsole(false);
    engine::Config::Set("window.width", "1280");
    engine::Config::Set("window.height", "720");
    // With vsync on, a frame could wait for the display refresh, and that wait would be timed as
    // rendering cost.
    engine::Config::Set("window.vsync", "0");
    engine::Config::Set("audio.backend", "loopback");
    engine::Config::Set("sim.deterministic", "1");
    engine::Resources::SetContentDir(std::string(GAME_SOURCE_DIR) + "/content");
    // The benchmarks run one after another in one process, so scene state left by the previous one
    // is dropped before a new world is built.
    engine::SceneManager::Reset();
    // The flag is process-wide. It is off just while the World is constructed, which lets this
    // world have a window, and is on again before the caller receives it.
    engine::Application::SetHeadless(false);
    auto world = std::make_unique<engine::World>();
    engine::Application::SetHeadless(true);
    return world;
}

// `beforeFrame` (if any) runs before every frame, warm-up included.
void Frames(benchmark::State& state, engine::World& world, const std::function<void()>& beforeFrame = {}) {
    auto* render = world.GetSystem<engine::RenderSystem>();
    if (!render || !render->GetWindow()) {
        state.SkipWithError("no window: GL could not start");
        return;
    }
    auto frame = [&] {
        if (beforeFrame) beforeFrame();
        world.RunFrame(kDt);
    };
    for (int i = 0; i < 30; ++i) frame(); // warm-up: uploads, glyphs
    render->Finish();
    int frames = 0, redrawn = 0;
    for (auto _ : state) {
        frame();
        render->Finish();
        ++frames;
        redrawn += render->Stats().shadowMapRedrawn;
    }
    // the share of frames that drew the shadow map's still casters again
    state.counters["shadow_redrawn"] = frames ? double(redrawn) / frames : 0.0;
    state.counters["draw_calls"] = render->Stats().drawCalls;
    state.counters["triangles"] = render->Stats().triangles;
    state.counters["meshes"] = render->Stats().meshes;
    state.counters["shadow_draws"] = render->Stats().shadowDrawCalls;
    state.counters["point_lights"] = render->Stats().pointLights;
}

void BM_LevelFrame(benchmark::State& state) {
    // Arg 0: the level (1-8, build index + 1); arg 1: with the moon's shadow map or without it
    // (what it costs).
    const int level = int(state.range(0));
    auto world = DrawingWorld();
    engine::Config::Set("render.shadows", state.range(1) ? "1" : "0");
    if (engine::SceneManager::LoadScene(level + 1).HasError()) {
        state.SkipWithError("the level did not load");
        return;
    }
    Frames(state, *world);
    state.SetLabel("level " + std::to_string(level) + (state.range(1) ? ", shadows" : ", no shadows"));
}
BENCHMARK(BM_LevelFrame)
    ->ArgsProduct({{1, 2, 3, 4, 5, 6, 7, 8}, {1, 0}})
    ->ArgNames({"level", "shadows"})
    ->Unit(benchmark::kMillisecond);

// Adds one mesh object whose size is set through its scale. A glow of 0 leaves the material's own
// glow value untouched. The mesh stays at the component's default, which callers replace through
// the returned object, as the totems and characters do.
engine::GameObject* Box(engine::World& world, glm::vec3 at, glm::vec3 size, glm::vec4 color, float glow = 0.0f) {
    engine::GameObject* go = world.CreateGameObject("Box");
    go->GetTransform()->SetPosition(at);
    go->GetTransform()->SetLocalScale(size);
    auto* r = go->AddComponent<engine::MeshRenderer>();
    r->GetMaterial()->SetColor(color);
    if (glow > 0.0f) r->GetMaterial()->SetFloat(engine::Material::GLOW_INTENSITY, glow);
    return go;
}

engine::RectTransform* Rect(engine::GameObject* go, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->anchorOffset = pos;
    rt->sizeOffset = size;
    return rt;
}

// About what level 1 holds: a 60 x 60 ground, walls and obstacles, seven glowing totems,
// four characters, a lightning effect, and the in-game controls with their labels. Arg 0: the
// obstacles; arg 1: the camera walks (5 units a second round a circle of radius 12, looking
// turning as it goes) instead of standing, so the shadow map's area keeps moving.
void BM_SyntheticLevelFrame(benchmark::State& state) {
    auto world = DrawingWorld();
    engine::Config::Set("render.shadows", "1");
    engine::World& w = *world;
    engine::GameObject* cam = w.CreateGameObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->GetTransform()->SetPosition({0, 1.7f, -25});
    cam->AddComponent<engine::Camera>();
    engine::GameObject* moon = w.CreateGameObject("Moon");
    moon->GetTransform()->SetEulerAngles({50, 30, 0});
    moon->AddComponent<engine::Light>()->SetColor({0.5f, 0.55f, 0.8f});
    w.CreateGameObject("Night")->AddComponent<engine::RenderSettings>();

    Box(w, {0, -0.5f, 0}, {60, 1, 60}, {0.2f, 0.25f, 0.2f, 1});
    for (int i = 0; i < 4; ++i) {
        const float s = i < 2 ? 1.0f : -1.0f;
        const bool alongX = i % 2 == 0;
        Box(w, alongX ? glm::vec3(0, 1.5f, 30 * s) : glm::vec3(30 * s, 1.5f, 0),
            alongX ? glm::vec3(60, 3, 1) : glm::vec3(1, 3, 60), {0.35f, 0.3f, 0.3f, 1});
    }
    for (int i = 0; i < int(state.range(0)); ++i)
        Box(w, {float((i * 37) % 50 - 25), 1.0f, float((i * 53) % 50 - 25)}, {2, 2 + float(i % 3), 2},
            {0.4f, 0.35f, 0.3f, 1});
    for (int i = 0; i < 7; ++i) {
        engine::GameObject* totem =
            Box(w, {float(i * 7 - 21), 1.5f, 10.0f + float(i % 2) * 8}, {0.8f, 3, 0.8f}, {0.3f, 0.8f, 1.0f, 1}, 0.5f);
        totem->GetComponent<engine::MeshRenderer>()->SetMesh("Cylinder");
    }
    for (int i = 0; i < 4; ++i) {
        engine::GameObject* who = Box(w, {float(i * 3 - 5), 1.0f, -10.0f}, {1, 1, 1}, {0.8f, 0.2f, 0.2f, 1});
        who->GetComponent<engine::MeshRenderer>()->SetMesh("Capsule");
    }
    auto* bolt = w.CreateGameObject("Lightning")->AddComponent<engine::ParticleEffect>();
    (void)bolt;

    engine::GameObject* canvas = w.CreateGameObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    Rect(canvas, {0.5f, 0.5f}, {0, 0}, {1280, 720});
    const char* labels[] = {"距离终点: 128米", "0 / 7", "按 E 交互", "跳", "尖叫"};
    for (int i = 0; i < 5; ++i) {
        engine::GameObject* b = w.CreateGameObject("Button", canvas->GetTransform());
        Rect(b, {1, 0}, {-100.0f - float(i) * 130.0f, 120}, {110, 110});
        b->AddComponent<engine::Image>()->color = {0.1f, 0.1f, 0.15f, 0.7f};
        engine::GameObject* l = w.CreateGameObject("Label", b->GetTransform());
        Rect(l, {0.5f, 0.5f}, {0, 0}, {300, 60});
        l->AddComponent<engine::Text>()->text = labels[i];
    }
    float walked = 0.0f;
    std::function<void()> walk;
    if (state.range(1))
        walk = [&] {
            walked += 5.0f * kDt;
            const float a = walked / 12.0f;
            cam->GetTransform()->SetPosition({12.0f * std::cos(a), 1.7f, 12.0f * std::sin(a)});
            // turning with the circle
            cam->GetTransform()->SetEulerAngles({0.0f, -glm::degrees(a), 0.0f});
        };
    Frames(state, w, walk);
    state.SetLabel(state.range(1) ? "walking" : "standing");
}
BENCHMARK(BM_SyntheticLevelFrame)
    ->ArgsProduct({{20, 200}, {0, 1}})
    ->ArgNames({"obstacles", "walking"})
    ->Unit(benchmark::kMillisecond);

const std::string& ChineseLabel() {
    // 200 different-enough glyphs: the game's own Chinese, repeated to length.
    static const std::string text = [] {
        const std::u32string pool =
            U"距离终点米图腾系统初始化完成共个激活顺序错误当前索引尝试注册到位置发现重复的为空观看视频获得金币钻石体力"
            U"是否前往广告添加成功获取一点通过侧边复访问游戏进入栏奖励确定取消提示内容注销后将退出并清除所有数据";
        std::u32string out;
        while (out.size() < 200) out += pool;
        // Whole pools are appended until there are at least 200 characters, then the surplus is
        // cut. BM_TextLabelFrame relies on the resulting length of 200 x 3 = 600 bytes.
        out.resize(200);
        std::string utf8;
        for (char32_t c : out) {
            // Three-byte UTF-8, valid just for U+0800 to U+FFFF, so the pool must not contain
            // ASCII. For example 距, U+8DDD, becomes E8 B7 9D.
            utf8 += char(0xE0 | (c >> 12));
            utf8 += char(0x80 | ((c >> 6) & 0x3F));
            utf8 += char(0x80 | (c & 0x3F));
        }
        return utf8;
    }();
    return text;
}

void BM_TextLayout200(benchmark::State& state) {
    auto opened = engine::GlyphAtlas::Open(engine::DEFAULT_FONT_PATH, 0);
    if (opened.HasError()) {
        state.SkipWithError(opened.Error().c_str());
        return;
    }
    auto atlas = std::move(opened).Get();
    const bool cached = state.range(0) != 0;
    engine::TextStyle style;
    style.pixelSize = 32;
    const glm::vec4 rect(0, 0, 600, 800);
    engine::LayoutText(*atlas, ChineseLabel(), style, rect);
    for (auto _ : state) {
        if (!cached) {
            state.PauseTiming();
            atlas->Clear();
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(engine::LayoutText(*atlas, ChineseLabel(), style, rect));
    }
    state.SetLabel(cached ? "glyphs cached" : "glyphs rasterised");
}
BENCHMARK(BM_TextLayout200)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The UI pass keeps layouts by content: a label that does not change costs a lookup per frame.
void BM_TextLabelFrame(benchmark::State& state) {
    auto world = DrawingWorld();
    engine::World& w = *world;
    engine::GameObject* canvas = w.CreateGameObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    engine::GameObject* label = w.CreateGameObject("Label", canvas->GetTransform());
    Rect(label, {0.5f, 0.5f}, {0, 0}, {600, 800});
    auto* text = label->AddComponent<engine::Text>();
    text->text = ChineseLabel();
    const bool changing = state.range(0) != 0;
    auto* render = w.GetSystem<engine::RenderSystem>();
    // Frames is not used here because the text may have to change before each timed frame, so the
    // window check is repeated.
    if (!render || !render->GetWindow()) {
        state.SkipWithError("no window");
        return;
    }
    int n = 0;
    for (int i = 0; i < 10; ++i) w.RunFrame(kDt);
    for (auto _ : state) {
        // Keeps 199 whole characters (597 of 600 bytes, so none is split) and appends a counter
        // from 0 to 999. Consecutive frames thus differ and a layout kept for the previous text
        // does not fit. Building the string is part of the measured time.
        if (changing) text->text = ChineseLabel().substr(0, 597) + std::to_string(n++ % 1000);
        w.RunFrame(kDt);
        render->Finish();
    }
    state.SetLabel(changing ? "text changes every frame" : "same text");
}
BENCHMARK(BM_TextLabelFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
