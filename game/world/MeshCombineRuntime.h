#pragma once
// Merges the enabled meshes below its object into one renderer with one sub-mesh per distinct
// material when it starts, so a car costs a handful of draws instead of dozens.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <vector>

namespace engine {
class Object;
}

class MeshCombineRuntime : public engine::Component {
public:
    std::vector<engine::Ref<engine::Object>> combinedObjects; // objects whose meshes were merged
    engine::Ref<engine::Object> combined;                     // the merged object
    bool destroy = false;

    MeshCombineRuntime() = default;
    MeshCombineRuntime(const MeshCombineRuntime& other) : Component(other), destroy(other.destroy) {}

    void Start() override;
    // Switches the merged objects' renderers on or off; with `destroy`, removes them and this
    // component instead.
    void EnableRenderers(bool enable);
    void Combine();
};
