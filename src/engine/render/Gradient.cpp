/*
 * Registers the gradient types for reflection and evaluates a gradient by sampling its colour keys
 * and alpha keys separately with one shared routine. The two lists may therefore differ in length
 * and times.
 */
#include "engine/render/Gradient.h"
#include "engine/render/MeshEffect.h"

#include "engine/core/Reflect.h"

#include <algorithm>

ENGINE_REFLECT(engine::GradientColorKey) {
    Field("color", &engine::GradientColorKey::color);
    Field("time", &engine::GradientColorKey::time);
}

ENGINE_REFLECT(engine::GradientAlphaKey) {
    Field("alpha", &engine::GradientAlphaKey::alpha);
    Field("time", &engine::GradientAlphaKey::time);
}

ENGINE_REFLECT(engine::Gradient) {
    Field("colorKeys", &engine::Gradient::colorKeys);
    Field("alphaKeys", &engine::Gradient::alphaKeys);
    Field("mode", &engine::Gradient::mode);
}

ENGINE_REFLECT(engine::MeshEffect) {}

namespace engine {

namespace {
// Value of sorted keys at t; get(k) reads a key's value, time(k) its time.
template <class Keys, class Get>
auto Sample(const Keys& keys, float t, GradientMode mode, Get get) {
    // Sorts indices, not keys, so the keys may come in any order and stay untouched; equal times
    // keep their list order. There must be at least one key, which Evaluate checks before calling.
    std::vector<size_t> order(keys.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a].time < keys[b].time; });
    const auto& first = keys[order.front()];
    const auto& last = keys[order.back()];
    if (t <= first.time) return get(first);
    if (t >= last.time) return get(last);
    for (size_t i = 0; i + 1 < order.size(); ++i) {
        const auto& a = keys[order[i]];
        const auto& b = keys[order[i + 1]];
        if (t <= b.time) {
            // Exactly at a key's time the new key already applies.
            if (mode == GradientMode::Fixed) return t < b.time ? get(a) : get(b);
            const float span = b.time - a.time;
            // Between keys at 0.2 and 0.6, t = 0.3 gives f = 0.25, a quarter of the way to the
            // second value.
            const float f = span > 0.0f ? (t - a.time) / span : 1.0f;
            return get(a) + (get(b) - get(a)) * f;
        }
    }
    return get(last);
}
} // namespace

glm::vec4 Gradient::Evaluate(float t) const {
    t = std::clamp(t, 0.0f, 1.0f);
    const glm::vec3 rgb = colorKeys.empty()
                              ? glm::vec3(1.0f)
                              : Sample(colorKeys, t, mode, [](const GradientColorKey& k) { return k.color; });
    const float a =
        alphaKeys.empty() ? 1.0f : Sample(alphaKeys, t, mode, [](const GradientAlphaKey& k) { return k.alpha; });
    return {rgb, a};
}

} // namespace engine
