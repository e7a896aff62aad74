#include "engine/render/GlyphAtlas.h"

#include "engine/content/Resources.h"
#include "engine/core/Application.h"
#include "engine/core/Config.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"

#ifdef __EMSCRIPTEN__
#include <stb_truetype.h>

#include <cmath>
#else
#include <SDL.h>
#include <SDL_ttf.h>
#endif

#include <algorithm>
#include <cstring>
#include <iostream>

// Settings read here.
ENGINE_CONFIG_STRING("render.systemFont");

namespace engine {

namespace {

constexpr int kPadding = 1; // keeps bilinear sampling from bleeding between neighbours
constexpr int kWhiteBlock = 4;

uint64_t Key(char32_t codepoint, int size) { return (uint64_t(size) << 32) | uint64_t(codepoint); }

#ifndef __EMSCRIPTEN__
int g_ttfUsers = 0;
#endif

uint32_t Be32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | uint32_t(b[at + 3]);
}

// A font file's own table directory says where each table is and what its bytes sum to, so a
// truncated or damaged file shows before the font engine, which reads tables only when a glyph
// needs them (such a font opens, then draws nothing). "" when face `face` is whole.
std::string DamagedFont(const std::vector<uint8_t>& b, int face) {
    if (b.size() < 12) return "too short for a font file";
    size_t dir = 0;
    if (Be32(b, 0) == 0x74746366) { // "ttcf": a collection, with the offset of each face
        const uint32_t faces = Be32(b, 8);
        if (face < 0 || uint32_t(face) >= faces || 12 + 4 * (size_t(face) + 1) > b.size())
            return "the collection has no face " + std::to_string(face);
        dir = Be32(b, 12 + 4 * size_t(face));
    }
    if (dir + 12 > b.size()) return "the table directory is past the end of the file";
    const size_t tables = size_t(b[dir + 4]) << 8 | b[dir + 5];
    if (dir + 12 + 16 * tables > b.size()) return "the table directory is past the end of the file";
    for (size_t i = 0; i < tables; ++i) {
        const size_t rec = dir + 12 + 16 * i;
        const std::string tag(reinterpret_cast<const char*>(&b[rec]), 4);
        const uint32_t sum = Be32(b, rec + 4), offset = Be32(b, rec + 8), length = Be32(b, rec + 12);
        if (uint64_t(offset) + length > b.size())
            return "table '" + tag + "' runs past the end of the file (truncated?)";
        // "head" holds the whole file's checksum and is summed differently; a signature does not matter.
        if (tag == "head" || tag == "DSIG") continue;
        uint32_t total = 0;
        for (size_t at = offset; at < size_t(offset) + length; at += 4) {
            uint32_t word = 0;
            for (size_t k = 0; k < 4; ++k) word = word << 8 | (at + k < size_t(offset) + length ? b[at + k] : 0);
            total += word;
        }
        if (total != sum) return "table '" + tag + "' does not match its checksum (damaged)";
    }
    return {};
}

} // namespace

#ifndef __EMSCRIPTEN__
Result<std::unique_ptr<GlyphAtlas>> GlyphAtlas::Open(const std::string& path, int faceIndex) {
    auto text = ReadFileText(path, kMaxFontBytes);
    if (text.HasError()) return Failure("cannot open font " + text.Error());
    return OpenMemory(std::vector<uint8_t>(text->begin(), text->end()), faceIndex, path);
}

Result<std::unique_ptr<GlyphAtlas>> GlyphAtlas::OpenMemory(std::vector<uint8_t> bytes, int faceIndex,
                                                           const std::string& name) {
    if (g_ttfUsers == 0 && TTF_Init() != 0) return Failure(std::string("SDL_ttf could not start: ") + TTF_GetError());
    ++g_ttfUsers;
    std::unique_ptr<GlyphAtlas> self(new GlyphAtlas());
    self->m_path = name;
    self->m_bytes = std::move(bytes);
    self->m_face = faceIndex;
    std::string why = DamagedFont(self->m_bytes, faceIndex);
    if (why.empty() && !self->FontAt(24)) why = TTF_GetError();
    if (why.empty())
        if (auto usable = self->Usable(); usable.HasError()) why = usable.Error();
    if (!why.empty()) return Failure("cannot open font " + name + " face " + std::to_string(faceIndex) + ": " + why);
    return self;
}

Result<void> GlyphAtlas::Usable() {
    // Digits and Latin letters are in every font the game uses, and the common Chinese
    // characters in the CJK ones; one that draws is enough.
    static const char32_t probes[] = {U'0', U'1', U'A', U'a', U'\u4E00', U'\u7684', U'\u6E38'};
    auto* font = static_cast<TTF_Font*>(m_font);
    bool provided = false;
    for (char32_t c : probes) {
        if (!TTF_GlyphIsProvided32(font, Uint32(c))) continue;
        provided = true;
        int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
        if (TTF_GlyphMetrics32(font, Uint32(c), &minx, &maxx, &miny, &maxy, &advance) != 0) continue;
        SDL_Surface* s = TTF_RenderGlyph32_Blended(font, Uint32(c), SDL_Color{255, 255, 255, 255});
        if (!s) continue;
        SDL_FreeSurface(s);
        return {};
    }
    return Failure(provided ? std::string("its glyphs cannot be drawn (") + TTF_GetError() + ")"
                            : "it has none of the characters 0, 1, A, a and the common Chinese ones");
}

#endif

// Both builds: the configured font, else the game's, else the system's.
std::unique_ptr<GlyphAtlas> GlyphAtlas::OpenGameFont() {
    std::vector<std::string> candidates;
    if (std::string set = Config::GetString("render.font", ""); !set.empty()) candidates.push_back(set);
    if (std::string game = Resources::Locate(GAME_FONT_RESOURCE); !game.empty()) candidates.push_back(game);
    if (std::string system = Config::GetString("render.systemFont", DEFAULT_FONT_PATH); !system.empty())
        candidates.push_back(system);
    const int face = Config::GetInt("render.fontFace", 0);
    std::string failures;
    for (size_t i = 0; i < candidates.size(); ++i) {
        // The face index is the configured font's; a fallback is read at its first face.
        auto font = Open(candidates[i], i == 0 ? face : 0);
        if (font.Ok()) {
            if (!failures.empty()) Log::Warning("using the font " + candidates[i] + " instead");
            return std::move(font).Get();
        }
        Log::Error(font.Error());
        failures += (failures.empty() ? "" : "; ") + font.Error();
    }
    // The log has named each font that failed; the one line of the refusal says what it means.
    std::cerr << "no font can be opened, so no text could show ("
              << (failures.empty() ? std::string("none is set") : "see the log above") << ")" << std::endl;
    Application::Quit(2);
    return nullptr;
}

#ifndef __EMSCRIPTEN__
GlyphAtlas::~GlyphAtlas() {
    if (m_font) TTF_CloseFont(static_cast<TTF_Font*>(m_font));
    if (--g_ttfUsers == 0) TTF_Quit();
}

void* GlyphAtlas::FontAt(int pixelSize) {
    // One face resized on demand rather than one per size: each open face holds its own copy of
    // the font's tables and glyph cache, which for a CJK font is most of a megabyte.
    if (!m_font) {
        TTF_Font* font =
            TTF_OpenFontIndexRW(SDL_RWFromConstMem(m_bytes.data(), int(m_bytes.size())), 1, pixelSize, m_face);
        if (!font) return nullptr;
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
        m_font = font;
        m_fontSize = pixelSize;
    }
    if (m_fontSize != pixelSize) {
        if (TTF_SetFontSize(static_cast<TTF_Font*>(m_font), pixelSize) != 0) return nullptr;
        m_fontSize = pixelSize;
    }
    return m_font;
}

bool GlyphAtlas::HasGlyph(char32_t codepoint) {
    // Any size answers this; keep the one the face is at.
    auto* font = static_cast<TTF_Font*>(m_font ? m_font : FontAt(24));
    return font && TTF_GlyphIsProvided32(font, Uint32(codepoint));
}

FontMetrics GlyphAtlas::Metrics(int pixelSize) {
    pixelSize = std::clamp(pixelSize, 4, 256);
    FontMetrics m;
    if (auto* font = static_cast<TTF_Font*>(FontAt(pixelSize))) {
        m.ascent = TTF_FontAscent(font);
        m.descent = -TTF_FontDescent(font);
        m.lineSkip = TTF_FontLineSkip(font);
    }
    return m;
}

#endif

const Glyph* GlyphAtlas::PackImage(const std::string& key, const Texture& image) {
    if (auto it = m_images.find(key); it != m_images.end()) return &it->second;
    std::vector<uint8_t> coverage(size_t(image.Width()) * size_t(image.Height()));
    if (image.Format() == TextureFormat::Alpha8) {
        coverage = image.Pixels();
    } else {
        const std::vector<uint8_t>& rgba = image.Pixels();
        for (size_t i = 0; i < coverage.size(); ++i) {
            const uint8_t* p = &rgba[i * 4];
            if (p[3] != 0 && (p[0] != 255 || p[1] != 255 || p[2] != 255)) return nullptr; // has colour
            coverage[i] = p[3];
        }
    }
    int page = 0, x = 0, y = 0;
    if (!Pack(image.Width(), image.Height(), page, x, y)) return nullptr;
    m_pages[size_t(page)]->Update(x, y, image.Width(), image.Height(), coverage.data());
    Glyph g;
    const float s = 1.0f / float(PAGE_SIZE);
    g.page = page;
    g.uv = {float(x) * s, float(y) * s, float(x + image.Width()) * s, float(y + image.Height()) * s};
    g.size = {image.Width(), image.Height()};
    return &m_images.emplace(key, g).first->second;
}

// The fonts stay open, so glyphs can be rasterised again at once. Packed images are forgotten too
// and must be passed to PackImage again.
void GlyphAtlas::Clear() {
    m_images.clear();
    m_glyphs.clear();
    m_missing.clear();
    m_shelfX = m_shelfY = m_shelfHeight = 0;
    m_pages.clear();
}

void GlyphAtlas::AddPage() {
    m_pages.push_back(Texture::FromCoverage(PAGE_SIZE, PAGE_SIZE, {}));
    m_shelfX = m_shelfY = m_shelfHeight = 0;
    if (m_pages.size() == 1) {
        // A white block in the corner of the first page lets plain-colour images batch with text.
        std::vector<uint8_t> white(size_t(kWhiteBlock) * kWhiteBlock, 255);
        m_pages[0]->Update(0, 0, kWhiteBlock, kWhiteBlock, white.data());
        m_shelfX = kWhiteBlock + kPadding;
        m_shelfHeight = kWhiteBlock + kPadding;
    }
}

// The reference points into m_pages: a later AddPage may move it and Clear ends it, so copy the
// pointer to keep the texture.
const std::shared_ptr<Texture>& GlyphAtlas::FirstPage() {
    if (m_pages.empty()) AddPage();
    return m_pages[0];
}

// All four coordinates are the block's centre, 2 / 1024, so filtering reads white texels alone.
glm::vec4 GlyphAtlas::WhiteUV() const {
    const float c = float(kWhiteBlock) * 0.5f / float(PAGE_SIZE);
    return {c, c, c, c};
}

bool GlyphAtlas::Pack(int w, int h, int& page, int& x, int& y) {
    if (w + kPadding > PAGE_SIZE || h + kPadding > PAGE_SIZE) return false;
    if (m_shelfX + w + kPadding > PAGE_SIZE) {
        m_shelfX = 0;
        m_shelfY += m_shelfHeight;
        m_shelfHeight = 0;
    }
    // A full page keeps its glyphs (they are in use); new ones go to a fresh page.
    if (m_pages.empty() || m_shelfY + h + kPadding > PAGE_SIZE) AddPage();
    page = int(m_pages.size()) - 1;
    x = m_shelfX;
    y = m_shelfY;
    m_shelfX += w + kPadding;
    m_shelfHeight = std::max(m_shelfHeight, h + kPadding);
    return true;
}

#ifdef __EMSCRIPTEN__
// The web build rasterises with stb_truetype (no FreeType there), at the same sizes and
// metrics: a pixel size is the em size in pixels, as SDL_ttf's point size at 72 dpi.
namespace {
struct StbFont {
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
    float Scale(int pixelSize) const { return stbtt_ScaleForMappingEmToPixels(&info, float(pixelSize)); }
};
StbFont* AsFont(void* p) { return static_cast<StbFont*>(p); }
} // namespace

Result<std::unique_ptr<GlyphAtlas>> GlyphAtlas::Open(const std::string& path, int faceIndex) {
    std::unique_ptr<GlyphAtlas> self(new GlyphAtlas());
    self->m_path = path;
    self->m_face = faceIndex;
    auto font = std::make_unique<StbFont>();
    auto text = ReadFileText(path, kMaxFontBytes);
    if (text.HasError()) return Failure("cannot open font " + text.Error());
    font->bytes.assign(text->begin(), text->end());
    // stb_truetype trusts the file's tables, so a truncated or damaged font is refused first.
    const std::string why = DamagedFont(font->bytes, faceIndex);
    const int offset =
        why.empty() ? stbtt_GetFontOffsetForIndex(font->bytes.data(), faceIndex) : -1;
    if (offset < 0 || !stbtt_InitFont(&font->info, font->bytes.data(), offset))
        return Failure("cannot open font " + path + " face " + std::to_string(faceIndex) +
                       (why.empty() ? "" : ": " + why));
    self->m_font = font.release();
    self->m_fontSize = 24;
    return self;
}

GlyphAtlas::~GlyphAtlas() { delete AsFont(m_font); }

void* GlyphAtlas::FontAt(int pixelSize) {
    m_fontSize = pixelSize;
    return m_font;
}

bool GlyphAtlas::HasGlyph(char32_t codepoint) {
    return m_font && stbtt_FindGlyphIndex(&AsFont(m_font)->info, int(codepoint)) != 0;
}

FontMetrics GlyphAtlas::Metrics(int pixelSize) {
    pixelSize = std::clamp(pixelSize, 4, 256);
    FontMetrics m;
    if (StbFont* font = AsFont(m_font)) {
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(&font->info, &ascent, &descent, &gap);
        const float scale = font->Scale(pixelSize);
        m.ascent = int(std::ceil(float(ascent) * scale));
        m.descent = int(std::ceil(float(-descent) * scale));
        m.lineSkip = int(std::ceil(float(ascent - descent + gap) * scale));
    }
    return m;
}

const Glyph* GlyphAtlas::GetGlyph(char32_t codepoint, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 4, 256);
    const uint64_t key = Key(codepoint, pixelSize);
    if (auto it = m_glyphs.find(key); it != m_glyphs.end()) return &it->second;
    if (m_missing.count(key)) return nullptr;
    StbFont* font = AsFont(m_font);
    const int index = font ? stbtt_FindGlyphIndex(&font->info, int(codepoint)) : 0;
    if (index == 0) {
        m_missing.emplace(key, true);
        return nullptr;
    }
    const float scale = font->Scale(pixelSize);
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&font->info, index, &advance, &bearing);
    Glyph glyph;
    glyph.advance = int(std::ceil(float(advance) * scale));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&font->info, index, scale, scale, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    if (w > 0 && h > 0) {
        std::vector<uint8_t> bitmap(size_t(w) * size_t(h));
        stbtt_MakeGlyphBitmap(&font->info, bitmap.data(), w, h, w, scale, scale, index);
        int page = 0, ax = 0, ay = 0;
        if (Pack(w, h, page, ax, ay)) {
            m_pages[size_t(page)]->Update(ax, ay, w, h, bitmap.data());
            const float s = 1.0f / float(PAGE_SIZE);
            glyph.page = page;
            glyph.uv = {float(ax) * s, float(ay) * s, float(ax + w) * s, float(ay + h) * s};
            glyph.size = {w, h};
            // stb gives the box from the baseline (y up is negative); ours is from the line's top.
            glyph.offset = {x0, Metrics(pixelSize).ascent + y0};
        }
    }
    return &m_glyphs.emplace(key, glyph).first->second;
}

#else
const Glyph* GlyphAtlas::GetGlyph(char32_t codepoint, int pixelSize) {
    pixelSize = std::clamp(pixelSize, 4, 256);
    const uint64_t key = Key(codepoint, pixelSize);
    if (auto it = m_glyphs.find(key); it != m_glyphs.end()) return &it->second;
    if (m_missing.count(key)) return nullptr;
    auto* font = static_cast<TTF_Font*>(FontAt(pixelSize));
    if (!font || !TTF_GlyphIsProvided32(font, Uint32(codepoint))) {
        m_missing.emplace(key, true);
        return nullptr;
    }
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    TTF_GlyphMetrics32(font, Uint32(codepoint), &minx, &maxx, &miny, &maxy, &advance);

    Glyph glyph;
    glyph.advance = advance;
    SDL_Surface* rendered = TTF_RenderGlyph32_Blended(font, Uint32(codepoint), SDL_Color{255, 255, 255, 255});
    if (rendered) {
        SDL_Surface* surface = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(rendered);
        if (surface) {
            SDL_LockSurface(surface);
            // Trim to the inked pixels: the surface is a whole line high.
            const auto* px = static_cast<const uint8_t*>(surface->pixels);
            int x0 = surface->w, y0 = surface->h, x1 = -1, y1 = -1;
            for (int y = 0; y < surface->h; ++y)
                for (int x = 0; x < surface->w; ++x)
                    if (px[y * surface->pitch + x * 4 + 3] != 0) {
                        x0 = std::min(x0, x);
                        x1 = std::max(x1, x);
                        y0 = std::min(y0, y);
                        y1 = std::max(y1, y);
                    }
            if (x1 >= x0) {
                const int w = x1 - x0 + 1, h = y1 - y0 + 1;
                int page = 0, ax = 0, ay = 0;
                if (Pack(w, h, page, ax, ay)) {
                    std::vector<uint8_t> bitmap(size_t(w) * size_t(h));
                    for (int y = 0; y < h; ++y)
                        for (int x = 0; x < w; ++x)
                            bitmap[size_t(y) * size_t(w) + size_t(x)] =
                                px[(y0 + y) * surface->pitch + (x0 + x) * 4 + 3];
                    m_pages[size_t(page)]->Update(ax, ay, w, h, bitmap.data());
                    const float s = 1.0f / float(PAGE_SIZE);
                    glyph.page = page;
                    glyph.uv = {float(ax) * s, float(ay) * s, float(ax + w) * s, float(ay + h) * s};
                    glyph.size = {w, h};
                    // The rendered surface starts at the pen, or left of it for glyphs that overhang.
                    glyph.offset = {std::min(0, minx) + x0, y0};
                }
            }
            SDL_UnlockSurface(surface);
            SDL_FreeSurface(surface);
        }
    }
    return &m_glyphs.emplace(key, glyph).first->second;
}

#endif

} // namespace engine
