#pragma once
// Authoring: when `set` is raised, every renderer below named like a tree takes the scale and
// material of a random template and a random turn; every empty garden bed gets a tree.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <vector>

namespace engine {
class Object;
}

class SetTrees : public engine::Component {
public:
    bool set = false;
    std::vector<engine::Ref<engine::Object>> trees;
    std::uint32_t seed = 1;
    void Update() override;
    void Apply();
    void RemapReferences(const engine::CloneMap& map) override;
};
