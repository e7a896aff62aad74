#pragma once
// LayerMask: a set of physics layers (bit n = layer n), as used by ray casts. In JSON a mask
// is an integer, or an array of layer names (["Default", "Switch"]). Layer names: 0
// "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water", 5 "UI", and any layer named
// by the setting "physics.layer.<n>" (n = 0..31) or by SetLayerName.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/core/Reflect.h"

namespace engine {

struct LayerMask {
    uint32_t value = 0;

    // True when layer (0..31) is in the mask.
    bool Contains(int layer) const { return layer >= 0 && layer < 32 && ((value >> layer) & 1u); }

    // Mask of the named layers; unknown names are logged and left out.
    static LayerMask GetMask(std::initializer_list<std::string_view> names);
    // Layer number of a name, or -1.
    static int NameToLayer(std::string_view name);
    // Name of a layer ("" when unnamed or out of range).
    static std::string LayerToName(int layer);
    // Names a layer for this run (overrides the setting).
    static void SetLayerName(int layer, std::string name);
};

template <>
struct FieldCodec<LayerMask> {
    static OrderedJson Save(const LayerMask& m, SaveContext&) { return m.value; }
    static bool Load(LayerMask& m, const Json& j, LoadContext& ctx);
};

} // namespace engine
