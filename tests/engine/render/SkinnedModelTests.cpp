// Skinned models: a skin and its clips read through the checked glTF reader (a file whose skin
// or clips do not add up is refused whole, never read past its bytes), clips sampled and
// blended into poses, and the generated chasers' clips bending their knees.
#include "engine/anim/Skin.h"
#include "engine/render/GltfRead.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshData.h"

#include "support/ErrorText.h"
#include "support/GltfText.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

namespace {

template <class T, size_t N>
void Put(std::string& bytes, size_t at, const T (&values)[N]) {
    std::memcpy(bytes.data() + at, values, sizeof(values));
}

// A leg of one triangle in glTF's axes: the hip joint at (0, 1, 0), the knee joint half a unit
// below it; vertex 0 at the hip (hip joint), 1 at the knee and 2 below it (knee joint). Its
// clip "Bend" turns the knee 90 degrees about X over one second (LINEAR) and moves the hips
// up by 1 at its last key (STEP). `fault` may change the bytes before they are encoded.
std::string LegGltf(const std::function<void(std::string&)>& fault = {}) {
    std::string bytes(288, '\0');
    const float positions[9] = {0, 1, 0, 0, 0.5f, 0, 0.1f, 0, 0};
    const uint8_t joints[12] = {0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    const float weights[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    const float ibm[32] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1,
                           1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -0.5f, 0, 1};
    const float times[2] = {0, 1};
    const float s = std::sqrt(0.5f);
    const float rotations[8] = {0, 0, 0, 1, s, 0, 0, s};
    const float translations[6] = {0, 1, 0, 0, 2, 0};
    Put(bytes, 0, positions);
    Put(bytes, 36, joints);
    Put(bytes, 48, weights);
    Put(bytes, 96, ibm);
    Put(bytes, 224, times);
    Put(bytes, 232, rotations);
    Put(bytes, 264, translations);
    if (fault) fault(bytes);
    return R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0,1]}],
      "nodes":[{"mesh":0,"skin":0},{"name":"Hip","translation":[0,1,0],"children":[2]},{"name":"Knee","translation":[0,-0.5,0]}],
      "meshes":[{"name":"leg","primitives":[{"attributes":{"POSITION":0,"JOINTS_0":1,"WEIGHTS_0":2}}]}],
      "skins":[{"joints":[1,2],"inverseBindMatrices":3}],
      "animations":[{"name":"Bend","channels":[{"sampler":0,"target":{"node":2,"path":"rotation"}},{"sampler":1,"target":{"node":1,"path":"translation"}}],
        "samplers":[{"input":4,"output":5,"interpolation":"LINEAR"},{"input":4,"output":6,"interpolation":"STEP"}]}],
      "buffers":[{"byteLength":288,"uri":"data:application/octet-stream;base64,)" +
           test::Base64(bytes) + R"("}],
      "bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":12},
        {"buffer":0,"byteOffset":48,"byteLength":48},{"buffer":0,"byteOffset":96,"byteLength":128},
        {"buffer":0,"byteOffset":224,"byteLength":8},{"buffer":0,"byteOffset":232,"byteLength":32},
        {"buffer":0,"byteOffset":264,"byteLength":24}],
      "accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","min":[0,0,0],"max":[0.1,1,0]},
        {"bufferView":1,"componentType":5121,"count":3,"type":"VEC4"},
        {"bufferView":2,"componentType":5126,"count":3,"type":"VEC4"},
        {"bufferView":3,"componentType":5126,"count":2,"type":"MAT4"},
        {"bufferView":4,"componentType":5126,"count":2,"type":"SCALAR","min":[0],"max":[1]},
        {"bufferView":5,"componentType":5126,"count":2,"type":"VEC4"},
        {"bufferView":6,"componentType":5126,"count":2,"type":"VEC3"}]})";
}

engine::Result<std::vector<engine::MeshData>> Read(const std::string& gltf) {
    return engine::ReadGltfBytes(gltf, false, "leg.gltf", "");
}

// Where a vertex lands in a pose: its joints' matrices weighted, as the scene shader does.
glm::vec3 Posed(const engine::MeshData& mesh, const std::vector<glm::mat4>& matrices, size_t v) {
    glm::mat4 m(0.0f);
    for (int k = 0; k < 4; ++k) m += matrices[mesh.joints[v][k]] * mesh.weights[v][k];
    return glm::vec3(m * glm::vec4(mesh.vertices[v].position, 1.0f));
}

void ExpectNear(glm::vec3 a, glm::vec3 b, const char* what) {
    EXPECT_LT(glm::distance(a, b), 1e-4f) << what << ": (" << a.x << ", " << a.y << ", " << a.z << ") instead of ("
                                          << b.x << ", " << b.y << ", " << b.z << ")";
}

TEST(SkinnedModels, ASkinAndItsClipReadIntoOurAxes) {
    const auto partsRead = Read(LegGltf());
    ASSERT_TRUE(partsRead.Ok()) << test::ErrorText(partsRead);
    const auto& parts = *partsRead;
    ASSERT_EQ(parts.size(), 1u);
    const engine::MeshData& leg = parts[0];
    ASSERT_TRUE(leg.Skinned());
    ASSERT_EQ(leg.joints.size(), 3u);
    const engine::Skeleton& sk = leg.skin->skeleton;
    ASSERT_EQ(sk.joints.size(), 2u);
    EXPECT_EQ(sk.joints[1].name, "Knee");
    EXPECT_EQ(sk.joints[1].parent, 0);
    const engine::AnimationClip* bend = leg.skin->FindClip("Bend");
    ASSERT_NE(bend, nullptr);
    EXPECT_FLOAT_EQ(bend->duration, 1.0f);

    // the bind pose leaves every vertex where the file put it (X mirrored into our axes)
    std::vector<glm::mat4> matrices;
    engine::JointMatrices(sk, sk.RestPose(), matrices);
    for (size_t v = 0; v < 3; ++v) ExpectNear(Posed(leg, matrices, v), leg.vertices[v].position, "bind pose");
    ExpectNear(leg.vertices[2].position, {-0.1f, 0.0f, 0.0f}, "X is mirrored");
}

TEST(SkinnedModels, ClipsSampleBetweenKeysAndBlendHalfway) {
    const auto partsRead = Read(LegGltf());
    ASSERT_TRUE(partsRead.Ok()) << test::ErrorText(partsRead);
    const auto& parts = *partsRead;
    ASSERT_EQ(parts.size(), 1u);
    const engine::MeshData& leg = parts[0];
    const engine::Skeleton& sk = leg.skin->skeleton;
    const engine::AnimationClip& bend = *leg.skin->FindClip("Bend");
    const float c45 = std::sqrt(0.5f) * 0.5f; // half a unit turned 45 degrees, on each axis
    engine::Pose pose;
    std::vector<glm::mat4> m;

    // half a second in: the knee has turned 45 degrees about X (the foot swings back, to -Z),
    // the hips have not stepped yet; the hip's vertex does not move
    engine::SampleClip(sk, bend, 0.5f, pose);
    engine::JointMatrices(sk, pose, m);
    ExpectNear(Posed(leg, m, 2), {-0.1f, 0.5f - c45, -c45}, "knee at 45 degrees");
    ExpectNear(Posed(leg, m, 0), {0.0f, 1.0f, 0.0f}, "the hip stays");

    // at the end: 90 degrees, and the STEP key has lifted the hips by a whole unit
    engine::SampleClip(sk, bend, 1.0f, pose);
    engine::JointMatrices(sk, pose, m);
    ExpectNear(Posed(leg, m, 2), {-0.1f, 1.5f, -0.5f}, "knee at 90 degrees, hips stepped up");
    engine::SampleClip(sk, bend, 7.0f, pose); // past the last key: the last key holds
    engine::JointMatrices(sk, pose, m);
    ExpectNear(Posed(leg, m, 2), {-0.1f, 1.5f, -0.5f}, "after the clip");

    // halfway between the rest pose and the clip's end: 45 degrees, hips half a unit up
    engine::Pose blended;
    engine::BlendPoses(sk.RestPose(), pose, 0.5f, blended);
    engine::JointMatrices(sk, blended, m);
    ExpectNear(Posed(leg, m, 2), {-0.1f, 1.0f - c45, -c45}, "blended halfway");
    ExpectNear(Posed(leg, m, 0), {0.0f, 1.5f, 0.0f}, "hips blended halfway");
}

struct BadSkin {
    const char* what;
    const char* from;
    const char* to;
    std::function<void(std::string&)> fault;
};

class BadSkins : public ::testing::TestWithParam<BadSkin> {};

TEST_P(BadSkins, AreRefusedWhole) {
    const BadSkin& c = GetParam();
    std::string gltf = LegGltf(c.fault);
    if (c.from[0]) gltf = test::Replaced(gltf, c.from, c.to);
    std::string error = test::ErrorText(Read(gltf));
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_NE(error.find("leg.gltf"), std::string::npos) << c.what << ": " << error;
}

const auto kNoFault = std::function<void(std::string&)>();

INSTANTIATE_TEST_SUITE_P(
    Cases, BadSkins,
    ::testing::Values(
        BadSkin{"skin out of range", R"("mesh":0,"skin":0)", R"("mesh":0,"skin":4)", kNoFault},
        BadSkin{"joint node out of range", R"("joints":[1,2])", R"("joints":[1,9])", kNoFault},
        BadSkin{"joint listed twice", R"("joints":[1,2])", R"("joints":[1,1])", kNoFault},
        BadSkin{"no joints", R"("joints":[1,2])", R"("joints":[])", kNoFault},
        BadSkin{"vertex names a joint the skin lacks", R"("joints":[1,2])", R"("joints":[1])", kNoFault},
        BadSkin{"fewer inverse binds than joints", R"("count":2,"type":"MAT4")", R"("count":1,"type":"MAT4")", kNoFault},
        BadSkin{"inverse binds past their bytes", R"("count":2,"type":"MAT4")", R"("count":90,"type":"MAT4")", kNoFault},
        BadSkin{"inverse binds not matrices", R"("count":2,"type":"MAT4")", R"("count":2,"type":"VEC4")", kNoFault},
        BadSkin{"joints fewer than positions", R"({"bufferView":1,"componentType":5121,"count":3)",
                R"({"bufferView":1,"componentType":5121,"count":2)", kNoFault},
        BadSkin{"joints as floats", R"({"bufferView":1,"componentType":5121)", R"({"bufferView":1,"componentType":5126)",
                kNoFault},
        BadSkin{"joints without weights", R"(,"WEIGHTS_0":2)", "", kNoFault},
        BadSkin{"joints on a mesh without a skin", R"("mesh":0,"skin":0)", R"("mesh":0)", kNoFault},
        BadSkin{"joints form a cycle", R"("translation":[0,-0.5,0]})", R"("translation":[0,-0.5,0],"children":[1]})",
                kNoFault},
        BadSkin{"sampler out of range", R"({"sampler":1,)", R"({"sampler":5,)", kNoFault},
        BadSkin{"target node out of range", R"("target":{"node":2,)", R"("target":{"node":-3,)", kNoFault},
        BadSkin{"fewer key values than times", R"({"bufferView":5,"componentType":5126,"count":2)",
                R"({"bufferView":5,"componentType":5126,"count":1)", kNoFault},
        BadSkin{"rotations of three floats", R"({"bufferView":5,"componentType":5126,"count":2,"type":"VEC4")",
                R"({"bufferView":5,"componentType":5126,"count":2,"type":"VEC3")", kNoFault},
        BadSkin{"key times not floats", R"({"bufferView":4,"componentType":5126)", R"({"bufferView":4,"componentType":5123)",
                kNoFault},
        BadSkin{"unknown interpolation", R"("interpolation":"LINEAR")", R"("interpolation":"SMOOTH")", kNoFault},
        BadSkin{"cubic keys without their tangents", R"("interpolation":"LINEAR")", R"("interpolation":"CUBICSPLINE")",
                kNoFault},
        BadSkin{"key times out of order", "", "", [](std::string& b) { const float t[2] = {1, 0}; Put(b, 224, t); }},
        BadSkin{"a vertex without weight", "", "", [](std::string& b) { const float w[4] = {0, 0, 0, 0}; Put(b, 48, w); }},
        BadSkin{"a negative weight", "", "", [](std::string& b) { const float w[4] = {1, -2, 0, 0}; Put(b, 64, w); }},
        BadSkin{"an inverse bind not finite", "", "",
                [](std::string& b) { const float n[1] = {NAN}; Put(b, 100, n); }},
        BadSkin{"a rotation key of length zero", "", "",
                [](std::string& b) { const float q[4] = {0, 0, 0, 0}; Put(b, 232, q); }}),
    [](const ::testing::TestParamInfo<BadSkin>& info) {
        std::string name = info.param.what;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST(SkinnedModels, CubicKeysAreReadThroughTheirValues) {
    // Three values a key (in-tangent, value, out-tangent): the middle one is the key, and the
    // clip plays it as a linear one. The tangents here are wild, so reading them would show.
    std::string gltf = test::Replaced(LegGltf([](std::string& b) {
                                    b.resize(288 + 96, '\0');
                                    const float s = std::sqrt(0.5f);
                                    const float keys[24] = {9, 9, 9, 9, 0, 0, 0, 1, 9, 9, 9, 9,
                                                            9, 9, 9, 9, s, 0, 0, s, 9, 9, 9, 9};
                                    Put(b, 288, keys);
                                }),
                                R"("interpolation":"LINEAR")", R"("interpolation":"CUBICSPLINE")");
    gltf = test::Replaced(gltf, R"("byteLength":288,)", R"("byteLength":384,)");
    gltf = test::Replaced(gltf, R"({"buffer":0,"byteOffset":264,"byteLength":24}])",
                    R"({"buffer":0,"byteOffset":264,"byteLength":24},{"buffer":0,"byteOffset":288,"byteLength":96}])");
    gltf = test::Replaced(gltf, R"({"bufferView":5,"componentType":5126,"count":2,"type":"VEC4"})",
                    R"({"bufferView":7,"componentType":5126,"count":6,"type":"VEC4"})");
    const auto partsRead = Read(gltf);
    ASSERT_TRUE(partsRead.Ok()) << test::ErrorText(partsRead);
    const auto& parts = *partsRead;
    ASSERT_EQ(parts.size(), 1u);
    engine::Pose pose;
    std::vector<glm::mat4> m;
    engine::SampleClip(parts[0].skin->skeleton, *parts[0].skin->FindClip("Bend"), 1.0f, pose);
    engine::JointMatrices(parts[0].skin->skeleton, pose, m);
    ExpectNear(Posed(parts[0], m, 2), {-0.1f, 1.5f, -0.5f}, "the key's value, not its tangents");
}

// The generated chasers: both kinds carry the five clips; they stand on the ground, and
// running bends the knees (the angle between thigh and shin) far more than standing does.
TEST(SkinnedModels, GeneratedChasersBendTheirKneesWhenTheyRun) {
    const std::filesystem::path models = std::filesystem::path(GAME_SOURCE_DIR) / "content/Resources/Models";
    for (const char* name : {"Chaser", "LateChaser"}) {
        const auto partsRead = engine::Mesh::LoadGltf((models / (std::string(name) + ".glb")).string());
        ASSERT_TRUE(partsRead.Ok()) << name << ": " << test::ErrorText(partsRead);
        const auto& parts = *partsRead;
        ASSERT_EQ(parts.size(), 1u);
        const engine::MeshData& mesh = parts[0]->Data();
        ASSERT_TRUE(mesh.Skinned()) << name;
        const engine::SkinData& skin = *mesh.skin;
        for (const char* clip : {"Idle", "Walk", "Run", "Stunned", "Struck"})
            EXPECT_NE(skin.FindClip(clip), nullptr) << name << " has no clip " << clip;
        auto joint = [&](const char* j) {
            for (size_t i = 0; i < skin.skeleton.joints.size(); ++i)
                if (skin.skeleton.joints[i].name == j) return int(i);
            ADD_FAILURE() << name << " has no joint " << j;
            return 0;
        };
        const int hip = joint("UpperLegL"), knee = joint("LowerLegL"), ankle = joint("FootL");
        auto kneeAngle = [&](const engine::Pose& pose) {
            const glm::vec3 h(engine::JointModelTransform(skin.skeleton, pose, hip)[3]);
            const glm::vec3 k(engine::JointModelTransform(skin.skeleton, pose, knee)[3]);
            const glm::vec3 a(engine::JointModelTransform(skin.skeleton, pose, ankle)[3]);
            return glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(k - h), glm::normalize(a - k)), -1.f, 1.f)));
        };
        engine::Pose pose;
        float idleMost = 0.0f, runMost = 0.0f, lowest = 1e9f;
        for (int step = 0; step < 24; ++step) {
            engine::SampleClip(skin.skeleton, *skin.FindClip("Idle"), step * 0.1f, pose);
            idleMost = std::max(idleMost, kneeAngle(pose));
            if (step == 0) {
                std::vector<glm::mat4> m;
                engine::JointMatrices(skin.skeleton, pose, m);
                for (size_t v = 0; v < mesh.vertices.size(); ++v) lowest = std::min(lowest, Posed(mesh, m, v).y);
            }
            engine::SampleClip(skin.skeleton, *skin.FindClip("Run"), step * 0.66f / 24, pose);
            runMost = std::max(runMost, kneeAngle(pose));
        }
        EXPECT_LT(idleMost, 45.0f) << name << ": it stands crouched";
        EXPECT_GT(runMost, idleMost + 45.0f) << name << ": the knee hardly bends when it runs";
        EXPECT_NEAR(lowest, 0.0f, 0.06f) << name << " floats or sinks while it stands";
    }
}

} // namespace
