// glTF 2.0 models through tinygltf (Debian's shared build holds the implementation), read with
// every index, size and path checked before it is used: a model from an overlay or a broken
// generator is refused with its name, never read past its bytes.
#include "engine/render/GltfRead.h"
#include "engine/render/Mesh.h"

#include "engine/content/Resources.h"
#include "engine/core/Log.h"

#include <tiny_gltf.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <limits>

namespace engine {

namespace {

// External files (buffers, images) are looked up only inside the model's folder and read only
// up to the model size limit; nothing expands "~" or environment variables in a path.
struct FolderFs {
    std::string folder;

    // The part of `path` below the folder, or empty when it is not below it. The uri goes through
    // the one check of paths found inside content files (Resources::RelativeTo), taken from a
    // file at the top of the model's folder, so it may not climb out of that folder.
    std::string_view Inside(const std::string& path) const {
        // The path must be longer than the folder plus a slash, which also makes the read of
        // path[folder.size()] below valid. The view returned points into `path`, so it lasts no
        // longer than that string.
        if (folder.empty() || path.size() <= folder.size() + 1) return {};
        // The slash test keeps out a sibling folder that shares the prefix: with folder
        // "models/totem", "models/totem/a.bin" goes on as "a.bin", while "models/totem2/a.bin" has
        // a '2' where the slash must be and gives an empty view.
        if (path.compare(0, folder.size(), folder) != 0 || path[folder.size()] != '/') return {};
        const std::string_view rest = std::string_view(path).substr(folder.size() + 1);
        // RelativeTo serves as a yes or no here; what is handed back is the untouched rest of the
        // path.
        return Resources::RelativeTo("model.gltf", std::string(rest)).empty() ? std::string_view{} : rest;
    }
};

// tinygltf passes back the user pointer given to SetFsCallbacks, which is the FolderFs in
// ReadGltfBytes. A path outside the folder counts as missing before the disk is asked about it.
bool FsFileExists(const std::string& path, void* user) {
    if (static_cast<FolderFs*>(user)->Inside(path).empty()) return false;
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string FsExpand(const std::string& path, void*) { return path; }

// Reads a whole regular file of at most kMaxGltfFileBytes.
bool ReadSmallFile(const std::string& path, std::string& out, std::string& why) {
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) {
        why = "cannot open it";
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        why = "not a regular file";
        return false;
    }
    // The size is checked before the buffer is allocated, so an oversized file costs no memory. A
    // file of exactly the limit passes.
    if (size_t(st.st_size) > kMaxGltfFileBytes) {
        why = "larger than " + std::to_string(kMaxGltfFileBytes >> 20) + " MiB";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = "cannot open it";
        return false;
    }
    out.assign(size_t(st.st_size), '\0');
    in.read(out.data(), std::streamsize(out.size()));
    // The buffer was sized from the stat above. If the file has shrunk since then, fewer bytes
    // arrive and the read fails instead of leaving zeros at the end.
    if (size_t(in.gcount()) != out.size()) {
        why = "cannot read it whole";
        return false;
    }
    return true;
}

bool FsReadWholeFile(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* user) {
    // The folder test is made again here, so that reading does not depend on FsFileExists having
    // been called first.
    if (static_cast<FolderFs*>(user)->Inside(path).empty()) {
        if (err) *err = "outside the model's folder";
        return false;
    }
    std::string bytes, why;
    if (!ReadSmallFile(path, bytes, why)) {
        if (err) *err = why;
        return false;
    }
    // The caller's vector is written only once the whole file is in memory, so a failed read
    // leaves it as it was.
    out->assign(bytes.begin(), bytes.end());
    return true;
}

bool FsWriteWholeFile(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err = "models are never written";
    return false;
}

// Images are not used by our models (textures come from materials): they are not decoded.
bool SkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
    // True tells tinygltf that the image is dealt with; false would fail the load of a model that
    // names images.
    return true;
}

// One accessor's elements, checked to lie inside their buffer view and buffer.
struct Elements {
    // Points into the model's buffer and owns nothing, so it is valid only while the tinygltf
    // model lives unchanged.
    const unsigned char* base = nullptr;
    // Bytes from the start of one element to the start of the next; more than the element's own
    // size when attributes are interleaved.
    size_t stride = 0;
    size_t count = 0;
    int components = 0;
    int componentType = 0;
    int type = 0;

    // There is no range check here: callers keep i below count, and Accessor has shown that many
    // elements to fit.
    const unsigned char* At(size_t i) const { return base + stride * i; }
};

// Turns one parsed model into MeshData parts. ReadScene is the entry, called once: it walks the
// nodes, bakes each node's transform into the vertices of its unskinned parts, reads the skin when
// a node names it, and reads the clips last. Helpers return false after storing a reason, and
// every caller passes that straight up. After a failure the output may hold some finished parts,
// so check Failed() before using it.
class Reader {
public:
    Reader(const tinygltf::Model& model, std::vector<MeshData>& out) : m_model(model), m_out(out) {}

    const std::string& Why() const { return m_why; }
    // The reason doubles as the failure flag, so every text given to Fail must be non-empty.
    bool Failed() const { return !m_why.empty(); }

    void ReadScene() {
        // A negative default scene means that the file names none; the first scene is taken then.
        const int scene = m_model.defaultScene >= 0 ? m_model.defaultScene : 0;
        m_reached.assign(m_model.nodes.size(), false);
        // Parents come before the walk, because ReadSkin needs them as soon as a node names a
        // skin.
        if (!ReadParents()) return;
        if (size_t(scene) < m_model.scenes.size()) {
            for (int node : m_model.scenes[size_t(scene)].nodes)
                if (!AddNode(node, glm::mat4(1.0f), 0)) return;
        } else {
            // With no such scene there are no nodes to place the meshes, so each is taken once,
            // untransformed. They count as unskinned here, so a primitive with joints or weights
            // is refused.
            for (const auto& mesh : m_model.meshes)
                for (const auto& prim : mesh.primitives)
                    if (!AddPrimitive(mesh, prim, glm::mat4(1.0f), false)) return;
        }
        // Clips are stored in the skin and their channels name its joints, so they can be read
        // only after the walk has found it. Without a skin the animations are not looked at.
        if (m_skin && !ReadClips()) return;
        // The parts that have joints share the one SkinData; parts without joints get no skin,
        // even in a skinned model.
        for (MeshData& part : m_out)
            if (!part.joints.empty()) part.skin = m_skin;
    }

private:
    // Keeps the first reason, the one nearest the cause, and returns false so that a caller can
    // write "return Fail(...)".
    bool Fail(std::string why) {
        if (m_why.empty()) m_why = std::move(why);
        return false;
    }

    // The gate to the buffers: it follows accessor, buffer view and buffer, checking each index
    // before using it, and fills `out` only when all the elements fit. `what` is just for the
    // message. It does not judge whether the type suits the use; callers do that afterwards.
    bool Accessor(int index, const char* what, Elements& out) {
        const std::string name = std::string(what) + " accessor " + std::to_string(index);
        if (index < 0 || size_t(index) >= m_model.accessors.size()) return Fail(name + " does not exist");
        const tinygltf::Accessor& a = m_model.accessors[size_t(index)];
        // A sparse accessor keeps some of its values in separate arrays, which the plain base and
        // stride of Elements cannot describe.
        if (a.sparse.isSparse) return Fail(name + " is sparse");
        if (a.bufferView < 0 || size_t(a.bufferView) >= m_model.bufferViews.size())
            return Fail(name + ": its buffer view " + std::to_string(a.bufferView) + " does not exist");
        const tinygltf::BufferView& view = m_model.bufferViews[size_t(a.bufferView)];
        if (view.buffer < 0 || size_t(view.buffer) >= m_model.buffers.size())
            return Fail(name + ": buffer " + std::to_string(view.buffer) + " does not exist");
        const std::vector<unsigned char>& data = m_model.buffers[size_t(view.buffer)].data;
        // Subtracting after the first test avoids the overflow that byteOffset + byteLength could
        // have with huge values from the file.
        if (view.byteOffset > data.size() || view.byteLength > data.size() - view.byteOffset)
            return Fail(name + ": its buffer view runs past its buffer");
        const int components = tinygltf::GetNumComponentsInType(uint32_t(a.type));
        const int componentSize = tinygltf::GetComponentSizeInBytes(uint32_t(a.componentType));
        // tinygltf gives a negative size for a type it does not know; this must be caught before
        // the cast to size_t makes it enormous.
        if (components <= 0 || componentSize <= 0) return Fail(name + " has an unknown type");
        const size_t element = size_t(components) * size_t(componentSize);
        if (view.byteStride != 0 && view.byteStride < element)
            return Fail(name + ": its stride is shorter than an element");
        // A stride of 0 in the file means tightly packed, so the element's own size is used. This
        // also keeps the divisor below from being 0.
        const size_t stride = view.byteStride ? view.byteStride : element;
        // With 100 bytes in the view, offset 4, stride 16 and elements of 12 bytes, (100 - 4 - 12)
        // / 16 is 5, so count - 1 may be 5 at most. The sixth element then starts at 84 and ends
        // at 96. The last element needs only its own size, not a full stride.
        if (a.count > 0) {
            // offset + (count - 1) * stride + element <= byteLength, without overflow.
            if (a.byteOffset > view.byteLength || view.byteLength - a.byteOffset < element ||
                (a.count - 1) > (view.byteLength - a.byteOffset - element) / stride)
                return Fail(name + " declares " + std::to_string(a.count) + " elements, more than its " +
                            std::to_string(view.byteLength) + " bytes hold");
        }
        out.base = data.data() + view.byteOffset + a.byteOffset;
        out.stride = stride;
        out.count = a.count;
        out.components = components;
        out.componentType = a.componentType;
        out.type = a.type;
        return true;
    }

    // Element `i` as up to 4 floats (normalised integers scaled to 0..1; missing ones 0).
    static bool Floats(const Elements& e, size_t i, float* out, int count) {
        // Values are copied with memcpy because nothing here guarantees that the file's offsets
        // are aligned for a float or a short.
        const unsigned char* p = e.At(i);
        for (int c = 0; c < count; ++c) {
            if (c >= e.components) {
                out[c] = 0.0f;
                continue;
            }
            switch (e.componentType) {
                case TINYGLTF_COMPONENT_TYPE_FLOAT:
                    std::memcpy(&out[c], p + c * 4, 4);
                    break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                    // Integers are scaled by the type's largest value: a byte of 51 becomes 0.2.
                    // Joint numbers must therefore not be read through here.
                    out[c] = float(p[c]) / 255.0f;
                    break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                    uint16_t v;
                    std::memcpy(&v, p + c * 2, 2);
                    out[c] = float(v) / 65535.0f;
                    break;
                }
                default:
                    // Callers settle the component type before they read, so they do not test this
                    // result. A new caller has to do the same.
                    return false;
            }
        }
        return true;
    }

    // Any type other than byte or short is read as four bytes, so the caller must first have
    // limited the type to the three unsigned ones, as AddPrimitive does.
    static uint32_t Index(const Elements& e, size_t i) {
        const unsigned char* p = e.At(i);
        switch (e.componentType) {
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                return p[0];
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                uint16_t v;
                std::memcpy(&v, p, 2);
                return v;
            }
            default: {
                uint32_t v;
                std::memcpy(&v, p, 4);
                return v;
            }
        }
    }

    // An optional vertex attribute: it must give one element per position.
    bool Attribute(const tinygltf::Primitive& prim, const char* name, size_t vertices, Elements& out, bool& present) {
        // Absence and failure are told apart: a missing attribute returns true with `present`
        // false, while a bad one returns false and refuses the model.
        present = false;
        auto it = prim.attributes.find(name);
        if (it == prim.attributes.end()) return true;
        if (!Accessor(it->second, name, out)) return false;
        // The vertex loop uses one index for all attributes, so a shorter one would be read past
        // its end.
        if (out.count != vertices) return Fail(std::string(name) + " gives a different number of elements");
        if (out.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT &&
            out.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
            out.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT)
            return Fail(std::string(name) + " has a component type we do not read");
        present = true;
        return true;
    }

    // Builds one part from one primitive and appends it when everything in it has passed. Skipped
    // primitives return true, so that the rest of the model still loads. `skinned` tells whether
    // the node names a skin, which ReadSkin must have read by then.
    bool AddPrimitive(const tinygltf::Mesh& mesh, const tinygltf::Primitive& prim, const glm::mat4& nodeTransform,
                      bool skinned) {
        // A mode of -1 is taken as triangles. Any other mode is passed over, triangle strips and
        // fans included.
        if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) return true; // lines, points: not drawn
        auto pos = prim.attributes.find("POSITION");
        if (pos == prim.attributes.end()) return true;
        Elements positions, normals, uvs, colors;
        if (!Accessor(pos->second, "POSITION", positions)) return false;
        // The position test is strict, unlike that of the other attributes: Floats would otherwise
        // fill missing components with 0 and scale integers to 0..1.
        if (positions.type != TINYGLTF_TYPE_VEC3 || positions.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT)
            return Fail("POSITION is not three floats");
        bool hasNormals = false, hasUvs = false, hasColors = false;
        if (!Attribute(prim, "NORMAL", positions.count, normals, hasNormals) ||
            !Attribute(prim, "TEXCOORD_0", positions.count, uvs, hasUvs) ||
            !Attribute(prim, "COLOR_0", positions.count, colors, hasColors))
            return false;
        Elements joints, weights;
        bool hasJoints = false, hasWeights = false;
        if (!SkinAttributes(prim, positions.count, skinned, joints, hasJoints, weights, hasWeights)) return false;
        // A skinned part's vertices are in the bind pose of its skeleton: its node's own
        // transform does not apply to them.
        const glm::mat4 transform = hasJoints ? glm::mat4(1.0f) : nodeTransform;
        Elements indices;
        const bool indexed = prim.indices >= 0;
        if (indexed) {
            if (!Accessor(prim.indices, "index", indices)) return false;
            if (indices.components != 1 || (indices.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
                                            indices.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
                                            indices.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT))
                return Fail("indices are not unsigned integers");
        }
        const size_t indexCount = indexed ? indices.count : positions.count;
        // The limits cover the whole model, not one primitive. As both totals stay within their
        // limits, the subtractions cannot wrap below 0. The test comes before the arrays are
        // allocated, since several primitives may name the same accessor and so multiply a small
        // file into a lot of memory.
        if (positions.count > kMaxGltfVertices - m_vertices || indexCount > 3 * kMaxGltfVertices - m_indices)
            return Fail("more than " + std::to_string(kMaxGltfVertices) + " vertices in all");
        m_vertices += positions.count;
        m_indices += indexCount;

        // glTF faces +Z with +X on its left; our objects face +Z with +X on their right, so X flips
        // (and with it the winding of every triangle).
        const glm::mat4 flip = glm::scale(glm::mat4(1.0f), glm::vec3(-1.0f, 1.0f, 1.0f));
        // The node's transform works in glTF's axes, so it is applied first and the flip last. One
        // flip is enough here, as vertices go from glTF's axes to ours; matrices that start and
        // end in our axes need two (see Mirrored).
        const glm::mat4 toOurs = flip * transform;
        // The inverse transpose keeps normals perpendicular to their surface under uneven scale.
        // Stretching X by 2 turns a normal along (1, 1, 0) into (-0.5, 1, 0) before it is
        // normalised, the minus coming from the flip.
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(toOurs)));

        MeshData data;
        data.name = mesh.name;
        data.vertices.resize(positions.count);
        for (size_t i = 0; i < positions.count; ++i) {
            // These are the values of a vertex whose attributes are absent: a normal pointing up,
            // uv 0 and opaque white.
            float p[4] = {0, 0, 0, 0}, n[4] = {0, 1, 0, 0}, t[4] = {0, 0, 0, 0}, c[4] = {1, 1, 1, 1};
            Floats(positions, i, p, 3);
            if (hasNormals) Floats(normals, i, n, 3);
            if (hasUvs) Floats(uvs, i, t, 2);
            if (hasColors) {
                Floats(colors, i, c, 4);
                // Floats fills the missing fourth component with 0, which would make a
                // three-component colour fully transparent.
                if (colors.type == TINYGLTF_TYPE_VEC3) c[3] = 1.0f;
            }
            MeshVertex& v = data.vertices[i];
            v.position = glm::vec3(toOurs * glm::vec4(p[0], p[1], p[2], 1.0f));
            v.normal = glm::normalize(normalMatrix * glm::vec3(n[0], n[1], n[2]));
            v.uv = {t[0], t[1]};
            v.color = {c[0], c[1], c[2], c[3]};
        }
        // Comes after the vertices but before the part is stored, so a bad joint or weight refuses
        // the model without leaving a half-built part behind.
        if (hasJoints && !ReadWeights(joints, weights, data)) return false;
        data.indices.resize(indexCount);
        for (size_t i = 0; i < indexCount; ++i) {
            data.indices[i] = indexed ? Index(indices, i) : uint32_t(i);
            // Checked before the indices are used or stored: whatever draws the part may then look
            // up any index in the vertices. A primitive without indices counts 0, 1, 2 and so on.
            if (data.indices[i] >= positions.count) return Fail("an index names a vertex that does not exist");
        }
        // Drops a last, incomplete triangle: 8 indices become 6. The swap loop below steps by
        // three and relies on it.
        data.indices.resize(data.indices.size() / 3 * 3);
        // The determinant covers both mirrors. A plain node gives a negative one through the flip,
        // so its triangles are turned round; a node that already mirrors one axis gives a positive
        // one, and its winding stays.
        const bool mirrored = glm::determinant(glm::mat3(toOurs)) < 0.0f;
        if (mirrored)
            for (size_t i = 0; i < data.indices.size(); i += 3) std::swap(data.indices[i + 1], data.indices[i + 2]);
        // The material gives just the base colour factor. A primitive without a valid material
        // keeps MeshData's own default, and the model is not refused for it.
        if (prim.material >= 0 && size_t(prim.material) < m_model.materials.size()) {
            const auto& factor = m_model.materials[size_t(prim.material)].pbrMetallicRoughness.baseColorFactor;
            if (factor.size() == 4)
                data.baseColor = {float(factor[0]), float(factor[1]), float(factor[2]), float(factor[3])};
        }
        data.ComputeBounds();
        m_out.push_back(std::move(data));
        return true;
    }


    // ---- skins and clips ----

    // Each node's parent (-1 for none); a node listed as the child of two refuses the model.
    bool ReadParents() {
        m_parent.assign(m_model.nodes.size(), -1);
        for (size_t n = 0; n < m_model.nodes.size(); ++n)
            for (int child : m_model.nodes[n].children) {
                if (child < 0 || size_t(child) >= m_model.nodes.size())
                    return Fail("node " + std::to_string(child) + " does not exist");
                // This needs its own test: a node that is its own child has one parent, so the
                // two-parents test would let it through. Longer cycles are caught where a walk
                // meets them.
                if (size_t(child) == n)
                    return Fail("node " + std::to_string(child) + " is its own child (the node graph has a cycle)");
                // A node listed twice by the same parent ends here too.
                if (m_parent[size_t(child)] != -1) return Fail("node " + std::to_string(child) + " has two parents");
                m_parent[size_t(child)] = int(n);
            }
        return true;
    }

    // The model-space transform of a node (its parents' transforms applied); false on a cycle.
    bool NodeGlobal(int node, glm::mat4& out) {
        out = glm::mat4(1.0f);
        // Climbs from the node to its root, putting each parent on the left: for C below B below A
        // the product grows as C, B * C, A * B * C. A path without a cycle visits each node once
        // at most, so more steps than nodes prove a cycle.
        for (size_t steps = 0; node >= 0; node = m_parent[size_t(node)]) {
            if (++steps > m_model.nodes.size()) return Fail("the node graph has a cycle");
            out = NodeMatrix(m_model.nodes[size_t(node)]) * out;
        }
        return true;
    }

    // The mirror of X between glTF's axes and ours, applied to a transform from either side.
    static glm::mat4 Mirrored(const glm::mat4& m) {
        // The right flip takes our axes to glTF's, and the left one brings the result back. In a
        // product such as Mirrored(a) * Mirrored(b) the inner flips cancel, giving Mirrored(a *
        // b), so joint matrices can be mirrored one by one.
        const glm::mat4 flip = glm::scale(glm::mat4(1.0f), glm::vec3(-1.0f, 1.0f, 1.0f));
        return flip * m * flip;
    }
    static glm::vec3 MirroredVec(glm::vec3 v) { return {-v.x, v.y, v.z}; }
    // Mirroring X keeps turns about X and reverses those about Y and Z: a quarter turn about Y, w
    // and y both 0.707, becomes y = -0.707. It matches Mirrored on the same rotation as a matrix.
    static glm::quat MirroredQuat(glm::quat q) { return glm::quat(q.w, q.x, -q.y, -q.z); }

    static bool Finite(const float* v, int n) {
        for (int i = 0; i < n; ++i)
            if (!std::isfinite(v[i])) return false;
        return true;
    }

    // The model's one skin, read when a node first names it: its joints, their parents and
    // inverse bind matrices, in our axes.
    bool ReadSkin(int index) {
        // AddNode calls this only with an index of 0 or more, so just the upper bound is tested.
        const std::string name = "skin " + std::to_string(index);
        if (size_t(index) >= m_model.skins.size()) return Fail(name + " does not exist");
        // Several nodes may name the same skin, and later calls return at once. A second,
        // different skin is refused because m_jointOf and m_skin have room for one.
        if (m_skin) return m_skinIndex == index ? true : Fail("the model has more than one skin");
        const tinygltf::Skin& skin = m_model.skins[size_t(index)];
        if (skin.joints.empty()) return Fail(name + " has no joints");
        if (skin.joints.size() > size_t(kMaxSkinJoints))
            return Fail(name + " has " + std::to_string(skin.joints.size()) + " joints, more than " +
                        std::to_string(kMaxSkinJoints));
        auto data = std::make_shared<SkinData>();
        Skeleton& sk = data->skeleton;
        m_jointOf.assign(m_model.nodes.size(), -1);
        // All joints are numbered before any parent is looked up, since the file may list a joint
        // ahead of its parent. Joint numbers are positions in skin.joints, the same numbering that
        // JOINTS_0 and the inverse bind matrices use.
        for (size_t j = 0; j < skin.joints.size(); ++j) {
            const int node = skin.joints[j];
            if (node < 0 || size_t(node) >= m_model.nodes.size())
                return Fail(name + ": joint node " + std::to_string(node) + " does not exist");
            if (m_jointOf[size_t(node)] != -1) return Fail(name + " lists node " + std::to_string(node) + " twice");
            m_jointOf[size_t(node)] = int(j);
        }
        Elements ibm;
        const bool hasIbm = skin.inverseBindMatrices >= 0;
        if (hasIbm) {
            if (!Accessor(skin.inverseBindMatrices, "inverse bind matrices", ibm)) return false;
            if (ibm.type != TINYGLTF_TYPE_MAT4 || ibm.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT)
                return Fail(name + ": inverse bind matrices are not 4 x 4 floats");
            // Extra matrices are allowed and left unread; with too few, the copy below would run
            // past the accessor.
            if (ibm.count < skin.joints.size())
                return Fail(name + ": fewer inverse bind matrices than joints");
        }
        sk.joints.resize(skin.joints.size());
        std::vector<int> depth(skin.joints.size(), 0);
        for (size_t j = 0; j < skin.joints.size(); ++j) {
            const int node = skin.joints[j];
            const tinygltf::Node& n = m_model.nodes[size_t(node)];
            SkinJoint& joint = sk.joints[j];
            joint.name = n.name;
            // Clips replace translation, rotation or scale one at a time, so a joint needs them
            // separately and a ready-made matrix will not do.
            if (n.matrix.size() == 16) return Fail(name + ": joint " + n.name + " has a matrix, not a transform");
            if (n.translation.size() == 3)
                joint.rest.translation = MirroredVec(
                    {float(n.translation[0]), float(n.translation[1]), float(n.translation[2])});
            // glTF stores a rotation as x, y, z, w, while glm's constructor takes w first. Parts
            // the node leaves out keep the defaults of joint.rest.
            if (n.rotation.size() == 4)
                joint.rest.rotation = MirroredQuat(glm::normalize(glm::quat(
                    float(n.rotation[3]), float(n.rotation[0]), float(n.rotation[1]), float(n.rotation[2]))));
            // Scale needs no mirroring: flipping X before and after a scale along the axes gives
            // the same scale.
            if (n.scale.size() == 3) joint.rest.scale = {float(n.scale[0]), float(n.scale[1]), float(n.scale[2])};
            const int parentNode = m_parent[size_t(node)];
            joint.parent = parentNode >= 0 ? m_jointOf[size_t(parentNode)] : -1;
            // This joint hangs below a node outside the skin, for example an armature object. The
            // fixed transform of everything above it goes into `base`, as no joint would otherwise
            // carry it.
            if (joint.parent < 0 && parentNode >= 0) {
                glm::mat4 above;
                if (!NodeGlobal(parentNode, above)) return false;
                joint.base = Mirrored(above);
            }
            if (hasIbm) {
                float m[16];
                // Both glTF and glm keep matrices column by column, so the 16 floats can be copied
                // as they are.
                std::memcpy(m, ibm.At(j), sizeof(m));
                if (!Finite(m, 16)) return Fail(name + ": an inverse bind matrix is not finite");
                joint.inverseBind = Mirrored(glm::make_mat4(m));
            }
        }
        // depth of each joint: how many joints lie above it (a node has one parent at most, but
        // the parents may still run round a cycle: a walk longer than the joints refuses it)
        for (size_t j = 0; j < sk.joints.size(); ++j) {
            int steps = 0;
            // The longest chain without a cycle has one step fewer than there are joints, so going
            // over their number proves a cycle. Without this the loop might not end.
            for (int p = sk.joints[j].parent; p >= 0; p = sk.joints[size_t(p)].parent)
                if (++steps > int(sk.joints.size())) return Fail(name + ": its joints form a cycle");
            depth[j] = steps;
        }
        sk.order.resize(sk.joints.size());
        for (size_t j = 0; j < sk.order.size(); ++j) sk.order[j] = int(j);
        // Sorting by depth puts every parent before its children, so one pass in this order can
        // build on finished parents. If joint 2 is the root, 0 its child and 1 the child of 0, the
        // depths are 1, 2, 0 and the order is 2, 0, 1. Joints of equal depth keep the file's
        // order.
        std::stable_sort(sk.order.begin(), sk.order.end(), [&](int a, int b) { return depth[size_t(a)] < depth[size_t(b)]; });
        // Set last, so m_skin is either empty or a skin that was read whole; its clips are added
        // later by ReadClips.
        m_skin = std::move(data);
        m_skinIndex = index;
        return true;
    }

    // JOINTS_0 and WEIGHTS_0 of a primitive: both or neither, and only on a skinned node.
    bool SkinAttributes(const tinygltf::Primitive& prim, size_t vertices, bool skinned, Elements& joints,
                        bool& hasJoints, Elements& weights, bool& hasWeights) {
        hasJoints = hasWeights = false;
        auto j = prim.attributes.find("JOINTS_0");
        auto w = prim.attributes.find("WEIGHTS_0");
        // A skinned node may hold a primitive without joints: it succeeds here with both flags
        // false and becomes an ordinary part.
        if (j == prim.attributes.end() && w == prim.attributes.end()) return true;
        // Without a skin there are no joints for the numbers to name, and m_skin may be empty when
        // ReadWeights needs it.
        if (!skinned) return Fail("JOINTS_0 or WEIGHTS_0 on a mesh without a skin");
        if (j == prim.attributes.end() || w == prim.attributes.end()) return Fail("JOINTS_0 without WEIGHTS_0 or the other way round");
        if (!Accessor(j->second, "JOINTS_0", joints) || !Accessor(w->second, "WEIGHTS_0", weights)) return false;
        if (joints.count != vertices || weights.count != vertices)
            return Fail("JOINTS_0 or WEIGHTS_0 gives a different number of elements");
        if (joints.type != TINYGLTF_TYPE_VEC4 || (joints.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
                                                 joints.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT))
            return Fail("JOINTS_0 is not four unsigned bytes or shorts");
        if (weights.type != TINYGLTF_TYPE_VEC4 || (weights.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT &&
                                                  weights.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
                                                  weights.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT))
            return Fail("WEIGHTS_0 is not four floats or normalised integers");
        hasJoints = hasWeights = true;
        return true;
    }

    // Every vertex's joints name joints of the skin and its weights are finite, not negative,
    // and not all zero (they are scaled to sum to 1).
    bool ReadWeights(const Elements& joints, const Elements& weights, MeshData& data) {
        // m_skin is set here: joints are accepted only on a skinned node, and AddNode has read
        // that node's skin first.
        const size_t count = m_skin->skeleton.joints.size();
        data.joints.resize(joints.count);
        data.weights.resize(joints.count);
        for (size_t i = 0; i < joints.count; ++i) {
            const unsigned char* p = joints.At(i);
            glm::u8vec4 ids;
            for (int c = 0; c < 4; ++c) {
                // Joint numbers are read raw, not through Floats, which would scale them to 0..1.
                uint32_t id = p[c];
                if (joints.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
                    uint16_t v;
                    std::memcpy(&v, p + c * 2, 2);
                    id = v;
                }
                // All four numbers must be valid, even those whose weight is 0, so that a lookup
                // of any of them stays inside the skeleton.
                if (id >= count) return Fail("JOINTS_0 names joint " + std::to_string(id) + " of a skin of " +
                                             std::to_string(count));
                // The number is narrowed to a byte after the check above, which keeps its value
                // only as long as kMaxSkinJoints is not above 256.
                ids[c] = uint8_t(id);
            }
            float w[4] = {};
            Floats(weights, i, w, 4);
            float sum = 0.0f;
            for (float x : w) {
                if (!std::isfinite(x) || x < 0.0f) return Fail("WEIGHTS_0 holds a negative or non-finite weight");
                sum += x;
            }
            if (!(sum > 1e-6f)) return Fail("WEIGHTS_0 gives a vertex no weight");
            data.joints[i] = ids;
            // Dividing by the sum removes rounding: bytes 128, 64, 64, 0 add up to 256 / 255 and
            // come out as 0.5, 0.25, 0.25, 0. The test above keeps the divisor away from 0.
            data.weights[i] = glm::vec4(w[0], w[1], w[2], w[3]) / sum;
        }
        return true;
    }

    // The model's animations, as clips of its skin's joints (channels on other nodes, and
    // morph weights, do not move a skin and are left out). CUBICSPLINE keys are read as
    // linear ones through their values (their tangents are dropped).
    bool ReadClips() {
        // Counts keys over all channels of all animations, so that many channels sharing one
        // accessor cannot grow memory without limit.
        size_t keys = 0;
        for (size_t a = 0; a < m_model.animations.size(); ++a) {
            const tinygltf::Animation& anim = m_model.animations[a];
            const std::string name = "animation " + std::to_string(a);
            AnimationClip clip;
            // An unnamed animation is called by its place in the file, such as "animation 0".
            clip.name = anim.name.empty() ? name : anim.name;
            for (const tinygltf::AnimationChannel& ch : anim.channels) {
                // Both indices are checked before a channel can be left out, so a broken channel
                // refuses the model even when it would not have been used.
                if (ch.sampler < 0 || size_t(ch.sampler) >= anim.samplers.size())
                    return Fail(name + ": sampler " + std::to_string(ch.sampler) + " does not exist");
                if (ch.target_node < 0 || size_t(ch.target_node) >= m_model.nodes.size())
                    return Fail(name + ": target node " + std::to_string(ch.target_node) + " does not exist");
                ClipChannel out;
                if (ch.target_path == "translation") out.path = ClipPath::Translation;
                else if (ch.target_path == "rotation") out.path = ClipPath::Rotation;
                else if (ch.target_path == "scale") out.path = ClipPath::Scale;
                else if (ch.target_path == "weights") continue;
                else return Fail(name + ": unknown target path '" + ch.target_path + "'");
                const int joint = m_jointOf[size_t(ch.target_node)];
                // Left out before its sampler is read: the keys of channels on other nodes are
                // neither checked nor counted.
                if (joint < 0) continue;
                out.joint = joint;
                const tinygltf::AnimationSampler& sampler = anim.samplers[size_t(ch.sampler)];
                // Output elements per key: 1 for linear and step, 3 for CUBICSPLINE, which stores
                // an in-tangent, the value and an out-tangent. An empty interpolation counts as
                // linear.
                size_t stride = 1;
                if (sampler.interpolation == "STEP") out.interpolation = ClipInterpolation::Step;
                else if (sampler.interpolation == "CUBICSPLINE") stride = 3;
                else if (!sampler.interpolation.empty() && sampler.interpolation != "LINEAR")
                    return Fail(name + ": unknown interpolation '" + sampler.interpolation + "'");
                Elements input, output;
                if (!Accessor(sampler.input, "animation input", input) ||
                    !Accessor(sampler.output, "animation output", output))
                    return false;
                if (input.type != TINYGLTF_TYPE_SCALAR || input.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT)
                    return Fail(name + ": key times are not floats");
                // A channel without keys has no last time, and times.back() below needs one.
                if (input.count == 0) return Fail(name + ": a channel has no keys");
                const int width = out.path == ClipPath::Rotation ? 4 : 3;
                if (output.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT ||
                    output.type != (width == 4 ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3))
                    return Fail(name + ": key values are not " + std::to_string(width) + " floats");
                // The division guards the product against overflow. The match must be exact: 5 key
                // times need 5 values, or 15 for CUBICSPLINE.
                if (input.count > std::numeric_limits<size_t>::max() / stride || output.count != input.count * stride)
                    return Fail(name + ": " + std::to_string(output.count) + " key values for " +
                                std::to_string(input.count) + " key times");
                if (input.count > kMaxGltfVertices - keys) return Fail("more than " + std::to_string(kMaxGltfVertices) + " animation keys");
                keys += input.count;
                out.times.resize(input.count);
                out.values.resize(input.count);
                for (size_t k = 0; k < input.count; ++k) {
                    float t;
                    std::memcpy(&t, input.At(k), 4);
                    // Times may repeat but not go back. Because they are in order, the last one is
                    // the channel's end, which the clip's duration relies on.
                    if (!std::isfinite(t) || t < 0.0f || (k > 0 && t < out.times[k - 1]))
                        return Fail(name + ": key times are negative, not finite or not in order");
                    out.times[k] = t;
                    float v[4] = {0, 0, 0, 0};
                    // For CUBICSPLINE the value is the middle one of three: key 2 reads element 2
                    // * 3 + 1 = 7. Otherwise key 2 reads element 2.
                    Floats(output, k * stride + (stride == 3 ? 1 : 0), v, width);
                    if (!Finite(v, width)) return Fail(name + ": a key value is not finite");
                    if (out.path == ClipPath::Rotation) {
                        glm::quat q(v[3], v[0], v[1], v[2]);
                        // A quaternion near zero length cannot be normalised; it would give values
                        // that are not finite.
                        if (!(glm::length(q) > 1e-6f)) return Fail(name + ": a rotation key is not a rotation");
                        q = MirroredQuat(glm::normalize(q));
                        // Stored as x, y, z, w, so a reader of the clip has to put w first again
                        // when it builds a glm quaternion.
                        out.values[k] = glm::vec4(q.x, q.y, q.z, q.w);
                    } else {
                        glm::vec3 x(v[0], v[1], v[2]);
                        // Translations are mirrored like the joints' rest pose, so that clip and
                        // skeleton share the same axes. Scales stay as they are.
                        if (out.path == ClipPath::Translation) x = MirroredVec(x);
                        out.values[k] = glm::vec4(x, 0.0f);
                    }
                }
                // The clip lasts as long as its longest channel; shorter channels simply end
                // earlier.
                clip.duration = std::max(clip.duration, out.times.back());
                clip.channels.push_back(std::move(out));
            }
            // A clip none of whose channels move a joint is not kept, so positions in `clips` may
            // differ from the file's animation numbers.
            if (!clip.channels.empty()) m_skin->clips.push_back(std::move(clip));
        }
        return true;
    }

    // A node gives either a full matrix or separate parts, and the matrix wins. The parts are
    // multiplied as translation * rotation * scale, so a point is scaled first and moved last; a
    // missing part leaves the identity.
    static glm::mat4 NodeMatrix(const tinygltf::Node& node) {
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

    // Nodes form a tree: a node reached a second time (a cycle, or a node with two parents)
    // refuses the model, so no walk repeats itself.
    bool AddNode(int index, const glm::mat4& parent, int depth) {
        if (index < 0 || size_t(index) >= m_model.nodes.size())
            return Fail("node " + std::to_string(index) + " does not exist");
        if (m_reached[size_t(index)])
            return Fail("node " + std::to_string(index) + " is reached twice (the node graph has a cycle)");
        // Roots are at depth 0. The limit bounds the recursion, which a long chain of nodes could
        // otherwise run until the stack is full.
        if (depth > 64) return Fail("the node tree is deeper than 64");
        // The marks last for the whole scene, so a node that is listed both as a root and as
        // another's child is refused too.
        m_reached[size_t(index)] = true;
        const tinygltf::Node& node = m_model.nodes[size_t(index)];
        const glm::mat4 transform = parent * NodeMatrix(node);
        if (node.mesh >= 0) {
            if (size_t(node.mesh) >= m_model.meshes.size())
                return Fail("mesh " + std::to_string(node.mesh) + " does not exist");
            const tinygltf::Mesh& mesh = m_model.meshes[size_t(node.mesh)];
            // Must come before the primitives, whose joint numbers are checked against this skin.
            if (node.skin >= 0 && !ReadSkin(node.skin)) return false;
            // Each primitive becomes a part of its own. A mesh named by several nodes is read once
            // for each, with that node's transform.
            for (const auto& prim : mesh.primitives)
                if (!AddPrimitive(mesh, prim, transform, node.skin >= 0)) return false;
        }
        for (int child : node.children)
            if (!AddNode(child, transform, depth + 1)) return false;
        return true;
    }

    const tinygltf::Model& m_model;
    std::vector<MeshData>& m_out;
    // Nodes that AddNode has already visited in this scene.
    std::vector<bool> m_reached;
    std::vector<int> m_parent;  // each node's parent, -1 for none
    // Filled by ReadSkin and empty before it, so it may be indexed only once m_skin is set.
    std::vector<int> m_jointOf; // each node's joint in the skin, -1 for none
    std::shared_ptr<SkinData> m_skin;
    int m_skinIndex = -1;
    size_t m_vertices = 0;
    size_t m_indices = 0;
    std::string m_why;
};

// The parts of a model file in our axes, or why it cannot be read.
Result<std::vector<MeshData>> ReadGltfParts(const std::string& path) {
    std::string bytes, why;
    if (!ReadSmallFile(path, bytes, why)) return Failure("cannot read glTF " + path + ": " + why);
    // The ending decides between binary and JSON, and it is case-sensitive: ".GLB" is read as
    // JSON.
    const bool binary = path.size() > 4 && path.compare(path.size() - 4, 4, ".glb") == 0;
    const size_t slash = path.find_last_of('/');
    // "models/totem.glb" gives "models", and a bare "totem.glb" gives ".", the folder in which its
    // buffers are then looked up.
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    return ReadGltfBytes(bytes, binary, path, folder.empty() ? "/" : folder);
}

} // namespace

// Parses bytes already in memory, then lets Reader check and convert them. `name` appears in
// messages only; `folder` is where external buffers are looked for. Any failure drops the parts
// read so far, so the caller gets a whole model or an error.
Result<std::vector<MeshData>> ReadGltfBytes(std::string_view bytes, bool binary, const std::string& name,
                                            const std::string& folder) {
    // Repeated for bytes that did not come through ReadSmallFile, and done before the size is
    // narrowed to unsigned for tinygltf.
    if (bytes.size() > kMaxGltfFileBytes) return Failure("cannot read glTF " + name + ": larger than 16 MiB");
    FolderFs fs{folder};
    tinygltf::TinyGLTF loader;
    // The entries are matched by position, with the user pointer last. The loader keeps the
    // address of `fs`, which must therefore outlive the loading calls below.
    loader.SetFsCallbacks({&FsFileExists, &FsExpand, &FsReadWholeFile, &FsWriteWholeFile, &fs});
    loader.SetImageLoader(&SkipImage, nullptr);
    tinygltf::Model model;
    std::string err, warn;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const bool ok = binary ? loader.LoadBinaryFromMemory(&model, &err, &warn, data, unsigned(bytes.size()), folder)
                           : loader.LoadASCIIFromString(&model, &err, &warn, bytes.data(), unsigned(bytes.size()),
                                                        folder);
    if (!ok) return Failure("cannot read glTF " + name + ": " + err);
    std::vector<MeshData> out;
    // The reader holds references to `model` and `out`, so both must outlive it.
    Reader reader(model, out);
    reader.ReadScene();
    if (reader.Failed()) return Failure("glTF " + name + " refused: " + reader.Why());
    // Reached without an error when, for example, the scene has no meshes or holds just lines and
    // points.
    if (out.empty()) return Failure("glTF " + name + " holds no triangle mesh");
    return out;
}

// Makes one Mesh for each part, in the order the parts were read. That order matters, as a part is
// found again by its number.
Result<std::vector<std::shared_ptr<Mesh>>> Mesh::LoadGltf(const std::string& path) {
    auto parts = ReadGltfParts(path);
    if (parts.HasError()) return Failure(parts.Error());
    std::vector<std::shared_ptr<Mesh>> out;
    for (size_t i = 0; i < parts->size(); ++i)
        // The file is read again only when a new GL context needs the vertices again.
        out.push_back(CreateRemakeable(std::move((*parts)[i]), [path, i] {
            // The path and part number are captured by value, because this may run long after
            // LoadGltf has returned. Each part reads the whole file again for itself.
            auto again = ReadGltfParts(path);
            // The file may have changed on disk since the first load, so the number is checked
            // again. If the part cannot be had, a warning is logged and an empty mesh takes its
            // place.
            if (again.Ok() && i < again->size()) return std::move((*again)[i]);
            Log::Warning("model " + path + " cannot be drawn again: " + (again.HasError() ? again.Error() : "a part is gone"));
            return MeshData{};
        }));
    return out;
}

} // namespace engine
