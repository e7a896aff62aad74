// libFuzzer harness for glTF models (.gltf text and .glb binary, told apart by the "glTF"
// magic): any bytes are read into mesh parts with no external files allowed. Nothing may
// crash or read past the input; a model is either refused with its name or gives parts whose
// every triangle names vertices that exist.
#include "engine/core/Log.h"
#include "engine/render/GltfRead.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::Log::SetConsole(false);
        return true;
    }();
    (void)quiet;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const bool binary = bytes.substr(0, 4) == "glTF";
    const std::string name = binary ? "fuzz.glb" : "fuzz.gltf";
    const auto read = engine::ReadGltfBytes(bytes, binary, name, "");
    if (read.HasError()) {
        if (read.Error().find(name) == std::string::npos) std::abort();
        return 0;
    }
    const auto& parts = *read;
    size_t vertices = 0;
    for (const engine::MeshData& part : parts) {
        if (part.indices.size() % 3 != 0) std::abort();
        for (uint32_t index : part.indices)
            if (index >= part.vertices.size()) std::abort();
        vertices += part.vertices.size();
    }
    if (vertices > engine::kMaxGltfVertices) std::abort();
    return 0;
}
