#pragma once
// The 32 object layers and their names. The engine names only its own two, 0 "Default" and
// 2 "Ignore Raycast"; a game names the rest at start. Layers without a name read back as "".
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
    static constexpr std::uint32_t DefaultRaycastLayers() { return ~(1u << kIgnoreRaycast); }

    static constexpr int kDefault = 0;
    static constexpr int kIgnoreRaycast = 2;

    // Names `layer` (0-31); an empty name clears it. The engine's own two keep their names.
    static void SetLayerName(int layer, std::string name);
    // -1 for an unknown name.
    static int NameToLayer(std::string_view name);
    static const std::string& LayerToName(int layer);
    // Unknown names add nothing.
    static LayerMask GetMask(std::initializer_list<std::string_view> names);
    template <class... Names>
    static LayerMask GetMask(Names... names) { return GetMask({std::string_view(names)...}); }
};

} // namespace engine
