#pragma once
// Reading glTF 2.0 models into MeshData without a GL context (Mesh::LoadGltf wraps it; the fuzz
// target drives it directly). Everything a file declares (indices, counts, strides, offsets,
// the node graph, buffer paths) is checked against what the file holds before it is used:
// a file that does not add up is refused whole, with a reason that names it.
#include "engine/core/Result.h"
#include "engine/render/MeshData.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Largest model file read (a .gltf, a .glb, or a buffer one of them names).
constexpr size_t kMaxGltfFileBytes = size_t(16) << 20;
// Most vertices (and, separately, indices) one model may produce in all its parts.
constexpr size_t kMaxGltfVertices = size_t(1) << 20;

// The parts of a model whose bytes are `bytes` (binary: a .glb), named `name` in errors.
// External buffers are read from `folder` (the model file's own folder; a buffer's uri goes
// through Resources::RelativeTo and may not climb out of it); with an empty folder none are. A refused model, or one without a triangle mesh, is an error that names it.
Result<std::vector<MeshData>> ReadGltfBytes(std::string_view bytes, bool binary, const std::string& name,
                                            const std::string& folder);

} // namespace engine
