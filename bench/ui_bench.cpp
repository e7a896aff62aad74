// The UI pass with and without a big scene: the work the UI does each frame that could depend
// on how many objects the world holds. A frame here is the UI pass's walk (the canvases'
// layers in draw order, each element's screen rectangle and fade, as the draw gathers them),
// the covered-screen check the controls make every frame, and a tap (a press and a release,
// each finding the topmost element). The UI: three canvases (a HUD, a window with a
// full-screen backdrop, an overlay above them with a nested canvas of its own order), 180
// elements in all. The scene: none, or 1,000 extra objects (roots with three children each).
// Prints the mean microseconds per frame (median of 9 batches of 2,000 frames) and the ratio.
// Usage: ui_bench [EXTRA]   (EXTRA: extra scene objects of the second row, default 1000)
#include "engine/core/Application.h"
#include "engine/core/Config.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIScreen.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

engine::GameObject* MakeCanvas(engine::World& world, const std::string& name, int order) {
    auto* go = world.CreateGameObject(name);
    go->AddComponent<engine::Canvas>()->SetSortingOrder(order);
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    return go;
}

engine::GameObject* MakeElement(engine::World& world, engine::GameObject* parent, const std::string& name,
                                glm::vec2 min, glm::vec2 size) {
    auto* go = world.CreateGameObject(name, parent->GetTransform());
    auto* rt = go->AddComponent<engine::RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->pivot = {0, 0};
    rt->anchorOffset = min;
    rt->sizeOffset = size;
    go->AddComponent<engine::Image>();
    return go;
}

// Rows of buttons, each a frame with an icon and a label plate: 3 elements per button.
void Buttons(engine::World& world, engine::GameObject* parent, const std::string& name, int count) {
    for (int i = 0; i < count; ++i) {
        const glm::vec2 at{40.0f + 70.0f * static_cast<float>(i % 16), 40.0f + 60.0f * static_cast<float>(i / 16)};
        auto* button = MakeElement(world, parent, name + std::to_string(i), at, {60, 50});
        MakeElement(world, button, "Icon", {5, 15}, {30, 30});
        MakeElement(world, button, "Plate", {0, 0}, {60, 12})->GetComponent<engine::Image>()->pointerTarget = false;
    }
}

double FrameMicros(int extra) {
    engine::World world;
    engine::Screen::SetSize(1280, 720);
    auto* hud = MakeCanvas(world, "Hud", 0);
    Buttons(world, hud, "HudButton", 20);
    auto* window = MakeCanvas(world, "Window", 10);
    window->AddComponent<engine::AlphaGroup>();
    MakeElement(world, window, "Backdrop", {0, 0}, {1280, 720});
    Buttons(world, window, "WndButton", 20);
    auto* overlay = MakeCanvas(world, "Overlay", 20);
    Buttons(world, overlay, "Toast", 10);
    auto* nested = MakeElement(world, overlay, "Tips", {600, 300}, {300, 200});
    nested->AddComponent<engine::Canvas>()->SetOverrideSorting(true);
    Buttons(world, nested, "Tip", 9);
    engine::GameObject* prop = nullptr;
    for (int i = 0; i < extra; ++i) {
        if (i % 4 == 0)
            prop = world.CreateGameObject("Prop" + std::to_string(i));
        else
            world.CreateGameObject("Part", prop->GetTransform());
    }
    auto* events = world.GetSystem<engine::EventSystem>();
    if (!events) {
        std::fprintf(stderr, "no event system\n");
        std::exit(1);
    }

    float sink = 0.0f;
    auto frame = [&](int f) {
        for (engine::Canvas* layer : engine::Canvas::Layers(world))
            engine::Canvas::ForEachInLayer(*layer, [&](engine::GameObject& go) {
                if (const auto* rt = go.GetComponent<engine::RectTransform>())
                    sink += engine::UIScreen::Rect(*rt).min.x * engine::AlphaGroup::EffectiveAlpha(go);
            });
        sink += engine::EventSystem::ScreenCovered() ? 1.0f : 0.0f;
        const glm::vec2 at{60.0f + static_cast<float>(f % 200), 70.0f};
        events->Process({0, engine::PointerPhase::Down, at});
        events->Process({0, engine::PointerPhase::Up, at});
    };
    for (int f = 0; f < 200; ++f) frame(f);
    std::vector<double> batches;
    constexpr int FRAMES = 2000;
    for (int b = 0; b < 9; ++b) {
        const auto t0 = Clock::now();
        for (int f = 0; f < FRAMES; ++f) frame(f);
        batches.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / FRAMES);
    }
    std::sort(batches.begin(), batches.end());
    if (sink == 12345.0f) std::printf(" ");
    return batches[batches.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    const int extra = argc > 1 ? std::atoi(argv[1]) : 1000;
    if (extra <= 0) {
        std::fprintf(stderr, "usage: ui_bench [EXTRA]\n");
        return 2;
    }
    engine::Log::SetConsole(false);
    engine::Application::SetHeadless(true);
    engine::Config::Set("headless", "1");
    const double base = FrameMicros(0);
    const double big = FrameMicros(extra);
    std::printf("ui pass (walk in draw order, covered check, a tap), 180 elements:\n");
    std::printf("  no extra scene objects      %8.2f us/frame\n", base);
    std::printf("  %5d extra scene objects   %8.2f us/frame  (x%.2f)\n", extra, big, big / base);
    return 0;
}
