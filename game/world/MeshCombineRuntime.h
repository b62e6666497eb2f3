#pragma once
// Merges the enabled meshes below its object into one renderer with one sub-mesh per distinct
// material when it starts, so a car costs a handful of draws instead of dozens. A combiner
// made while `combineInBackground` is set merges the vertices on the job pool from copies and
// swaps the renderers on a later frame.
#include "engine/core/Component.h"
#include "engine/core/JobPool.h"
#include "engine/core/Ref.h"

#include <memory>
#include <vector>

namespace engine {
class Material;
class Object;
}

class MeshCombineRuntime : public engine::Component {
public:
    std::vector<engine::Ref<engine::Object>> combinedObjects; // objects whose meshes were merged
    engine::Ref<engine::Object> combined;                     // the merged object
    bool destroy = false;

    // Set by the car loader's background path while a car wakes.
    static bool combineInBackground;

    MeshCombineRuntime() = default;
    MeshCombineRuntime(const MeshCombineRuntime& other) : Component(other), destroy(other.destroy) {}

    void Awake() override;
    void Start() override;
    void Update() override;
    // Switches the merged objects' renderers on or off; with `destroy`, removes them and this
    // component instead.
    void EnableRenderers(bool enable);
    void Combine();
    // A background merge has started and not yet been swapped in.
    bool Pending() const { return job_ != nullptr; }

    struct Work; // the copied inputs and the merged result of one merge

private:
    void Gather(Work& work, std::vector<std::shared_ptr<engine::Material>>& materials);
    void Apply(Work& work, std::vector<std::shared_ptr<engine::Material>> materials);
    bool background_ = false;
    std::shared_ptr<Work> work_;
    std::vector<std::shared_ptr<engine::Material>> materials_; // of the merge in the background
    std::shared_ptr<engine::JobPool::Handle> job_;
};
