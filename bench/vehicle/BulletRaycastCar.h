#pragma once
// The yardstick: Bullet's own btRaycastVehicle on the same chassis as the reference car (a
// 1300 kg body with the same box and centre of mass, made by the engine's Rigidbody), with
// its wheels at the same hard points, in the same world and on the same road.
#include "engine/core/Math.h"

#include <memory>

class btRaycastVehicle;
class btVehicleRaycaster;

namespace engine {
class Object;
class PhysicsWorld;
} // namespace engine

namespace vehicle_bench {

class BulletRaycastCar {
public:
    static constexpr float kWheelbase = 2.6f;
    static constexpr float kMaxSteer = 0.6f; // rad

    BulletRaycastCar(engine::PhysicsWorld& world, const engine::Vec3& position, int layer);
    ~BulletRaycastCar();
    BulletRaycastCar(const BulletRaycastCar&) = delete;
    BulletRaycastCar& operator=(const BulletRaycastCar&) = delete;

    // steer -1..1 (right positive), throttle and brake 0..1, as for the engine's cars
    void Drive(float steer, float throttle, float brake);
    engine::Vec3 Position() const;
    engine::Vec3 Forward() const;
    float Speed() const; // m/s along the car
    bool AllWheelsOnGround() const;

private:
    engine::PhysicsWorld& world_;
    engine::Object* root_ = nullptr;
    std::unique_ptr<btVehicleRaycaster> raycaster_;
    std::unique_ptr<btRaycastVehicle> vehicle_;
};

} // namespace vehicle_bench
