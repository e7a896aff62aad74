// Built-in shapes and glTF models: sizes as documented, outward normals, front faces that
// agree with them (the renderer culls back faces), and glTF's axes turned into ours.
#include "engine/render/BoltMesh.h"
#include "engine/render/GltfRead.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshData.h"

#include "support/ErrorText.h"
#include "support/GltfText.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The expected bounding box of one built-in shape. The test compares both corners axis by axis, so
// a shape that is off-centre or has its axes swapped fails as surely as one of the wrong size.
struct ShapeCase {
    engine::PrimitiveShape shape;
    glm::vec3 min, max;
};

class PrimitiveShapes : public ::testing::TestWithParam<ShapeCase> {};

// Winding is read from the cross product of two edges, which points to the side a triangle is seen
// from when its corners run counter-clockwise. That direction is checked against the stored
// normals, and the normals against the shape's centre, so flipping both together is caught too.
TEST_P(PrimitiveShapes, HaveDocumentedBoundsAndOutwardFacingTriangles) {
    const ShapeCase& c = GetParam();
    const engine::MeshData mesh = engine::MeshData::Primitive(c.shape);
    ASSERT_FALSE(mesh.indices.empty());
    // This must stop the test on failure: the loop below reads indices three at a time and would
    // run past the end on a partial triangle.
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(mesh.boundsMin[k], c.min[k], 1e-4f) << mesh.name << " axis " << k;
        EXPECT_NEAR(mesh.boundsMax[k], c.max[k], 1e-4f) << mesh.name << " axis " << k;
    }
    // The middle of the bounds serves as a point inside the shape. Measuring outwards from it
    // works because the closed shapes here are convex; a hollow or bent shape would need another
    // test.
    const glm::vec3 centre = (mesh.boundsMin + mesh.boundsMax) * 0.5f;
    int checked = 0;
    for (size_t i = 0; i < mesh.indices.size(); i += 3) {
        const auto& a = mesh.vertices[mesh.indices[i]];
        const auto& b = mesh.vertices[mesh.indices[i + 1]];
        const auto& d = mesh.vertices[mesh.indices[i + 2]];
        const glm::vec3 face = glm::cross(b.position - a.position, d.position - a.position);
        // The cross product's length is twice the triangle's area. Near zero its direction is
        // rounding noise, so comparing it with a normal would mean nothing.
        if (glm::length(face) < 1e-7f) continue; // the poles of round shapes have degenerate slivers
        // The sum is left unnormalised because just the sign of the dot products below matters.
        const glm::vec3 n = a.normal + b.normal + d.normal;
        EXPECT_GT(glm::dot(face, n), 0.0f) << mesh.name << " triangle " << i / 3 << " winds against its normals";
        // A plane and a quad have no inside: their centre lies in the surface itself, so the dot
        // product would be about zero whichever way they faced.
        if (c.shape != engine::PrimitiveShape::Plane && c.shape != engine::PrimitiveShape::Quad) {
            EXPECT_GT(glm::dot(n, (a.position + b.position + d.position) / 3.0f - centre), -1e-5f)
                << mesh.name << " triangle " << i / 3 << " faces inwards";
        }
        ++checked;
    }
    // Without this, a mesh made entirely of slivers would skip each triangle and pass.
    EXPECT_GT(checked, 0);
}

// The last argument names each test after the mesh the shape produces, so mesh names have to be
// unique and hold nothing but letters, digits and underscores, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(
    Shapes, PrimitiveShapes,
    ::testing::Values(ShapeCase{engine::PrimitiveShape::Box, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
                      ShapeCase{engine::PrimitiveShape::Plane, {-5, 0, -5}, {5, 0, 5}},
                      ShapeCase{engine::PrimitiveShape::Sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
                      ShapeCase{engine::PrimitiveShape::Capsule, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
                      ShapeCase{engine::PrimitiveShape::Cylinder, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
                      ShapeCase{engine::PrimitiveShape::Quad, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}}),
    [](const auto& info) { return engine::MeshData::Primitive(info.param.shape).name; });

// One triangle in the glTF XY plane, facing glTF's +Z, on a node moved by (1, 2, 3), red; its
// buffer inline unless `bufferUri` names one.
std::string TriangleBytes() {
    const float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const float normals[9] = {0, 0, 1, 0, 0, 1, 0, 0, 1};
    const uint16_t indices[3] = {0, 1, 2};
    // 36 bytes of positions, 36 of normals and 8 for the indices make 80, the byteLength given in
    // the JSON. The three 16-bit indices fill 6 of the last 8, and the other two stay zero as
    // padding.
    std::string bytes(sizeof(positions) + sizeof(normals) + 8, '\0');
    // The offsets 0, 36 and 72 are repeated in the bufferViews of TriangleGltf, so a change to
    // this layout has to be made there as well.
    std::memcpy(bytes.data(), positions, sizeof(positions));
    std::memcpy(bytes.data() + 36, normals, sizeof(normals));
    std::memcpy(bytes.data() + 72, indices, sizeof(indices));
    return bytes;
}

// The BrokenGltf cases find their place by exact pieces of this text, so even a change of spacing
// or key order here must be carried over to them. The uri is pasted in as it stands, so a caller
// has to escape it for JSON.
std::string TriangleGltf(const std::string& bufferUri = "") {
    const std::string bytes = TriangleBytes();
    const std::string uri =
        bufferUri.empty() ? "data:application/octet-stream;base64," + test::Base64(bytes.data(), bytes.size()) : bufferUri;
    return R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],
      "nodes":[{"mesh":0,"translation":[1,2,3]}],
      "meshes":[{"name":"tri","primitives":[{"attributes":{"POSITION":0,"NORMAL":1},"indices":2,"material":0}]}],
      "materials":[{"pbrMetallicRoughness":{"baseColorFactor":[1,0,0,1]}}],
      "buffers":[{"byteLength":80,"uri":")" +
           uri + R"("}],
      "bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":36},{"buffer":0,"byteOffset":72,"byteLength":6}],
      "accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","min":[0,0,0],"max":[1,1,0]},
                   {"bufferView":1,"componentType":5126,"count":3,"type":"VEC3"},
                   {"bufferView":2,"componentType":5123,"count":3,"type":"SCALAR"}]})";
}

TEST(GltfModels, LoadWithNodeTransformColourAndOurHandedness) {
    const std::string gltf = TriangleGltf();
    const auto path = std::filesystem::temp_directory_path() / "nightchase_triangle.gltf";
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before the loader opens it.
    std::ofstream(path) << gltf;

    const auto partsRead = engine::Mesh::LoadGltf(path.string());
    ASSERT_TRUE(partsRead.Ok()) << test::ErrorText(partsRead);
    const auto& parts = *partsRead;
    ASSERT_EQ(parts.size(), 1u);
    const engine::MeshData& mesh = parts[0]->Data();
    EXPECT_EQ(mesh.name, "tri");
    EXPECT_EQ(mesh.baseColor, glm::vec4(1, 0, 0, 1));
    // X flips: glTF's (1, 0, 0) moved by (1, 2, 3) lands at our (-2, 2, 3).
    EXPECT_EQ(mesh.vertices[1].position, glm::vec3(-2, 2, 3));
    EXPECT_EQ(mesh.vertices[0].normal, glm::vec3(0, 0, 1));
    const auto& v = mesh.vertices;
    // Mirroring one axis reverses winding. In the file's order 0, 1, 2 the flipped corners
    // (-1,2,3), (-2,2,3), (-1,3,3) give a face direction of (0,0,-1), against the normal (0,0,1),
    // so the loader has to reverse the index order as well as negate X.
    const glm::vec3 face = glm::cross(v[mesh.indices[1]].position - v[mesh.indices[0]].position,
                                      v[mesh.indices[2]].position - v[mesh.indices[0]].position);
    EXPECT_GT(glm::dot(face, v[0].normal), 0.0f) << "the flip must keep front faces agreeing with normals";
    std::filesystem::remove(path);

    const std::string error = test::ErrorText(engine::Mesh::LoadGltf("/nonexistent/model.gltf"));
    EXPECT_FALSE(error.empty());
    EXPECT_NE(error.find("/nonexistent/model.gltf"), std::string::npos);
}

// Broken models are refused whole, with the file's name, and never read past their bytes.
struct BrokenCase {
    // Describes the damage and, with its other characters turned into underscores, also names the
    // test, so no two cases may share it.
    const char* what;
    // A piece of TriangleGltf's text, and below it what takes its place; the rest of the model
    // stays valid, so the refusal comes from this one change.
    const char* from;
    const char* to;
};

class BrokenGltf : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenGltf, IsRefusedWithItsName) {
    const BrokenCase& c = GetParam();
    const auto path = std::filesystem::temp_directory_path() / "nightchase_broken.gltf";
    std::ofstream(path) << test::Replaced(TriangleGltf(), c.from, c.to);
    std::string error = test::ErrorText(engine::Mesh::LoadGltf(path.string()));
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_NE(error.find(path.string()), std::string::npos) << c.what << ": " << error;
    std::filesystem::remove(path);
}

// The huge offset is 2^64 - 16: adding the length 36 in 64 bits wraps round to 20, which looks
// well inside the 80-byte buffer, so a plain offset-plus-length check would let it through. Others
// are simply too big: 72 + 600 is past 80, and a stride of 4 cannot hold a 12-byte VEC3.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenGltf,
    ::testing::Values(
        BrokenCase{"accessor out of range", R"("POSITION":0)", R"("POSITION":999)"},
        BrokenCase{"normal accessor out of range", R"("NORMAL":1)", R"("NORMAL":-7)"},
        BrokenCase{"index accessor out of range", R"("indices":2)", R"("indices":3)"},
        BrokenCase{"buffer out of range", R"({"buffer":0,"byteOffset":0,"byteLength":36})",
                   R"({"buffer":4,"byteOffset":0,"byteLength":36})"},
        BrokenCase{"buffer view out of range", R"({"bufferView":0,)", R"({"bufferView":9,)"},
        BrokenCase{"count past the bytes", R"("count":3,"type":"VEC3","min")", R"("count":100000000,"type":"VEC3","min")"},
        BrokenCase{"normals fewer than positions", R"({"bufferView":1,"componentType":5126,"count":3)",
                   R"({"bufferView":1,"componentType":5126,"count":2)"},
        BrokenCase{"view past its buffer", R"("byteOffset":72,"byteLength":6)", R"("byteOffset":72,"byteLength":600)"},
        BrokenCase{"huge view offset", R"("byteOffset":36,"byteLength":36)",
                   R"("byteOffset":18446744073709551600,"byteLength":36)"},
        BrokenCase{"stride shorter than an element", R"("byteOffset":0,"byteLength":36})",
                   R"("byteOffset":0,"byteLength":36,"byteStride":4})"},
        BrokenCase{"node its own child", R"({"mesh":0,"translation":[1,2,3]})",
                   R"({"mesh":0,"translation":[1,2,3],"children":[0,0]})"},
        BrokenCase{"node shared by two parents", R"("scenes":[{"nodes":[0]}])", R"("scenes":[{"nodes":[0,0]}])"},
        BrokenCase{"mesh out of range", R"({"mesh":0,)", R"({"mesh":5,)"}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) {
        // GoogleTest accepts letters, digits and underscores in a test name, so "view past its
        // buffer" becomes "view_past_its_buffer". The cast is needed because isalnum is undefined
        // for negative char values.
        std::string name = info.param.what;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

// Type 5125 is a 32-bit unsigned integer, so the first normal (0, 0, 1) is read as the indices 0,
// 0 and 1065353216, the bits of 1.0f. The 12 bytes fit in their view, so range checks on views and
// accessors pass and the index values themselves have to be checked.
TEST(GltfModels, IndexNamingAMissingVertexIsRefused) {
    // Index 70 in a 3-vertex mesh: the index buffer view now reads the normals' floats.
    std::string gltf = test::Replaced(TriangleGltf(), R"({"bufferView":2,"componentType":5123,"count":3)",
                                R"({"bufferView":1,"componentType":5125,"count":3)");
    const auto path = std::filesystem::temp_directory_path() / "nightchase_badindex.gltf";
    std::ofstream(path) << gltf;
    std::string error = test::ErrorText(engine::Mesh::LoadGltf(path.string()));
    EXPECT_FALSE(error.empty());
    EXPECT_NE(error.find("index"), std::string::npos) << error;
    std::filesystem::remove(path);
}

TEST(GltfModels, ExternalBuffersAreReadOnlyFromTheModelsFolder) {
    const auto root = std::filesystem::temp_directory_path() / "nightchase_gltf_folder";
    // Clears what an interrupted earlier run may have left behind.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "Models" / "Parts");
    const std::string bytes = TriangleBytes();
    // The same good bytes lie outside the model's folder as inside it, so a refused path is
    // refused for where it points and not for a missing or damaged buffer.
    std::ofstream(root / "outside.bin", std::ios::binary) << bytes;
    std::ofstream(root / "Models" / "Parts" / "tri.bin", std::ios::binary) << bytes;

    struct Case {
        const char* uri;
        bool loads;
    };
    // Paths are judged by where they end up: one that uses ".." but stays within Models loads,
    // while "Parts/../../outside.bin" climbs out and is refused, as is ".." written as %2E%2E. The
    // four backslashes become two in the JSON and one once that is parsed.
    for (const Case& c : {Case{"Parts/tri.bin", true}, Case{"./Parts/../Parts/tri.bin", true},
                          Case{"../outside.bin", false}, Case{"%2E%2E/outside.bin", false},
                          Case{"Parts/../../outside.bin", false}, Case{"/etc/passwd", false},
                          Case{"file:///etc/passwd", false}, Case{"..\\\\outside.bin", false},
                          Case{"~/outside.bin", false}}) {
        const auto path = root / "Models" / "model.gltf";
        std::ofstream(path) << TriangleGltf(c.uri);
        const auto model = engine::Mesh::LoadGltf(path.string());
        const std::string error = test::ErrorText(model);
        // A refused model counts as zero parts, so one comparison covers both outcomes, and the
        // size is not read from a failed result.
        EXPECT_EQ(model.Ok() ? model->size() : 0u, c.loads ? 1u : 0u) << c.uri << ": " << error;
        if (!c.loads) {
            EXPECT_NE(error.find(path.string()), std::string::npos) << c.uri;
        }
    }
    std::filesystem::remove_all(root);
}

TEST(GltfModels, NonRegularAndOversizedFilesAreRefused) {
    // This device never ends, so a loader that read until end of file would hang here instead of
    // failing.
    std::string error = test::ErrorText(engine::Mesh::LoadGltf("/dev/zero"));
    EXPECT_FALSE(error.empty());
    EXPECT_NE(error.find("/dev/zero"), std::string::npos);
    error = test::ErrorText(engine::Mesh::LoadGltf(std::filesystem::temp_directory_path().string()));
    EXPECT_FALSE(error.empty());
    const auto path = std::filesystem::temp_directory_path() / "nightchase_huge.glb";
    { std::ofstream create(path); }
    // The block above closes the empty file first; resizing then extends it with zeros to one byte
    // over the limit, the smallest size that must be refused.
    std::filesystem::resize_file(path, engine::kMaxGltfFileBytes + 1);
    error = test::ErrorText(engine::Mesh::LoadGltf(path.string()));
    EXPECT_FALSE(error.empty());
    // A file of zeros is no valid model anyway, so the wording is checked to show that the size
    // was the reason.
    EXPECT_NE(error.find("larger"), std::string::npos) << error;
    std::filesystem::remove(path);
}

} // namespace

namespace {

// Two bolts from seed 7 must match vertex for vertex, and seed 8 must give another. Exact
// comparison is meant: a seed has to reproduce its bolt, not merely come close.
TEST(BoltMeshes, EachSeedGivesItsOwnBranchingBoltFromTheGroundToTheSky) {
    const engine::BoltShape shape; // 20 long, 4 forks
    const engine::MeshData a = engine::MakeBoltMesh(shape, 7);
    const engine::MeshData again = engine::MakeBoltMesh(shape, 7);
    const engine::MeshData b = engine::MakeBoltMesh(shape, 8);
    ASSERT_FALSE(a.indices.empty());
    ASSERT_EQ(a.indices.size() % 3, 0u);
    for (uint32_t i : a.indices) ASSERT_LT(i, a.vertices.size());
    // Equal sizes are asserted first because the loops below index both meshes with one counter.
    ASSERT_EQ(a.vertices.size(), again.vertices.size());
    for (size_t i = 0; i < a.vertices.size(); ++i) ASSERT_EQ(a.vertices[i].position, again.vertices[i].position);
    ASSERT_EQ(a.vertices.size(), b.vertices.size()) << "the same shape settings give as many segments";
    size_t differ = 0;
    // Each comparison adds 0 or 1. More than half the vertices must move, so bolts that differ
    // merely in a fork or two would not be enough.
    for (size_t i = 0; i < a.vertices.size(); ++i) differ += a.vertices[i].position != b.vertices[i].position;
    EXPECT_GT(differ, a.vertices.size() / 2) << "another strike, another bolt";

    // From the ground point up to the sky, wandering sideways but not far.
    EXPECT_NEAR(a.boundsMin.z, 0.0f, 0.5f);
    // The bolt runs along z, from about 0 to its length. The larger of -min.x and max.x is its
    // furthest reach to either side, which for a length of 20 must stay under 8.
    EXPECT_NEAR(a.boundsMax.z, shape.length, 0.2f);
    EXPECT_LT(std::max(-a.boundsMin.x, a.boundsMax.x), shape.length * 0.4f);

    // Forks: without them there are far fewer triangles, and none leave the main channel's line.
    engine::BoltShape plain = shape;
    // Seed and other settings stay the same, so the drop in triangles comes from the forks alone.
    plain.branches = 0;
    const engine::MeshData trunk = engine::MakeBoltMesh(plain, 7);
    EXPECT_LT(trunk.indices.size(), a.indices.size());
    // With no forks, the sideways reach is limited to the jitter of the channel plus its width, a
    // much tighter bound than the share of the length allowed above.
    EXPECT_LT(std::max(-trunk.boundsMin.x, trunk.boundsMax.x), shape.jitter + shape.width);
}

} // namespace
