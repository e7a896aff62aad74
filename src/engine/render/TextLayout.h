#pragma once
// Lays a UTF-8 string out in a rectangle: lines, wrapping (at spaces, and between any two
// Chinese characters), the nine alignments, line spacing. Glyphs come from a GlyphAtlas.
// Coordinates are pixels with y up (the UI's screen space). Main thread only.
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GlyphAtlas;

// Where the text block sits in its rectangle, in the order UI authors know.
enum class TextAlignment {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

struct TextStyle {
    int pixelSize = 24; // glyph size in screen pixels
    TextAlignment alignment = TextAlignment::UpperLeft;
    bool wrap = true;         // break lines wider than the rectangle
    float lineSpacing = 1.0f; // times the font's line skip
    // Never wrap, and lay out smaller (down to 4 px) until the text fits the rectangle's width
    // and height; a text that fits keeps pixelSize.
    bool shrinkToFit = false;
};

struct GlyphQuad {
    glm::vec4 rect{0.0f}; // x0, y0 (bottom-left), x1, y1 (top-right), pixels
    glm::vec4 uv{0.0f};   // u0, v0, u1, v1 matching rect's top-left .. bottom-right
    int page = 0;         // atlas page
};

struct TextLayoutResult {
    std::vector<GlyphQuad> quads;
    glm::vec2 size{0.0f}; // width of the widest line, height of all lines
    int lines = 0;
    int missingGlyphs = 0; // characters the font has no glyph for (skipped, never drawn as boxes)
};

// Decodes UTF-8; malformed bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

// Lays `text` out in `rect` (x, y of the bottom-left corner, width, height).
TextLayoutResult LayoutText(GlyphAtlas& atlas, std::string_view text, const TextStyle& style, const glm::vec4& rect);

} // namespace engine
