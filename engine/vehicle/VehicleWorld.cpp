/*
 * Ties a list of cars to one physics world: the constructor registers as its step listener, and
 * each pre-step and post-step goes to the cars in list order.
 */
#include "engine/vehicle/VehicleWorld.h"

#include "engine/vehicle/CarDynamics.h"

#include <algorithm>

namespace engine {

VehicleWorld::VehicleWorld(std::shared_ptr<PhysicsWorld> w) : physics_(std::move(w)) { physics_->AddStepListener(this); }

VehicleWorld::~VehicleWorld() {
    physics_->RemoveStepListener(this);
    for (CarDynamics* c : cars_) c->world_.reset();
}

std::shared_ptr<VehicleWorld> VehicleWorld::Current() {
    static std::weak_ptr<PhysicsWorld> forWorld;
    static std::weak_ptr<VehicleWorld> current;
    std::shared_ptr<PhysicsWorld> pw = PhysicsWorld::CurrentShared();
    auto vw = current.lock();
    // Only weak pointers are kept, so callers own the result; a new one is made once the old has
    // died or the physics world has changed.
    if (vw && forWorld.lock() == pw) return vw;
    vw = std::make_shared<VehicleWorld>(pw);
    current = vw;
    forWorld = pw;
    return vw;
}

void VehicleWorld::Add(CarDynamics* c) {
    c->serial_ = next_++;
    cars_.push_back(c); // serials only grow, so the list stays in creation order
}

void VehicleWorld::Remove(CarDynamics* c) { cars_.erase(std::remove(cars_.begin(), cars_.end(), c), cars_.end()); }

void VehicleWorld::OnPreStep(float h) {
    // The size is read again each turn, so a car added meanwhile still gets this step.
    for (size_t i = 0; i < cars_.size(); ++i) cars_[i]->PreStep(h);
}

void VehicleWorld::OnPostStep(float h) {
    for (size_t i = 0; i < cars_.size(); ++i) cars_[i]->PostStep(h);
}

} // namespace engine
