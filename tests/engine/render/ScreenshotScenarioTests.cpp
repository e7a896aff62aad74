// The committed screenshot scenario through the game binary, headless (frames are drawn on a
// hidden window: Xvfb when there is a display, SDL's offscreen driver when not), in both
// orientations. Checks sizes and a few regions, not whole images.
#include "engine/render/Texture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Orientation {
    const char* name;
    const char* flags;
    int width, height;
};

class ScreenshotScenario : public ::testing::TestWithParam<Orientation> {};

// Share of pixels in a region brighter than the night background (text, lit surfaces).
float Lit(const engine::Texture& shot, int x0, int y0, int x1, int y1)
{
    int lit = 0, all = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t* p = &shot.Pixels()[(size_t(y) * size_t(shot.Width()) + size_t(x)) * 4];
            lit += p[0] + p[1] + p[2] > 3 * 100;
            ++all;
        }
    return all ? float(lit) / float(all) : 0.0f;
}

TEST_P(ScreenshotScenario, MenuLoadingAndLevelShotsAreWrittenAtTheScreenSize)
{
    const Orientation& o = GetParam();
    const auto dir = std::filesystem::temp_directory_path() / ("nightchase-shots-" + std::string(o.name) + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string cmd = "cd '" + dir.string() + "' && '" GAME_BINARY "' --headless --content '" GAME_SOURCE_DIR
                            "/content' --data-dir data " + o.flags + " --script '" GAME_SOURCE_DIR
                            "/tests/scenarios/screenshots.jsonl' 2>&1";
    std::string output;
    std::array<char, 4096> buf{};
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    while (size_t n = fread(buf.data(), 1, buf.size(), p))
        output.append(buf.data(), n);
    const int status = pclose(p);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;

    for (const char* name : {"menu", "loading", "level1"}) {
        std::string error;
        auto shot = engine::Texture::LoadFile((dir / "shots" / (std::string(name) + ".png")).string(), &error);
        ASSERT_TRUE(shot) << error << "\n" << output;
        EXPECT_EQ(shot->Width(), o.width) << name;
        EXPECT_EQ(shot->Height(), o.height) << name;
        // Chinese labels show in the middle band of every screen; the corners stay dark night.
        const float middle = Lit(*shot, 0, o.height / 5, o.width, o.height * 4 / 5);
        EXPECT_GT(middle, 0.002f) << name << ": readable text in the middle";
        EXPECT_LT(middle, 0.9f) << name;
    }
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Orientations, ScreenshotScenario,
                         ::testing::Values(Orientation{"landscape", "", 1280, 720},
                                           Orientation{"portrait", "--set window.portrait=true", 720, 1280}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
