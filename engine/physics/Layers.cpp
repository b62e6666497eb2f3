/*
 * Keeps one process-wide table of 32 layer names and translates between names, indices and bit
 * masks by searching it from the lowest layer up.
 */
#include "engine/physics/Layers.h"

#include <array>

namespace engine {

namespace {
std::array<std::string, 32>& Names() {
    static std::array<std::string, 32> names = [] {
        std::array<std::string, 32> n{};
        n[LayerMask::kDefault] = "Default";
        n[LayerMask::kIgnoreRaycast] = "Ignore Raycast";
        return n;
    }();
    return names;
}
} // namespace

void LayerMask::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer >= 32 || layer == kDefault || layer == kIgnoreRaycast) return;
    Names()[size_t(layer)] = std::move(name);
}

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed layers are stored as empty strings, so an empty name would otherwise match the first
    // of them.
    if (name.empty()) return -1;
    const auto& n = Names();
    for (int i = 0; i < 32; ++i)
        if (n[size_t(i)] == name) return i;
    return -1;
}

const std::string& LayerMask::LayerToName(int layer) {
    static const std::string empty;
    if (layer < 0 || layer >= 32) return empty;
    return Names()[size_t(layer)];
}

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    std::uint32_t v = 0;
    for (auto n : names) {
        int l = NameToLayer(n);
        // Layers 0 and 2 give 1 | 4 = 5. The -1 of an unknown name must not reach the shift.
        if (l >= 0) v |= 1u << l;
    }
    return LayerMask(v);
}

} // namespace engine
