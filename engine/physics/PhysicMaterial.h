#pragma once
// Surface properties of a collider. The vehicle package also uses the material's identity to
// look a surface up, so colliders share one material object per kind of ground.
#include <memory>
#include <string>

namespace engine {

struct PhysicMaterial {
    std::string name;
    float dynamicFriction = 0.6f;
    float staticFriction = 0.6f;
    float bounciness = 0.f;

    static std::shared_ptr<PhysicMaterial> Make(std::string name, float friction = 0.6f, float bounciness = 0.f) {
        auto m = std::make_shared<PhysicMaterial>();
        m->name = std::move(name);
        m->dynamicFriction = m->staticFriction = friction;
        m->bounciness = bounciness;
        return m;
    }
};

} // namespace engine
