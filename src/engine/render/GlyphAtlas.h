#pragma once
// Glyphs of one TrueType/OpenType font (a CJK one, for the game's Chinese), rasterised by
// SDL2_ttf on first use per pixel size and kept in one-channel atlas pages (coverage; they
// sample as white with that alpha) so text batches with images. The font file is opened once
// for every size. Main thread only.
#include "engine/core/Result.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// The web build's C library defines PAGE_SIZE as a macro in <limits.h>.
#ifdef PAGE_SIZE
#undef PAGE_SIZE
#endif

namespace engine {

class Texture;

// Where the default font lives (Debian's fonts-wqy-microhei); the setting "render.font" overrides it.
inline constexpr const char* DEFAULT_FONT_PATH = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
// The game's own font under the content folder (the characters it shows, cut from the one
// above by tools/gen_font); used when the setting render.font is empty, the default.
inline constexpr const char* GAME_FONT_RESOURCE = "Fonts/GameFont.ttf";

struct Glyph {
    int page = 0;         // atlas page holding the bitmap
    glm::vec4 uv{0.0f};   // u0, v0 (top-left), u1, v1 (bottom-right) on that page
    glm::ivec2 size{0};   // bitmap size in pixels (0 for blanks such as spaces)
    glm::ivec2 offset{0}; // bitmap top-left relative to the pen, y down from the line's top (ascent)
    int advance = 0;      // pen movement in pixels
};

struct FontMetrics {
    int ascent = 0;   // pixels above the baseline
    int descent = 0;  // pixels below the baseline (positive)
    int lineSkip = 0; // recommended distance between baselines
};

class GlyphAtlas {
public:
    // Opens face `faceIndex` of the font file (a regular file of at most kMaxFontBytes, held in
    // memory); an error when it cannot be read, its table directory shows it truncated or
    // damaged (a table past the end, a checksum that does not match), or it draws none of a few
    // common characters.
    static Result<std::unique_ptr<GlyphAtlas>> Open(const std::string& path, int faceIndex);
    // The same for a font file's bytes (fuzzing, fonts not on disk); name is for messages.
    static Result<std::unique_ptr<GlyphAtlas>> OpenMemory(std::vector<uint8_t> bytes, int faceIndex,
                                                          const std::string& name = "(font in memory)");
    static constexpr size_t kMaxFontBytes = 64u << 20;
    // The font of every text: the setting "render.font" when set, else the content's
    // GAME_FONT_RESOURCE, else the system font ("render.systemFont", default DEFAULT_FONT_PATH;
    // empty where the platform has none). A font that fails is named in the log and the next
    // one is tried; when none opens, one line goes to standard error and the run ends with exit
    // code 2 (nullptr then). Main thread.
    static std::unique_ptr<GlyphAtlas> OpenGameFont();
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    const std::string& Path() const { return m_path; }

    // The glyph of `codepoint` at `pixelSize` (clamped to 4..256), rasterised now if new;
    // nullptr when the font has no such glyph (the caller skips it: no box is drawn).
    const Glyph* GetGlyph(char32_t codepoint, int pixelSize);
    // Whether the font has a glyph for `codepoint`.
    bool HasGlyph(char32_t codepoint);
    FontMetrics Metrics(int pixelSize);

    // Atlas pages in use (1024 x 1024 coverage bytes each, TextureFormat::Alpha8).
    int PageCount() const { return int(m_pages.size()); }
    const std::shared_ptr<Texture>& Page(int index) const { return m_pages[size_t(index)]; }
    // Packs a small white image with coverage in alpha (a built-in sprite) into the pages under
    // `key`, once, so images drawn with it batch with text; nullptr when it does not fit a page
    // or has colour (the pages hold coverage only: draw such an image with its own texture).
    const Glyph* PackImage(const std::string& key, const Texture& image);

    // Page 0, made now if needed; it holds a white block for plain-colour quads (see WhiteUV).
    const std::shared_ptr<Texture>& FirstPage();
    // Texture coords (u0, v0, u1, v1) of pure white on FirstPage().
    glm::vec4 WhiteUV() const;
    // Glyphs rasterised so far (all sizes).
    size_t CachedGlyphs() const { return m_glyphs.size(); }
    // Forgets every rasterised glyph and drops the pages (glyphs already handed out turn stale).
    void Clear();

    static constexpr int PAGE_SIZE = 1024;

private:
    GlyphAtlas() = default;
    void* FontAt(int pixelSize); // TTF_Font* set to that size
    void AddPage();
    bool Pack(int w, int h, int& page, int& x, int& y);

    Result<void> Usable(); // draws at least one of a few common characters

    std::string m_path;
    std::vector<uint8_t> m_bytes; // the font file (the font engine reads it from here)
    int m_face = 0;
    void* m_font = nullptr; // TTF_Font*, one face for every size
    int m_fontSize = 0;     // the size m_font is set to
    std::unordered_map<uint64_t, Glyph> m_glyphs;
    std::unordered_map<uint64_t, bool> m_missing;
    std::unordered_map<std::string, Glyph> m_images;
    std::vector<std::shared_ptr<Texture>> m_pages;
    // Shelf packer state of the last page.
    int m_shelfX = 0;
    int m_shelfY = 0;
    int m_shelfHeight = 0;
};

} // namespace engine
