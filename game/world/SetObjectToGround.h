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
}

class SetObjectToGround : public engine::Component {
public:
    bool set = false;
    bool toNormal = false;
    engine::Vec3 offset{0.f};
    std::vector<engine::Ref<engine::Object>> ground, transforms;
    void Update() override;
    void Apply();
    void RemapReferences(const engine::CloneMap& map) override;
};
