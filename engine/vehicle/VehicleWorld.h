#pragma once
// The cars of one physics world: runs each car's step before Bullet integrates and collects
// its results after, in the order the cars were made (so a replay gives the same result).
#include "engine/physics/PhysicsWorld.h"

#include <memory>
#include <vector>

namespace engine {

class CarDynamics;

class VehicleWorld : public PhysicsStepListener {
public:
    explicit VehicleWorld(std::shared_ptr<PhysicsWorld> world);
    ~VehicleWorld() override;

    // The vehicle world of the current runtime's physics world.
    static std::shared_ptr<VehicleWorld> Current();

    void Add(CarDynamics* car);
    void Remove(CarDynamics* car);
    const std::vector<CarDynamics*>& Cars() const { return cars_; }
    PhysicsWorld& Physics() const { return *physics_; }

    void OnPreStep(float h) override;
    void OnPostStep(float h) override;

private:
    std::shared_ptr<PhysicsWorld> physics_;
    std::vector<CarDynamics*> cars_;
    unsigned next_ = 1;
};

} // namespace engine
