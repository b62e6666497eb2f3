#include "engine/physics/Layers.h"

#include <array>

namespace engine {

namespace {
const std::array<std::string, 32>& Names() {
    static const std::array<std::string, 32> names = [] {
        std::array<std::string, 32> n{};
        n[0] = "Default";
        n[2] = "Ignore Raycast";
        n[9] = "Trees";
        n[10] = "Highrises";
        n[11] = "Apartments";
        n[12] = "Small Houses";
        n[13] = "Road";
        n[14] = "Very Far";
        n[15] = "Player Car";
        n[16] = "Opponent";
        n[17] = "Traffic";
        n[18] = "Race";
        n[19] = "Wheel";
        n[20] = "Small Objects";
        n[21] = "Medium Objects";
        return n;
    }();
    return names;
}
} // namespace

int LayerMask::NameToLayer(std::string_view name) {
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
        if (l >= 0) v |= 1u << l;
    }
    return LayerMask(v);
}

} // namespace engine
