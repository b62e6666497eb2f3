#pragma once
// The 32 object layers and their names. Layers without a name read back as "".
// Named layers: 0 "Default", 2 "Ignore Raycast", 9 "Trees", 10 "Highrises", 11 "Apartments",
// 12 "Small Houses", 13 "Road", 14 "Very Far", 15 "Player Car", 16 "Opponent", 17 "Traffic",
// 18 "Race", 19 "Wheel", 20 "Small Objects", 21 "Medium Objects".
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

struct LayerMask {
    std::uint32_t value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(std::uint32_t v) : value(v) {}
    constexpr operator std::uint32_t() const { return value; }
    constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }

    static constexpr std::uint32_t Everything() { return 0xFFFFFFFFu; }
    // Every layer but "Ignore Raycast": what a ray sees unless told otherwise.
    static constexpr std::uint32_t DefaultRaycastLayers() { return ~(1u << 2); }

    // -1 for an unknown name.
    static int NameToLayer(std::string_view name);
    static const std::string& LayerToName(int layer);
    // Unknown names add nothing.
    static LayerMask GetMask(std::initializer_list<std::string_view> names);
    template <class... Names>
    static LayerMask GetMask(Names... names) { return GetMask({std::string_view(names)...}); }
};

} // namespace engine
