// The committed models, textures and icons are exactly what tools/gen_art makes, and what it
// makes loads the way the renderer needs it: models right side out in our axes (the renderer
// culls back faces), standing where their templates expect them, with their vertex colours.
#include "engine/render/Mesh.h"
#include "engine/render/MeshData.h"
#include "engine/render/Texture.h"

#include "support/ErrorText.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

const fs::path kResources = fs::path(GAME_SOURCE_DIR) / "content/Resources";

TEST(GeneratedArt, CommittedFilesMatchTheGenerator) {
    const fs::path out = fs::temp_directory_path() /
                         ("nightchase_gen_art_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::remove_all(out);
    const std::string command = "python3 '" + (fs::path(GAME_SOURCE_DIR) / "tools/gen_art/gen_art.py").string() +
                                "' --out '" + out.string() + "' > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    int compared = 0;
    for (const auto& entry : fs::recursive_directory_iterator(out)) {
        if (!entry.is_regular_file()) continue;
        const fs::path committed = kResources / fs::relative(entry.path(), out);
        ASSERT_TRUE(fs::exists(committed)) << committed << " is generated but not committed";
        EXPECT_EQ(ReadAll(entry.path()), ReadAll(committed)) << committed << " differs from its generator";
        ++compared;
    }
    EXPECT_GT(compared, 0);
    fs::remove_all(out);
}

struct ModelCase {
    const char* name;
    float minHeight, maxHeight; // top of the model above its origin
    bool feetAtOrigin;          // stands on its object's position
};

class GeneratedModels : public ::testing::TestWithParam<ModelCase> {};

TEST_P(GeneratedModels, LoadRightSideOutWhereTheTemplatesPutThem) {
    const ModelCase& c = GetParam();
    const auto partsRead = engine::Mesh::LoadGltf((kResources / "Models" / (std::string(c.name) + ".glb")).string());
    ASSERT_TRUE(partsRead.Ok()) << test::ErrorText(partsRead);
    const auto& parts = *partsRead;
    ASSERT_EQ(parts.size(), 1u); // one primitive: every instance batches into one draw
    const engine::MeshData& mesh = parts[0]->Data();
    EXPECT_GE(mesh.boundsMax.y, c.minHeight);
    EXPECT_LE(mesh.boundsMax.y, c.maxHeight);
    if (c.feetAtOrigin) {
        EXPECT_NEAR(mesh.boundsMin.y, 0.0f, 0.02f);
    }
    int agreeing = 0, faces = 0;
    for (size_t i = 0; i < mesh.indices.size(); i += 3) {
        const auto& a = mesh.vertices[mesh.indices[i]];
        const auto& b = mesh.vertices[mesh.indices[i + 1]];
        const auto& d = mesh.vertices[mesh.indices[i + 2]];
        const glm::vec3 face = glm::cross(b.position - a.position, d.position - a.position);
        if (glm::length(face) < 1e-8f) continue;
        ++faces;
        agreeing += glm::dot(face, a.normal) > 0.0f;
        EXPECT_GT(a.color.a, 0.99f);
    }
    EXPECT_EQ(agreeing, faces) << "triangles whose winding disagrees with their normal";
}

INSTANTIATE_TEST_SUITE_P(Models, GeneratedModels,
                         ::testing::Values(ModelCase{"Chaser", 1.8f, 2.0f, true}, // skinned: see SkinnedModelTests
                                           ModelCase{"LateChaser", 2.05f, 2.4f, true},
                                           ModelCase{"TeamMember", 1.5f, 1.7f, true},
                                           ModelCase{"Crate", 0.5f, 0.56f, false}, ModelCase{"Tree", 3.5f, 4.5f, true},
                                           // the totem's parts live in the unit box of its scaled template
                                           ModelCase{"TotemBody", 0.49f, 0.51f, false},
                                           ModelCase{"TotemRunes", 0.3f, 0.5f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GeneratedArt, ChaserFacesForwardWithItsHeadAndEyesInFront) {
    // Objects face +Z: a chaser's eyes must be on its +Z side, or it runs backwards.
    const auto eyesRead = engine::Mesh::LoadGltf((kResources / "Models/ChaserEyes.glb").string());
    ASSERT_TRUE(eyesRead.Ok()) << test::ErrorText(eyesRead);
    const auto& eyes = *eyesRead;
    ASSERT_EQ(eyes.size(), 1u);
    EXPECT_GT(eyes[0]->Data().boundsMin.z, 0.5f);
    // two eyes, one each side of the middle
    EXPECT_LT(eyes[0]->Data().boundsMin.x, -0.05f);
    EXPECT_GT(eyes[0]->Data().boundsMax.x, 0.05f);
}

TEST(GeneratedArt, TexturesTileAndIconsAreWhiteShapesOnTransparency) {
    for (const char* name : {"Ground", "Stone", "Wood", "Bark"}) {
        auto loaded = engine::Texture::LoadFile((kResources / "Textures" / (std::string(name) + ".png")).string());
        ASSERT_TRUE(loaded.Ok()) << loaded.Error();
        auto texture = *loaded;
        const int w = texture->Width(), h = texture->Height();
        ASSERT_EQ(w & (w - 1), 0) << name << ": a power of two, for mipmaps on every GLES 3 device";
        // Tiling: the step from the last column (row) back to the first is no bigger than the
        // biggest step between neighbours inside (give or take a tenth), so no seam shows where
        // copies meet.
        const auto& p = texture->Pixels();
        auto step = [&](int a, int b, bool columns) {
            double sum = 0;
            for (int k = 0; k < (columns ? h : w); ++k) {
                const size_t i = columns ? size_t(k * w + a) : size_t(a * w + k);
                const size_t j = columns ? size_t(k * w + b) : size_t(b * w + k);
                for (int c = 0; c < 3; ++c) sum += std::abs(int(p[i * 4 + size_t(c)]) - int(p[j * 4 + size_t(c)]));
            }
            return sum / (columns ? h : w);
        };
        for (bool columns : {true, false}) {
            const int n = columns ? w : h;
            double inside = 0;
            for (int k = 0; k + 1 < n; ++k) inside = std::max(inside, step(k, k + 1, columns));
            EXPECT_LE(step(n - 1, 0, columns), inside * 1.1 + 2.0) << name << (columns ? " columns" : " rows");
        }
    }
    for (const char* name : {"Jump", "Interact", "Scream", "Pause", "Coin", "Stamina", "Diamond"}) {
        auto loaded = engine::Texture::LoadFile((kResources / "UI/Icons" / (std::string(name) + ".png")).string());
        ASSERT_TRUE(loaded.Ok()) << loaded.Error();
        auto icon = *loaded;
        int opaque = 0, clear = 0;
        const auto& p = icon->Pixels();
        for (size_t i = 0; i < p.size(); i += 4) {
            EXPECT_EQ(p[i], 255);
            opaque += p[i + 3] == 255;
            clear += p[i + 3] == 0;
        }
        EXPECT_GT(opaque, int(p.size() / 4 / 20)) << name << " shows a shape";
        EXPECT_GT(clear, int(p.size() / 4 / 3)) << name << " leaves room around it";
    }
}

} // namespace
