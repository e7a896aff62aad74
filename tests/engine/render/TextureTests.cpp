// Image files as textures: the longest side a texture keeps is a setting, a larger file is
// scaled down (keeping its shape, each pixel the mean of those it covers) and says so, and a
// file too large to decode is refused by its header before it is decoded.
#include "engine/core/Config.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// A w x h image, its left half black and its right half white, opaque.
std::vector<uint8_t> Halves(int w, int h) {
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4, 255);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w / 2; ++x) std::memset(&rgba[(size_t(y) * size_t(w) + size_t(x)) * 4], 0, 3);
    return rgba;
}

} // namespace

TEST(TextureTest, AnImageLargerThanTheLimitIsScaledDownWithALogLine) {
    const std::string dir = test::TempDir("texture");
    engine::LogCapture log;
    engine::Config::Set("render.maxTextureSize", "100");
    struct Case {
        int w, h;   // of the file
        int sw, sh; // of the texture
    } cases[] = {
        {400, 40, 100, 10}, // wide: the long side to the limit, the shape kept
        {40, 400, 10, 100}, // tall
        {100, 100, 100, 100}, // at the limit: as it is
        {64, 8, 64, 8},
    };
    for (const Case& c : cases) {
        const std::string file = dir + "/img" + std::to_string(c.w) + "x" + std::to_string(c.h) + ".png";
        const std::vector<uint8_t> rgba = Halves(c.w, c.h);
        ASSERT_TRUE(stbi_write_png(file.c_str(), c.w, c.h, 4, rgba.data(), c.w * 4));
        log.Clear();
        auto loaded = engine::Texture::LoadFile(file);
        ASSERT_TRUE(loaded.Ok()) << loaded.Error();
        auto t = *loaded;
        EXPECT_EQ(t->Width(), c.sw) << file;
        EXPECT_EQ(t->Height(), c.sh) << file;
        ASSERT_EQ(t->Pixels().size(), size_t(c.sw) * size_t(c.sh) * 4);
        const bool scaled = c.sw != c.w;
        EXPECT_EQ(log.Count("larger than render.maxTextureSize 100: scaled down to " + std::to_string(c.sw) + " x " +
                            std::to_string(c.sh)),
                  scaled ? 1 : 0)
            << file;
        // The halves stay black and white, left and right.
        EXPECT_EQ(t->Pixels()[0], 0) << file;
        EXPECT_EQ(t->Pixels()[(size_t(c.sw) - 1) * 4], 255) << file;
        EXPECT_EQ(t->Pixels()[3], 255) << file;
    }
    engine::Config::Clear();
}

TEST(TextureTest, AnImageTooLargeToDecodeIsRefusedByItsHeader) {
    const std::string dir = test::TempDir("texture-huge");
    // A real 1 x 1 PNG whose header then claims 12000 x 12000 pixels (the decoder would need
    // gigabytes for it); the header's checksum is made right, so only the size refuses it.
    const std::vector<uint8_t> one = {255, 255, 255, 255};
    ASSERT_TRUE(stbi_write_png((dir + "/one.png").c_str(), 1, 1, 4, one.data(), 4));
    std::ifstream in(dir + "/one.png", std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 33u);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
    };
    put32(16, 12000);
    put32(20, 12000);
    uint32_t crc = 0xFFFFFFFFu; // of "IHDR" and its 13 bytes
    for (size_t i = 12; i < 29; ++i) {
        crc ^= bytes[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    put32(29, ~crc);
    std::ofstream(dir + "/huge.png", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                             std::streamsize(bytes.size()));
    auto huge = engine::Texture::LoadFile(dir + "/huge.png");
    ASSERT_TRUE(huge.HasError());
    EXPECT_NE(huge.Error().find("image of 12000 x 12000 pixels, more than the 37748736 a texture may have"),
              std::string::npos)
        << huge.Error();
    auto folder = engine::Texture::LoadFile(dir);
    ASSERT_TRUE(folder.HasError()) << "a folder";
    EXPECT_NE(folder.Error().find("not a regular file"), std::string::npos) << folder.Error();
}
