/*
 * Turns UTF-8 text into positioned glyph quads inside a rectangle, in pixels with y up. LayoutText
 * decodes the text, fetches a glyph per character, splits the characters into lines, then aligns
 * the block and walks a pen along each line. Shrink-to-fit wraps this whole process, repeating it
 * at smaller sizes until the measured result fits.
 */
#include "engine/render/TextLayout.h"

#include "engine/render/GlyphAtlas.h"

#include <algorithm>
#include <cmath>

namespace engine {

// The lead byte gives the sequence length and its top bits; each continuation byte adds six more,
// so C3 A9 becomes 0xE9. A malformed or truncated sequence yields U+FFFD for its first byte only,
// and decoding resumes at the next byte.
std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        int extra = -1;
        char32_t cp = 0;
        if (c < 0x80) {
            cp = c;
            extra = 0;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            extra = 3;
        }
        // The last continuation byte must lie inside the text, so the loop below cannot read past
        // the end.
        bool ok = extra >= 0 && i + size_t(extra) < text.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(text[i + size_t(k)]);
            ok = (cc & 0xC0) == 0x80;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            // Skip one byte and resynchronise on the next.
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        out.push_back(cp);
        i += size_t(extra) + 1;
    }
    return out;
}

namespace {

bool IsWide(char32_t c) {
    // CJK ideographs, kana, full-width forms and CJK punctuation break anywhere.
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x3000 && c <= 0x303F);
}

// Punctuation that must not start a line (it stays with the character before it).
bool NoLineStart(char32_t c) {
    static const std::u32string closing = U"，。、：；！？）》」』】,.:;!?)";
    return closing.find(c) != std::u32string::npos;
}

// A half-open range of indices into the decoded characters, with its width in pixels.
struct Line {
    size_t begin = 0;
    size_t end = 0; // exclusive, trailing spaces excluded
    int width = 0;
};

} // namespace

TextLayoutResult LayoutText(GlyphAtlas& atlas, std::string_view text, const TextStyle& style, const glm::vec4& rect) {
    if (style.shrinkToFit) {
        TextStyle fitted = style;
        // Cleared so that the nested call takes the plain path and the recursion is one level
        // deep.
        fitted.shrinkToFit = false;
        fitted.wrap = false;
        int px = std::clamp(style.pixelSize, 4, 256);
        for (;;) {
            fitted.pixelSize = px;
            TextLayoutResult r = LayoutText(atlas, text, fitted, rect);
            const bool fits = r.size.x <= rect.z && r.size.y <= rect.w;
            if (fits || px <= 4) return r;
            // Glyph sizes grow almost linearly with the pixel size: guess, then step down.
            const float ratio = std::min(r.size.x > 0.0f ? rect.z / r.size.x : 1.0f,
                                         r.size.y > 0.0f ? rect.w / r.size.y : 1.0f);
            // Text 200 wide in a rect of 100 goes from size 40 to 20. Taking at most px - 1 makes
            // each round smaller, so the loop ends by size 4, whose result is returned even if it
            // does not fit.
            px = std::max(4, std::min(px - 1, int(std::floor(float(px) * ratio))));
        }
    }
    TextLayoutResult result;
    const std::u32string chars = DecodeUtf8(text);
    const int size = std::clamp(style.pixelSize, 4, 256);
    const FontMetrics metrics = atlas.Metrics(size);

    // Line breaks and missing glyphs stay null: they have no advance and draw nothing. The
    // pointers are used until the quads are built, so loading later glyphs must not move earlier
    // ones.
    std::vector<const Glyph*> glyphs(chars.size(), nullptr);
    for (size_t i = 0; i < chars.size(); ++i) {
        if (chars[i] == U'\n' || chars[i] == U'\r') continue;
        glyphs[i] = atlas.GetGlyph(chars[i], size);
        if (!glyphs[i]) ++result.missingGlyphs;
    }
    auto advance = [&](size_t i) { return glyphs[i] ? glyphs[i]->advance : 0; };

    // Greedy line breaking; `lastBreak` is the latest index a new line may start at.
    std::vector<Line> lines;
    // 0 means no wrapping, so a wrapped rect narrower than a pixel is raised to 1.
    const int maxWidth = style.wrap ? std::max(1, int(std::floor(rect.z))) : 0;
    auto pushLine = [&](size_t begin, size_t end) {
        Line line;
        line.begin = begin;
        line.end = end;
        while (line.end > begin && chars[line.end - 1] == U' ') --line.end;
        for (size_t k = begin; k < line.end; ++k) line.width += advance(k);
        lines.push_back(line);
    };
    size_t begin = 0;
    size_t lastBreak = std::u32string::npos;
    int width = 0;
    for (size_t i = 0; i < chars.size(); ++i) {
        const char32_t c = chars[i];
        if (c == U'\n') {
            pushLine(begin, i);
            begin = i + 1;
            width = 0;
            lastBreak = std::u32string::npos;
            continue;
        }
        if (i > begin && c != U' ' && !NoLineStart(c) && (chars[i - 1] == U' ' || IsWide(c) || IsWide(chars[i - 1])))
            lastBreak = i;
        const int w = advance(i);
        // Spaces never force a wrap; they may hang over the edge and pushLine trims them. With
        // advances of 10 and a limit of 50, "abc def" overflows at "e" and is cut before "d".
        // Without a recorded break the word itself is cut here, and i > begin keeps at least one
        // character on the line.
        if (maxWidth > 0 && c != U' ' && width + w > maxWidth && i > begin) {
            const size_t cut = lastBreak != std::u32string::npos ? lastBreak : i;
            pushLine(begin, cut);
            begin = cut;
            // Spaces at the start of a wrapped line vanish.
            while (begin < i && chars[begin] == U' ') ++begin;
            width = 0;
            // Characters between the cut and i move to the new line, so their width is counted
            // again.
            for (size_t k = begin; k < i; ++k) width += advance(k);
            lastBreak = std::u32string::npos;
        }
        width += w;
    }
    // Runs even for empty text, so there is at least one line and lines.size() - 1 below cannot
    // wrap around.
    pushLine(begin, chars.size());

    const int lineHeight = std::max(1, int(std::lround(float(metrics.lineSkip) * style.lineSpacing)));
    // The first line takes ascent plus descent, each further one a line height: 12 + 4 with three
    // lines of 20 gives 56.
    const int blockHeight = metrics.ascent + metrics.descent + lineHeight * int(lines.size() - 1);
    // Alignment values run row by row in a grid three wide: 5 is column 2 (right), row 1 (middle).
    const int column = int(style.alignment) % 3;
    const int row = int(style.alignment) / 3;
    float top = rect.y + rect.w; // upper alignment: block top at the rect top
    // The block may be taller than the rect; it then sticks out equally above and below.
    if (row == 1) top = rect.y + (rect.w + float(blockHeight)) * 0.5f;
    if (row == 2) top = rect.y + float(blockHeight);
    top = std::round(top);

    int widest = 0;
    for (size_t l = 0; l < lines.size(); ++l) {
        const Line& line = lines[l];
        widest = std::max(widest, line.width);
        float x = rect.x;
        if (column == 1) x = rect.x + (rect.z - float(line.width)) * 0.5f;
        if (column == 2) x = rect.x + rect.z - float(line.width);
        int pen = int(std::round(x));
        const float lineTop = top - float(lineHeight) * float(l);
        for (size_t i = line.begin; i < line.end; ++i) {
            const Glyph* g = glyphs[i];
            if (!g) continue;
            if (g->size.x > 0) {
                GlyphQuad q;
                const float x0 = float(pen + g->offset.x);
                // The glyph's y offset is measured down from the line top, while the quad is
                // stored as left, bottom, right, top.
                const float y1 = lineTop - float(g->offset.y);
                q.rect = {x0, y1 - float(g->size.y), x0 + float(g->size.x), y1};
                q.uv = g->uv;
                q.page = g->page;
                result.quads.push_back(q);
            }
            // Also moves past glyphs without pixels, such as spaces, which add no quad.
            pen += g->advance;
        }
    }
    result.lines = int(lines.size());
    result.size = {float(widest), float(blockHeight)};
    return result;
}

} // namespace engine
