#include "engine/render/Texture.h"

#include "engine/core/Config.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/render/detail/GL.h"

#include <stb_image.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

// Settings read here.
ENGINE_CONFIG_INT("render.maxTextureSize", 16, 16384);

namespace engine {

namespace {
// Biggest image file read (a texture's file is compressed: far below this).
constexpr std::size_t kMaxImageFileBytes = 64u << 20;
// Biggest image decoded: the decoder holds it whole, and twice over while it converts, so an
// image this large (a 6144 x 6144 one) costs some 300 MB for a moment; a larger one is refused.
constexpr uint64_t kMaxDecodedPixels = uint64_t(6144) * 6144;

// Box filter: each pixel of the smaller image is the mean of the pixels it covers.
std::vector<uint8_t> ScaleDown(const uint8_t* src, int w, int h, int dw, int dh) {
    std::vector<uint8_t> out(size_t(dw) * size_t(dh) * 4);
    for (int y = 0; y < dh; ++y) {
        const int y0 = int(int64_t(y) * h / dh), y1 = std::max(y0 + 1, int(int64_t(y + 1) * h / dh));
        for (int x = 0; x < dw; ++x) {
            const int x0 = int(int64_t(x) * w / dw), x1 = std::max(x0 + 1, int(int64_t(x + 1) * w / dw));
            uint64_t sum[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy) {
                const uint8_t* row = src + (size_t(sy) * size_t(w) + size_t(x0)) * 4;
                for (int sx = x0; sx < x1; ++sx, row += 4)
                    for (int c = 0; c < 4; ++c) sum[c] += row[c];
            }
            const uint64_t n = uint64_t(y1 - y0) * uint64_t(x1 - x0);
            uint8_t* d = &out[(size_t(y) * size_t(dw) + size_t(x)) * 4];
            for (int c = 0; c < 4; ++c) d[c] = uint8_t((sum[c] + n / 2) / n);
        }
    }
    return out;
}

// Pixels decoded from an image file, RGBA8.
struct Decoded {
    int w = 0, h = 0;
    std::vector<uint8_t> pixels;
};

Result<Decoded> DecodeBytes(const uint8_t* bytes, size_t size, const std::string& name, int maxSide, bool say) {
    auto fail = [&](const std::string& why) { return Failure(why + ": " + name); };
    Decoded out;
    int& w = out.w;
    int& h = out.h;
    std::vector<uint8_t>& pixels = out.pixels;
    if (size == 0 || size > size_t(INT32_MAX)) return fail(size == 0 ? "empty image file" : "image file too large");
    int n = 0;
    if (!stbi_info_from_memory(bytes, int(size), &w, &h, &n))
        return fail(stbi_failure_reason() ? stbi_failure_reason() : "unreadable");
    if (w <= 0 || h <= 0) return fail("image without pixels");
    if (uint64_t(w) * uint64_t(h) > kMaxDecodedPixels)
        return fail("image of " + std::to_string(w) + " x " + std::to_string(h) + " pixels, more than the " +
                    std::to_string(kMaxDecodedPixels) + " a texture may have before it is scaled down");
    int dw = 0, dh = 0;
    stbi_uc* data = stbi_load_from_memory(bytes, int(size), &dw, &dh, &n, 4);
    if (!data) return fail(stbi_failure_reason() ? stbi_failure_reason() : "unreadable");
    w = dw;
    h = dh;
    maxSide = std::max(1, maxSide);
    if (w > maxSide || h > maxSide) {
        const double scale = double(maxSide) / double(std::max(w, h));
        const int sw = std::clamp(int(std::lround(w * scale)), 1, maxSide);
        const int sh = std::clamp(int(std::lround(h * scale)), 1, maxSide);
        if (say)
            Log::Warning("texture " + name + " is " + std::to_string(w) + " x " + std::to_string(h) +
                         ", larger than render.maxTextureSize " + std::to_string(maxSide) + ": scaled down to " +
                         std::to_string(sw) + " x " + std::to_string(sh));
        pixels = ScaleDown(data, w, h, sw, sh);
        w = sw;
        h = sh;
    } else {
        pixels.assign(data, data + size_t(w) * size_t(h) * 4);
    }
    stbi_image_free(data);
    return out;
}

Result<Decoded> Decode(const std::string& path, bool say) {
    auto bytes = ReadFileText(path, kMaxImageFileBytes);
    if (bytes.HasError()) return Failure(bytes.Error());
    return DecodeBytes(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size(), path, Texture::MaxSize(), say);
}
} // namespace

int Texture::MaxSize() { return Config::GetInt("render.maxTextureSize", kDefaultMaxSize); }

Result<std::shared_ptr<Texture>> Texture::LoadFile(const std::string& path) {
    auto decoded = Decode(path, true);
    if (decoded.HasError()) return Failure(decoded.Error());
    std::shared_ptr<Texture> self = FromPixels(decoded->w, decoded->h, std::move(decoded->pixels));
    self->m_file = path;
    return self;
}

Result<std::shared_ptr<Texture>> Texture::FromEncoded(const uint8_t* bytes, size_t size, const std::string& name,
                                                      int maxSide) {
    auto decoded = DecodeBytes(bytes, size, name, maxSide, true);
    if (decoded.HasError()) return Failure(decoded.Error());
    return FromPixels(decoded->w, decoded->h, std::move(decoded->pixels));
}

void Texture::EnsurePixels() {
    if (!m_pixels.empty()) return;
    auto decoded = Decode(m_file, false);
    if (decoded.HasError() || decoded->w != m_width || decoded->h != m_height) {
        Log::Warning("texture " + m_file + " cannot be made again (" +
                     (decoded.HasError() ? decoded.Error() : "its size changed") + "): it stays transparent");
        m_pixels.assign(size_t(m_width) * size_t(m_height) * size_t(PixelBytes()), 0);
        return;
    }
    m_pixels = std::move(decoded->pixels);
}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, std::vector<uint8_t> rgba) {
    std::shared_ptr<Texture> self(new Texture());
    self->m_width = std::max(1, width);
    self->m_height = std::max(1, height);
    // Makes the buffer match the size exactly: missing bytes become transparent black and extra
    // ones are cut. A 0 x 0 request with no data ends as one transparent pixel.
    rgba.resize(size_t(self->m_width) * size_t(self->m_height) * 4, 0);
    self->m_pixels = std::move(rgba);
    self->m_dirtyBottom = self->m_height;
    return self;
}

std::shared_ptr<Texture> Texture::FromCoverage(int width, int height, std::vector<uint8_t> coverage) {
    std::shared_ptr<Texture> self(new Texture());
    self->m_format = TextureFormat::Alpha8;
    self->m_width = std::max(1, width);
    self->m_height = std::max(1, height);
    coverage.resize(size_t(self->m_width) * size_t(self->m_height), 0);
    self->m_pixels = std::move(coverage);
    self->m_dirtyBottom = self->m_height;
    return self;
}

const std::shared_ptr<Texture>& Texture::White() {
    static const std::shared_ptr<Texture> white = FromPixels(1, 1, {255, 255, 255, 255});
    return white;
}

// Handle numbers can repeat between contexts, so deleting one from an older context could remove
// an unrelated texture.
Texture::~Texture() {
    // The GL context may already be gone at process exit; GL ignores deletes without one.
    if (m_handle && m_context == detail::GLContextGeneration()) glDeleteTextures(1, &m_handle);
}

void Texture::Update(int x, int y, int width, int height, const uint8_t* pixels) {
    const size_t bytes = size_t(PixelBytes());
    const int rowBytes = width * PixelBytes(); // of the source, before clipping
    x = std::clamp(x, 0, m_width);
    y = std::clamp(y, 0, m_height);
    width = std::min(width, m_width - x);
    height = std::min(height, m_height - y);
    if (width <= 0 || height <= 0) return;
    EnsurePixels();
    m_file.clear(); // the pixels are no longer the file's: they stay
    for (int row = 0; row < height; ++row)
        std::memcpy(&m_pixels[(size_t(y + row) * size_t(m_width) + size_t(x)) * bytes],
                    pixels + size_t(row) * size_t(rowBytes), size_t(width) * bytes);
    if (!m_dirty) {
        m_dirtyTop = y;
        m_dirtyBottom = y + height;
    } else {
        m_dirtyTop = std::min(m_dirtyTop, y);
        m_dirtyBottom = std::max(m_dirtyBottom, y + height);
    }
    m_dirty = true;
}

unsigned Texture::GLHandle() {
    if (m_handle && m_context != detail::GLContextGeneration()) {
        // Made in a context that is gone: make it again, whole.
        m_handle = 0;
        m_dirty = true;
        m_dirtyTop = 0;
        m_dirtyBottom = m_height;
    }
    if (m_handle && !m_dirty) return m_handle;
    if (!m_handle || m_dirtyBottom > m_dirtyTop) EnsurePixels();
    const bool alpha = m_format == TextureFormat::Alpha8;
#ifdef __EMSCRIPTEN__
    // WebGL 2 has no swizzles: coverage goes up as luminance 255 with that alpha, which
    // samples as the same white with coverage.
    const GLenum format = alpha ? GL_LUMINANCE_ALPHA : GL_RGBA;
    const GLint internal = alpha ? GL_LUMINANCE_ALPHA : GL_RGBA8;
    std::vector<uint8_t> wide;
    auto rows = [&](int top, int bottom) -> const void* {
        if (!alpha) return &m_pixels[size_t(top) * size_t(m_width) * 4];
        wide.assign(size_t(bottom - top) * size_t(m_width) * 2, 255);
        const uint8_t* from = &m_pixels[size_t(top) * size_t(m_width)];
        for (size_t i = 0; i < size_t(bottom - top) * size_t(m_width); ++i) wide[i * 2 + 1] = from[i];
        return wide.data();
    };
    glPixelStorei(GL_UNPACK_ALIGNMENT, alpha ? 2 : 4);
#else
    const GLenum format = alpha ? GL_RED : GL_RGBA;
    const GLint internal = alpha ? GL_R8 : GL_RGBA8;
    auto rows = [&](int top, int) -> const void* {
        return &m_pixels[size_t(top) * size_t(m_width) * size_t(PixelBytes())];
    };
    glPixelStorei(GL_UNPACK_ALIGNMENT, alpha ? 1 : 4);
#endif
    if (!m_handle) {
        glGenTextures(1, &m_handle);
        m_context = detail::GLContextGeneration();
        glBindTexture(GL_TEXTURE_2D, m_handle);
        glTexImage2D(GL_TEXTURE_2D, 0, internal, m_width, m_height, 0, format, GL_UNSIGNED_BYTE,
                     m_pixels.empty() ? nullptr : rows(0, m_height));
#ifndef __EMSCRIPTEN__
        if (alpha) {
            // One channel in memory, white with that coverage to the shaders (GLES 3 has the
            // per-channel swizzles, not the four-at-once one).
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
        }
#endif
    } else {
        // Only the rows that changed (the glyph atlas grows a few glyphs at a time); none when
        // only the sampling changed.
        glBindTexture(GL_TEXTURE_2D, m_handle);
        if (m_dirtyBottom > m_dirtyTop)
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, m_dirtyTop, m_width, m_dirtyBottom - m_dirtyTop, format,
                            GL_UNSIGNED_BYTE, rows(m_dirtyTop, m_dirtyBottom));
    }
    const GLint filter = m_linear ? GL_LINEAR : GL_NEAREST;
    const GLint wrap = m_surface ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    if (m_surface) {
        glGenerateMipmap(GL_TEXTURE_2D);
        // bilinear in the nearest level: trilinear costs twice the lookups for little on a phone
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    } else {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    m_dirty = false;
    m_dirtyTop = m_dirtyBottom = 0;
    // A file's pixels can be read again, so only the GL copy (GPU memory on a phone) keeps them.
    if (!m_file.empty()) std::vector<uint8_t>().swap(m_pixels);
    return m_handle;
}

} // namespace engine
