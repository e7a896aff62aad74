/*
 * Keeps one list of the enabled canvases and works out from it which ones form layers of a world,
 * and in what order. OnEnable adds a canvas, and OnDisable and the destructor take it out through
 * Unlist. Layers then filters that list and sorts it by effective order, with the place in the
 * hierarchy settling ties.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/World.h"

#include <algorithm>

ENGINE_REFLECT(engine::Canvas) {
    Field("sortingOrder", &engine::Canvas::sortingOrder);
    Field("overrideSorting", &engine::Canvas::overrideSorting);
}

namespace engine {
namespace {

// Every live canvas of every world (main thread only).
std::vector<Canvas*>& LiveCanvases() {
    static std::vector<Canvas*> live;
    return live;
}

// Where an object stands in the hierarchy: its root's index among the world's roots, then the
// index of each object on the way down among its siblings. Empty when it is not in `world`.
std::vector<int> HierarchyPath(const GameObject* go, const World& world) {
    std::vector<int> path;
    for (; go->Parent(); go = go->Parent()) {
        const auto& siblings = go->Parent()->Children();
        path.push_back(static_cast<int>(std::find(siblings.begin(), siblings.end(), go) - siblings.begin()));
    }
    const auto& roots = world.Roots();
    const auto root = std::find(roots.begin(), roots.end(), go);
    // By now go is the topmost ancestor. A found object yields at least its root index, so an
    // empty path can only mean another world. The third child of the second root's first child
    // gives {1, 0, 2}.
    if (root == roots.end()) return {};
    path.push_back(static_cast<int>(root - roots.begin()));
    std::reverse(path.begin(), path.end());
    return path;
}

} // namespace

// The list holds raw pointers, so a canvas still listed here would leave a dangling one behind.
Canvas::~Canvas() { Unlist(); }

void Canvas::OnEnable() {
    // The flag keeps a canvas from being listed twice, and lets Unlist run again harmlessly when
    // the destructor follows OnDisable.
    if (m_listed) return;
    LiveCanvases().push_back(this);
    m_listed = true;
}

void Canvas::OnDisable() { Unlist(); }

void Canvas::Unlist() {
    if (!m_listed) return;
    auto& live = LiveCanvases();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    m_listed = false;
}

// Climbs until a canvas overrides sorting or has no canvas above it, and returns that one's order.
// With order 5 under a top canvas of order 2, the result is 2, or 5 if the inner one overrides.
int Canvas::EffectiveSortingOrder() const {
    const Canvas* c = this;
    while (c) {
        GameObject* parent = c->GetGameObject()->Parent();
        if (!parent || c->overrideSorting) return c->sortingOrder;
        const Canvas* up = parent->FindComponentAbove<Canvas>();
        if (!up) return c->sortingOrder;
        c = up;
    }
    return 0;
}

std::vector<Canvas*> Canvas::Layers(const World& world) {
    struct Layer {
        Canvas* canvas;
        int order;
        std::vector<int> path;
    };
    std::vector<Layer> layers;
    for (Canvas* canvas : LiveCanvases()) {
        GameObject* go = canvas->GetGameObject();
        if (canvas->IsDestroying() || go->IsDestroying() || !go->ActiveInTree()) continue;
        GameObject* parent = go->Parent();
        if (parent && !canvas->OverrideSorting() && parent->FindComponentAbove<Canvas>()) continue; // drawn with its parent
        std::vector<int> path = HierarchyPath(go, world);
        if (path.empty()) continue; // another world's
        layers.push_back({canvas, canvas->EffectiveSortingOrder(), std::move(path)});
    }
    // Lower orders come first. Equal orders compare paths element by element, so {0} precedes {0,
    // 1}, which precedes {1}: a parent comes before its descendants, and earlier siblings before
    // later ones.
    std::stable_sort(layers.begin(), layers.end(), [](const Layer& a, const Layer& b) {
        return a.order != b.order ? a.order < b.order : a.path < b.path;
    });
    std::vector<Canvas*> out;
    out.reserve(layers.size());
    for (const Layer& l : layers) out.push_back(l.canvas);
    return out;
}

} // namespace engine
