#pragma once
// Authoring: gathers the active children into "Group 1", "Group 2", … of neighbours within
// `radius`, each centred on the member nearest to all the others.
#include "engine/core/Component.h"

#include <cstdint>

class GroupObjects : public engine::Component {
public:
    float radius = 50;
    std::uint32_t seed = 1;
    void Group();
};
