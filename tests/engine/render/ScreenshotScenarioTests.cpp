// The committed screenshot scenario through the game binary, headless (frames are drawn on a
// hidden window: Xvfb when there is a display, SDL's offscreen driver when not), in both
// orientations. Checks sizes and a few regions, not whole images.
#include "engine/render/Texture.h"

#include "support/GameRun.h"

#include <gtest/gtest.h>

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

// Share of pixels in a region (fractions of the screen, y from the top) whose r + g + b
// exceeds `threshold` (text, buttons, lit surfaces against the night).
float Lit(const engine::Texture& shot, float x0, float y0, float x1, float y1, int threshold = 300) {
    int lit = 0, all = 0;
    for (int y = int(y0 * float(shot.Height())); y < int(y1 * float(shot.Height())); ++y)
        for (int x = int(x0 * float(shot.Width())); x < int(x1 * float(shot.Width())); ++x) {
            const uint8_t* p = &shot.Pixels()[(size_t(y) * size_t(shot.Width()) + size_t(x)) * 4];
            lit += p[0] + p[1] + p[2] > threshold;
            ++all;
        }
    return all ? float(lit) / float(all) : 0.0f;
}

// Mean brightness (0-255) of a region given as in Lit.
float Mean(const engine::Texture& shot, float x0, float y0, float x1, float y1) {
    double sum = 0.0;
    int all = 0;
    for (int y = int(y0 * float(shot.Height())); y < int(y1 * float(shot.Height())); ++y)
        for (int x = int(x0 * float(shot.Width())); x < int(x1 * float(shot.Width())); ++x) {
            const uint8_t* p = &shot.Pixels()[(size_t(y) * size_t(shot.Width()) + size_t(x)) * 4];
            sum += (p[0] + p[1] + p[2]) / 3.0;
            ++all;
        }
    return all ? float(sum / all) : 0.0f;
}

TEST_P(ScreenshotScenario, MenuLoadingAndLevelShotsAreWrittenAtTheScreenSize) {
    const Orientation& o = GetParam();
    const std::filesystem::path dir = test::FreshRunDir(std::string("shots-") + o.name);
    const test::GameRun run = test::RunScript(dir.string(), "screenshots", o.flags);
    const std::string& output = run.output;
    ASSERT_EQ(run.exitCode, 0) << output;

    for (const char* name : {"menu", "loading", "level1"}) {
        auto loaded = engine::Texture::LoadFile((dir / "shots" / (std::string(name) + ".png")).string());
        ASSERT_TRUE(loaded.Ok()) << loaded.Error() << "\n" << output;
        auto shot = *loaded;
        EXPECT_EQ(shot->Width(), o.width) << name;
        EXPECT_EQ(shot->Height(), o.height) << name;
        // Chinese labels show in the middle band of every screen.
        const float middle = Lit(*shot, 0.0f, 0.2f, 1.0f, 0.8f);
        EXPECT_GT(middle, 0.002f) << name << ": readable text in the middle";
        EXPECT_LT(middle, 0.9f) << name;
        if (std::string(name) != "level1") continue;
        // In play: the crosshair on the screen's centre, the control buttons at the bottom
        // right, the totem progress at the top, and a lit ground under a dark, fogged sky.
        EXPECT_GT(Lit(*shot, 0.497f, 0.495f, 0.503f, 0.505f, 600), 0.0f) << "crosshair";
        EXPECT_GT(Lit(*shot, 0.6f, 0.55f, 1.0f, 1.0f, 180), 0.08f) << "control buttons";
        EXPECT_GT(Lit(*shot, 0.4f, 0.0f, 0.6f, 0.08f), 0.01f) << "totem progress label";
        EXPECT_GT(Mean(*shot, 0.0f, 0.75f, 0.4f, 1.0f), Mean(*shot, 0.0f, 0.0f, 0.3f, 0.15f) + 8.0f)
            << "lit ground, night sky";
    }
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Orientations, ScreenshotScenario,
                         ::testing::Values(Orientation{"landscape", "", 1280, 720},
                                           Orientation{"portrait", "--set window.portrait=true", 720, 1280}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
