/*
 * Draws a small set of white shapes into square textures and hands them out by name. Each shape is
 * a function from a point in -1..1 to a coverage, mostly a distance to the outline put through
 * Cover; Make runs it for every pixel and builds the texture. BuiltinSprite draws a shape on its
 * first request and keeps it in a static map, so later callers share the same texture.
 */
#include "engine/render/BuiltinSprites.h"

#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <vector>

namespace engine {

namespace {

constexpr int kSize = 128;

// Coverage 0..1 of a pixel from a signed distance in pixels (negative inside).
float Cover(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

// White shapes: coverage is all they hold (a quarter of RGBA), sampled as white with that alpha.
std::shared_ptr<Texture> Make(const std::function<float(float x, float y)>& alpha) {
    std::vector<uint8_t> coverage(size_t(kSize) * kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Pixel centres, in -1..1 of the sprite.
            const float u = (float(x) + 0.5f) / kSize * 2.0f - 1.0f;
            const float v = (float(y) + 0.5f) / kSize * 2.0f - 1.0f;
            coverage[size_t(y) * kSize + size_t(x)] =
                uint8_t(std::lround(std::clamp(alpha(u, v), 0.0f, 1.0f) * 255.0f));
        }
    return Texture::FromCoverage(kSize, kSize, std::move(coverage));
}

const float kPixel = 2.0f / kSize; // one pixel in sprite units

} // namespace

std::shared_ptr<Texture> BuiltinSprite(const std::string& name) {
    static std::map<std::string, std::shared_ptr<Texture>> cache;
    std::string key = name;
    // The prefix is cut off before the lookup, so "builtin:ring" and "ring" share one entry.
    if (key.rfind(BUILTIN_SPRITE_PREFIX, 0) == 0)
        key = key.substr(std::char_traits<char>::length(BUILTIN_SPRITE_PREFIX));
    if (auto it = cache.find(key); it != cache.end()) return it->second;

    std::shared_ptr<Texture> sprite;
    if (key == "circle") {
        sprite = Make([](float u, float v) { return Cover((std::hypot(u, v) - (1.0f - kPixel)) / kPixel); });
    } else if (key == "ring") {
        sprite = Make([](float u, float v) {
            const float r = std::hypot(u, v);
            return Cover((std::abs(r - 0.86f) - 0.1f) / kPixel);
        });
    } else if (key == "rounded") {
        sprite = Make([](float u, float v) {
            const float radius = 0.35f;
            // Distance to an inner box of half size 0.634, less the radius. At (0.9, 0.9) that is
            // 0.376 - 0.35, over one pixel outside, so the corner is clear; (0.9, 0) is well
            // inside.
            const float dx = std::max(std::abs(u) - (1.0f - kPixel - radius), 0.0f);
            const float dy = std::max(std::abs(v) - (1.0f - kPixel - radius), 0.0f);
            return Cover((std::hypot(dx, dy) - radius) / kPixel);
        });
    } else if (key == "crosshair") {
        sprite = Make([](float u, float v) {
            const float arm = 0.09f, gap = 0.28f;
            // The larger of two distances keeps what lies in both shapes, the smaller (below)
            // joins the two bars. Nothing bounds the arms outwards, so they run to the sprite's
            // border.
            const float horizontal = std::max(std::abs(v) - arm, gap - std::abs(u));
            const float vertical = std::max(std::abs(u) - arm, gap - std::abs(v));
            const float inside = std::min(horizontal, vertical);
            const float dot = std::hypot(u, v) - 0.09f;
            return std::max(Cover(inside / kPixel), Cover(dot / kPixel));
        });
    } else if (key == "glow") {
        sprite = Make([](float u, float v) {
            // Without the limit the square would turn positive again in the corners, where the
            // distance exceeds 1.
            const float r = std::min(1.0f, std::hypot(u, v));
            return (1.0f - r) * (1.0f - r);
        });
    } else {
        return nullptr;
    }
    return cache[key] = sprite;
}

} // namespace engine
