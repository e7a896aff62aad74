// Mesh::LoadGltf: glTF 2.0 files through tinygltf (Debian's shared build holds the implementation).
#include "engine/render/Mesh.h"

#include "engine/core/Log.h"

#include <tiny_gltf.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>

#include <cstring>

namespace engine {

namespace {

// Reads accessor element `i` as up to 4 floats (normalised integers are scaled to 0..1).
bool ReadFloats(const tinygltf::Model& model, const tinygltf::Accessor& accessor, size_t i, float* out, int count) {
    if (accessor.bufferView < 0 || size_t(accessor.bufferView) >= model.bufferViews.size()) return false;
    const tinygltf::BufferView& view = model.bufferViews[size_t(accessor.bufferView)];
    const tinygltf::Buffer& buffer = model.buffers[size_t(view.buffer)];
    const int components = tinygltf::GetNumComponentsInType(uint32_t(accessor.type));
    const int componentSize = tinygltf::GetComponentSizeInBytes(uint32_t(accessor.componentType));
    if (components <= 0 || componentSize <= 0) return false;
    const size_t stride = view.byteStride ? view.byteStride : size_t(components * componentSize);
    const size_t offset = view.byteOffset + accessor.byteOffset + stride * i;
    if (offset + size_t(components * componentSize) > buffer.data.size()) return false;
    const unsigned char* p = buffer.data.data() + offset;
    for (int c = 0; c < count; ++c) {
        if (c >= components) {
            out[c] = 0.0f;
            continue;
        }
        switch (accessor.componentType) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT:
                std::memcpy(&out[c], p + c * 4, 4);
                break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                out[c] = float(p[c]) / 255.0f;
                break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                uint16_t v;
                std::memcpy(&v, p + c * 2, 2);
                out[c] = float(v) / 65535.0f;
                break;
            }
            default:
                return false;
        }
    }
    return true;
}

bool ReadIndex(const tinygltf::Model& model, const tinygltf::Accessor& accessor, size_t i, uint32_t& out) {
    const tinygltf::BufferView& view = model.bufferViews[size_t(accessor.bufferView)];
    const tinygltf::Buffer& buffer = model.buffers[size_t(view.buffer)];
    const int size = tinygltf::GetComponentSizeInBytes(uint32_t(accessor.componentType));
    const size_t stride = view.byteStride ? view.byteStride : size_t(size);
    const size_t offset = view.byteOffset + accessor.byteOffset + stride * i;
    if (size <= 0 || offset + size_t(size) > buffer.data.size()) return false;
    const unsigned char* p = buffer.data.data() + offset;
    if (size == 1)
        out = p[0];
    else if (size == 2) {
        uint16_t v;
        std::memcpy(&v, p, 2);
        out = v;
    } else {
        std::memcpy(&out, p, 4);
    }
    return true;
}

glm::mat4 NodeMatrix(const tinygltf::Node& node) {
    if (node.matrix.size() == 16) {
        glm::mat4 m;
        for (int k = 0; k < 16; ++k) glm::value_ptr(m)[k] = float(node.matrix[size_t(k)]);
        return m;
    }
    glm::mat4 m(1.0f);
    if (node.translation.size() == 3)
        m = glm::translate(
            m, glm::vec3(float(node.translation[0]), float(node.translation[1]), float(node.translation[2])));
    if (node.rotation.size() == 4)
        m *= glm::mat4_cast(glm::quat(float(node.rotation[3]), float(node.rotation[0]), float(node.rotation[1]),
                                      float(node.rotation[2])));
    if (node.scale.size() == 3)
        m = glm::scale(m, glm::vec3(float(node.scale[0]), float(node.scale[1]), float(node.scale[2])));
    return m;
}

void AddPrimitive(const tinygltf::Model& model, const tinygltf::Mesh& mesh, const tinygltf::Primitive& prim,
                  const glm::mat4& transform, std::vector<MeshData>& out) {
    if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) return;
    auto pos = prim.attributes.find("POSITION");
    if (pos == prim.attributes.end()) return;
    const tinygltf::Accessor& positions = model.accessors[size_t(pos->second)];
    const tinygltf::Accessor* normals = nullptr;
    const tinygltf::Accessor* uvs = nullptr;
    if (auto it = prim.attributes.find("NORMAL"); it != prim.attributes.end())
        normals = &model.accessors[size_t(it->second)];
    if (auto it = prim.attributes.find("TEXCOORD_0"); it != prim.attributes.end())
        uvs = &model.accessors[size_t(it->second)];
    const tinygltf::Accessor* colors = nullptr;
    if (auto it = prim.attributes.find("COLOR_0"); it != prim.attributes.end())
        colors = &model.accessors[size_t(it->second)];

    // glTF faces +Z with +X on its left; our objects face +Z with +X on their right, so X flips
    // (and with it the winding of every triangle).
    const glm::mat4 flip = glm::scale(glm::mat4(1.0f), glm::vec3(-1.0f, 1.0f, 1.0f));
    const glm::mat4 toOurs = flip * transform;
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(toOurs)));

    MeshData data;
    data.name = mesh.name;
    data.vertices.resize(positions.count);
    for (size_t i = 0; i < positions.count; ++i) {
        float p[4] = {0, 0, 0, 0}, n[4] = {0, 1, 0, 0}, t[4] = {0, 0, 0, 0}, c[4] = {1, 1, 1, 1};
        if (!ReadFloats(model, positions, i, p, 3)) return;
        if (normals) ReadFloats(model, *normals, i, n, 3);
        if (uvs) ReadFloats(model, *uvs, i, t, 2);
        if (colors) {
            ReadFloats(model, *colors, i, c, 4);
            if (colors->type == TINYGLTF_TYPE_VEC3) c[3] = 1.0f;
        }
        MeshVertex& v = data.vertices[i];
        v.position = glm::vec3(toOurs * glm::vec4(p[0], p[1], p[2], 1.0f));
        v.normal = glm::normalize(normalMatrix * glm::vec3(n[0], n[1], n[2]));
        v.uv = {t[0], t[1]};
        v.color = {c[0], c[1], c[2], c[3]};
    }
    if (prim.indices >= 0) {
        const tinygltf::Accessor& indices = model.accessors[size_t(prim.indices)];
        data.indices.resize(indices.count);
        for (size_t i = 0; i < indices.count; ++i)
            if (!ReadIndex(model, indices, i, data.indices[i]) || data.indices[i] >= positions.count) return;
    } else {
        data.indices.resize(positions.count);
        for (size_t i = 0; i < positions.count; ++i) data.indices[i] = uint32_t(i);
    }
    data.indices.resize(data.indices.size() / 3 * 3);
    const bool mirrored = glm::determinant(glm::mat3(toOurs)) < 0.0f;
    if (mirrored)
        for (size_t i = 0; i < data.indices.size(); i += 3) std::swap(data.indices[i + 1], data.indices[i + 2]);
    if (prim.material >= 0 && size_t(prim.material) < model.materials.size()) {
        const auto& factor = model.materials[size_t(prim.material)].pbrMetallicRoughness.baseColorFactor;
        if (factor.size() == 4)
            data.baseColor = {float(factor[0]), float(factor[1]), float(factor[2]), float(factor[3])};
    }
    data.ComputeBounds();
    out.push_back(std::move(data));
}

void AddNode(const tinygltf::Model& model, int index, const glm::mat4& parent, std::vector<MeshData>& out, int depth) {
    if (index < 0 || size_t(index) >= model.nodes.size() || depth > 64) return;
    const tinygltf::Node& node = model.nodes[size_t(index)];
    const glm::mat4 transform = parent * NodeMatrix(node);
    if (node.mesh >= 0 && size_t(node.mesh) < model.meshes.size())
        for (const auto& prim : model.meshes[size_t(node.mesh)].primitives)
            AddPrimitive(model, model.meshes[size_t(node.mesh)], prim, transform, out);
    for (int child : node.children) AddNode(model, child, transform, out, depth + 1);
}

// The parts of a model file in our axes; empty with *error set when it cannot be read.
std::vector<MeshData> ReadGltfParts(const std::string& path, std::string* error) {
    tinygltf::TinyGLTF loader;
    tinygltf::Model model;
    std::string err, warn;
    const bool binary = path.size() > 4 && path.compare(path.size() - 4, 4, ".glb") == 0;
    const bool ok = binary ? loader.LoadBinaryFromFile(&model, &err, &warn, path)
                           : loader.LoadASCIIFromFile(&model, &err, &warn, path);
    std::vector<MeshData> out;
    if (!ok) {
        if (error) *error = "cannot read glTF " + path + ": " + err;
        return out;
    }
    const int scene = model.defaultScene >= 0 ? model.defaultScene : 0;
    if (size_t(scene) < model.scenes.size()) {
        for (int node : model.scenes[size_t(scene)].nodes) AddNode(model, node, glm::mat4(1.0f), out, 0);
    } else {
        for (size_t m = 0; m < model.meshes.size(); ++m)
            for (const auto& prim : model.meshes[m].primitives)
                AddPrimitive(model, model.meshes[m], prim, glm::mat4(1.0f), out);
    }
    if (out.empty() && error) *error = "glTF " + path + " holds no triangle mesh";
    return out;
}

} // namespace

std::vector<std::shared_ptr<Mesh>> Mesh::LoadGltf(const std::string& path, std::string* error) {
    std::vector<MeshData> parts = ReadGltfParts(path, error);
    std::vector<std::shared_ptr<Mesh>> out;
    for (size_t i = 0; i < parts.size(); ++i)
        // The file is read again only when a new GL context needs the vertices again.
        out.push_back(CreateRemakeable(std::move(parts[i]), [path, i] {
            std::string why;
            std::vector<MeshData> again = ReadGltfParts(path, &why);
            if (i < again.size()) return std::move(again[i]);
            Log::Warning("model " + path + " cannot be drawn again: " + (why.empty() ? "a part is gone" : why));
            return MeshData{};
        }));
    return out;
}

} // namespace engine
