/*
 * Measures roughly which parts of the screen the HUD occupies and searches for a free spot for one
 * more box. Taken gathers rectangles from the current world, TextBox shrinks a label's rectangle
 * to its estimated glyphs, and Clear tries centres against such a list. Everything is in screen
 * pixels with y growing upward. No result is kept between calls, so the list must be gathered
 * again once the HUD has changed.
 */
#include "gameplay/HudSpace.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIScreen.h"

#include <algorithm>
#include <cmath>

namespace {

// The walk starts at the object's own transform, so an object counts as below itself.
bool Below(const engine::GameObject* object, const engine::GameObject* root) {
    for (const engine::Transform* t = object->GetTransform(); t; t = t->Parent())
        if (t->GetGameObject() == root) return true;
    return false;
}

// Null entries are skipped, and an empty list excepts nothing.
bool Excepted(const engine::GameObject* object, const std::vector<const engine::GameObject*>& except) {
    return std::any_of(except.begin(), except.end(),
                       [&](const engine::GameObject* e) { return e && Below(object, e); });
}

bool Shown(const engine::GameObject& object) {
    return object.ActiveInTree() && engine::AlphaGroup::EffectiveAlpha(object) > 0.05f;
}

// Width of one character in font-size units: CJK and full-width forms are square, the rest
// about half as wide.
float Advance(uint32_t cp) { return cp >= 0x2E80 ? 1.0f : cp == ' ' ? 0.3f : 0.56f; }

// Width of the widest line in font-size units: two CJK characters, a space and a digit give 1 + 1
// + 0.3 + 0.56 = 2.86.
float TextWidth(const std::string& s) {
    float w = 0.0f, line = 0.0f;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        uint32_t cp = c;
        int n = 1;
        // The lead byte tells the UTF-8 length and holds the top bits: E8 B7 9D starts with 0x08,
        // grows to 0x237 and ends as 0x8DDD, one square character.
        if (c >= 0xF0) {
            cp = c & 0x07u;
            n = 4;
        } else if (c >= 0xE0) {
            cp = c & 0x0Fu;
            n = 3;
        } else if (c >= 0xC0) {
            cp = c & 0x1Fu;
            n = 2;
        }
        // The size check keeps a sequence cut off at the end of the string from reading past it.
        for (int k = 1; k < n && i + static_cast<size_t>(k) < s.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0x3Fu);
        i += static_cast<size_t>(n);
        if (cp == '\n') {
            w = std::max(w, line);
            line = 0.0f;
        } else {
            line += Advance(cp);
        }
    }
    // The last line has no newline after it, so it is compared here.
    return std::max(w, line);
}

// Strict comparisons let boxes exactly gap apart pass: with gap 6, a right edge at 94 does not
// overlap a left edge at 100.
bool Overlaps(const engine::ScreenRect& a, const engine::ScreenRect& b, float gap) {
    return a.min.x < b.max.x + gap && a.max.x > b.min.x - gap && a.min.y < b.max.y + gap && a.max.y > b.min.y - gap;
}

} // namespace

engine::ScreenRect HudSpace::TextBox(const engine::Text& text) {
    const auto* rect = text.GetComponent<engine::RectTransform>();
    if (!rect) return {};
    const engine::ScreenRect r = engine::UIScreen::Rect(*rect);
    const float scale = engine::UIScreen::ScaleFactor(*text.GetGameObject());
    const float px = static_cast<float>(text.fontSize) * scale;
    // Font size 20 at scale 2 gives px 40, so four CJK characters take 160 by 52 pixels, unless
    // the rectangle is smaller.
    const glm::vec2 size(std::min(r.Size().x, TextWidth(text.GetText()) * px), std::min(r.Size().y, px * 1.3f));
    // Alignment 5 gives column 2 and row 1: right, middle.
    const int a = static_cast<int>(text.alignment);
    const int column = a % 3, row = a / 3; // left/centre/right, upper/middle/lower
    glm::vec2 min;
    min.x = column == 0 ? r.min.x : column == 1 ? r.Center().x - size.x * 0.5f : r.max.x - size.x;
    min.y = row == 0 ? r.max.y - size.y : row == 1 ? r.Center().y - size.y * 0.5f : r.min.y;
    return {min, min + size};
}

std::vector<engine::ScreenRect> HudSpace::Taken(const std::vector<const engine::GameObject*>& except) {
    std::vector<engine::ScreenRect> out;
    engine::World& world = engine::World::Current();
    for (engine::Text* text : world.FindAllComponents<engine::Text>()) {
        if (!text->IsLive() || text->GetText().empty() || text->color.a < 0.05f || !Shown(*text->GetGameObject()))
            continue;
        if (Excepted(text->GetGameObject(), except)) continue;
        out.push_back(TextBox(*text));
    }
    const glm::vec2 screen = engine::Screen::Size();
    for (engine::Image* image : world.FindAllComponents<engine::Image>()) {
        // Images that take no pointer input are decoration and block nothing.
        if (!image->IsLive() || !image->pointerTarget || image->color.a < 0.05f || !Shown(*image->GetGameObject()))
            continue;
        if (Excepted(image->GetGameObject(), except)) continue;
        const auto* r = image->GetComponent<engine::RectTransform>();
        if (!r) continue;
        const engine::ScreenRect b = engine::UIScreen::Rect(*r);
        // Full-screen touch pads (the stick's area, the look pad) are not in the way.
        if (b.Size().x * b.Size().y > screen.x * screen.y * 0.1f) continue;
        out.push_back(b);
    }
    return out;
}

glm::vec2 HudSpace::Clear(glm::vec2 wanted, glm::vec2 half, const std::vector<engine::ScreenRect>& taken, float gap,
                          float margin) {
    const glm::vec2 screen = engine::Screen::Size();
    // A box too large for the screen would put lo above hi; half the screen bounds both, so they
    // meet at the centre. Width 100 with half 60 and margin 6 gives 50 and 50.
    const glm::vec2 lo = glm::min(half + margin, screen * 0.5f), hi = glm::max(screen - half - margin, screen * 0.5f);
    const glm::vec2 start = glm::clamp(wanted, lo, hi);
    auto free = [&](glm::vec2 at) {
        const engine::ScreenRect box{at - half, at + half};
        return std::none_of(taken.begin(), taken.end(),
                            [&](const engine::ScreenRect& t) { return Overlaps(box, t, gap); });
    };
    if (free(start)) return start;
    // Rings of candidates round the wanted place, nearest first.
    constexpr int DIRECTIONS = 24;
    // A box of half size 80 by 20 searches in rings 10 pixels apart.
    const float step = std::max(8.0f, std::min(half.x, half.y) * 0.5f);
    for (float r = step; r < std::max(screen.x, screen.y); r += step)
        for (int k = 0; k < DIRECTIONS; ++k) {
            const float a = 6.28318531f * static_cast<float>(k) / DIRECTIONS;
            const glm::vec2 at = start + glm::vec2(std::cos(a), std::sin(a)) * r;
            // Candidates outside are dropped, not clamped, so each one tested really lies r from
            // the start.
            if (at.x < lo.x || at.y < lo.y || at.x > hi.x || at.y > hi.y) continue;
            if (free(at)) return at;
        }
    return start;
}
