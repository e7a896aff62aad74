#pragma once
// An RGBA8 image: pixels on the CPU (so headless runs can hold sprites) and, once drawn,
// a GL texture made from them. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Texture {
public:
    // Decodes a PNG/JPEG/TGA file; nullptr with *error set when it is missing or unreadable.
    static std::shared_ptr<Texture> LoadFile(const std::string& path, std::string* error);
    // Wraps `rgba` (width * height * 4 bytes, first row at the top).
    static std::shared_ptr<Texture> FromPixels(int width, int height, std::vector<uint8_t> rgba);
    // A 1 x 1 opaque white texture (plain-colour images and meshes).
    static const std::shared_ptr<Texture>& White();

    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    const std::vector<uint8_t>& Pixels() const { return m_pixels; }
    // Replaces a region of the pixels (x, y from the top left); the GL copy follows on next use.
    void Update(int x, int y, int width, int height, const uint8_t* rgba);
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
    int m_width = 0;
    int m_height = 0;
    std::vector<uint8_t> m_pixels;
    unsigned m_handle = 0;
    uint64_t m_context = 0; // GL context generation of m_handle
    bool m_dirty = true;
    bool m_linear = true;
    bool m_surface = false;
    int m_dirtyTop = 0;
    int m_dirtyBottom = 0;
};

} // namespace engine
