#pragma once
// Authoring: when `set` is raised, each of `transforms` is dropped onto the first of `ground`
// under it (a ray from 200 m above, 1000 m long), plus `offset`; with `toNormal` it leans with
// the ground, keeping its heading.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <vector>

namespace engine {
class Object;
struct RaycastHit;
} // namespace engine

class SetObjectToGround : public engine::Component {
public:
    bool set = false;
    bool toNormal = false;
    engine::Vec3 offset{0.f};
    std::vector<engine::Ref<engine::Object>> ground, transforms;
    void Update() override;
    void Apply();
    // The nearest hit of the ray on one of `ground` (or below one).
    static bool FirstGroundHit(engine::Vec3 origin, engine::Vec3 direction, float length,
                               const std::vector<engine::Ref<engine::Object>>& ground, engine::RaycastHit& hit);
    // The first hit on one of `ground` of a ray from 200 m above `p`, straight down for 1000 m.
    static bool GroundBelow(engine::Vec3 p, const std::vector<engine::Ref<engine::Object>>& ground, engine::RaycastHit& hit) {
        return FirstGroundHit(p + engine::Vec3(0, 200, 0), engine::Vec3(0, -1, 0), 1000, ground, hit);
    }
    void RemapReferences(const engine::CloneMap& map) override;
};
