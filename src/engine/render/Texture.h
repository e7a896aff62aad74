#pragma once
// An image: pixels on the CPU (so headless runs can hold sprites, and a lost GL context can be
// refilled) and, once drawn, a GL texture made from them. RGBA8, or one coverage byte per pixel
// that samples as white with that alpha (glyph pages: a quarter of the memory on both sides).
// Main thread only.
#include "engine/core/Result.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class TextureFormat {
    Rgba8,  // 4 bytes a pixel
    Alpha8, // 1 byte a pixel: coverage; sampled as (1, 1, 1, coverage)
};

class Texture {
public:
    // Decodes a PNG/JPEG/TGA file; an error when it is missing or unreadable.
    // Its pixels leave the CPU once uploaded; a new GL context reads the file again (an Update
    // reads it back first and keeps the changed pixels from then on).
    // A file larger than "render.maxTextureSize" (default 4096) on either side is scaled down to
    // it, keeping its shape, with a log line; one of more than 6144 x 6144 pixels is refused
    // (decoding it whole would cost the memory of the rest of the game).
    static Result<std::shared_ptr<Texture>> LoadFile(const std::string& path);
    // Decodes an image file's bytes, scaled down as LoadFile does to maxSide; an error when they
    // are not an image it reads. name is for messages.
    static Result<std::shared_ptr<Texture>> FromEncoded(const uint8_t* bytes, size_t size, const std::string& name,
                                                        int maxSide);
    // The setting "render.maxTextureSize": the longest side a texture keeps.
    static int MaxSize();
    static constexpr int kDefaultMaxSize = 4096;
    // Wraps `rgba` (width * height * 4 bytes, first row at the top).
    static std::shared_ptr<Texture> FromPixels(int width, int height, std::vector<uint8_t> rgba);
    // Wraps `coverage` (width * height bytes, first row at the top) as an Alpha8 texture.
    static std::shared_ptr<Texture> FromCoverage(int width, int height, std::vector<uint8_t> coverage);
    // A 1 x 1 opaque white texture (plain-colour images and meshes).
    static const std::shared_ptr<Texture>& White();

    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    TextureFormat Format() const { return m_format; }
    // Bytes of one pixel in Pixels(): 4 for Rgba8, 1 for Alpha8.
    int PixelBytes() const { return m_format == TextureFormat::Alpha8 ? 1 : 4; }
    // The pixels on the CPU; empty for a file's texture once it is uploaded (see LoadFile).
    const std::vector<uint8_t>& Pixels() const { return m_pixels; }
    // Replaces a region of the pixels (x, y from the top left) with `pixels` in this texture's
    // format (PixelBytes() each, rows packed); the GL copy follows on next use.
    void Update(int x, int y, int width, int height, const uint8_t* pixels);
    // Bilinear filtering (true, default) or nearest.
    void SetFiltering(bool linear) {
        m_linear = linear;
        m_dirty = true;
    }
    // A surface texture (ground, stone, wood): repeats across the surface and is drawn with
    // mipmaps, so it does not shimmer in the distance. UI images stay clamped, without.
    void SetSurface(bool surface) {
        m_surface = surface;
        m_dirty = true;
    }
    bool Surface() const { return m_surface; }

    // The GL texture, made or refreshed now; needs a current GL context.
    unsigned GLHandle();

private:
    Texture() = default;
    void EnsurePixels(); // reads the file again if its pixels were dropped
    std::string m_file;  // the file a LoadFile texture came from (empty: the pixels stay)
    int m_width = 0;
    int m_height = 0;
    std::vector<uint8_t> m_pixels;
    TextureFormat m_format = TextureFormat::Rgba8;
    unsigned m_handle = 0;
    uint64_t m_context = 0; // GL context generation of m_handle
    bool m_dirty = true;
    bool m_linear = true;
    bool m_surface = false;
    int m_dirtyTop = 0;
    int m_dirtyBottom = 0;
};

} // namespace engine
