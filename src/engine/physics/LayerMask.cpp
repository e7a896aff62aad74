/*
 * Maps layer numbers to names and back, and builds masks from names or JSON. LayerToName is the
 * single source of names: a run-time override comes first, then the setting, then the built-in
 * name. NameToLayer searches through it, so both directions agree.
 */
#include "engine/physics/LayerMask.h"

#include <array>
#include <optional>

#include "engine/core/Config.h"
#include "engine/core/Log.h"

// Settings read here.
ENGINE_CONFIG_STRING("physics.layer.*");

namespace engine {

namespace {

std::array<std::optional<std::string>, 32>& Overrides() {
    static std::array<std::optional<std::string>, 32> names;
    return names;
}

} // namespace

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= 32) return {};
    // A set override wins even when it is empty, which leaves the layer unnamed instead of falling
    // back to the setting.
    if (const auto& o = Overrides()[static_cast<size_t>(layer)]) return *o;
    const std::string key = "physics.layer." + std::to_string(layer);
    if (Config::Has(key)) return Config::GetString(key);
    switch (layer) {
        case 0:
            return "Default";
        case 1:
            return "TransparentFX";
        case 2:
            return "Ignore Raycast";
        case 4:
            return "Water";
        case 5:
            return "UI";
        default:
            return {};
    }
}

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed layers have an empty name, so without this check an empty query would match the
    // first of them.
    if (name.empty()) return -1;
    // When two layers share a name, the lowest number wins.
    for (int i = 0; i < 32; ++i)
        if (LayerToName(i) == name) return i;
    return -1;
}

void LayerMask::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer >= 32) {
        Log::Warning("LayerMask: layer " + std::to_string(layer) + " is outside 0..31");
        return;
    }
    Overrides()[static_cast<size_t>(layer)] = std::move(name);
}

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    LayerMask m;
    for (std::string_view n : names) {
        const int layer = NameToLayer(n);
        if (layer < 0)
            Log::Warning("LayerMask: no layer named '" + std::string(n) + "'");
        else
            m.value |= 1u << layer;
    }
    return m;
}

bool FieldCodec<LayerMask>::Load(LayerMask& m, const Json& j, LoadContext& ctx) {
    if (j.is_number_integer() || j.is_number_unsigned()) {
        // The integer is taken as raw bits: 5 selects layers 0 and 2, and -1 wraps to all 32
        // layers.
        m.value = static_cast<uint32_t>(j.get<int64_t>());
        return true;
    }
    if (j.is_array()) {
        // Cleared first so that the listed layers replace the earlier mask instead of adding to
        // it.
        m.value = 0;
        for (const Json& e : j) {
            // An entry that is not a string, such as a number, counts as unknown: it is reported
            // and skipped, and the rest of the array still loads.
            const int layer = e.is_string() ? LayerMask::NameToLayer(e.get<std::string>()) : -1;
            if (layer < 0) {
                ctx.Problem("unknown layer " + e.dump());
                continue;
            }
            m.value |= 1u << layer;
        }
        return true;
    }
    ctx.Problem("expected a layer mask (integer or array of layer names), found " + j.dump());
    return false;
}

} // namespace engine
