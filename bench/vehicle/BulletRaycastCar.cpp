/*
 * Drives a four-wheeled car with Bullet's btRaycastVehicle inside the engine's own physics world.
 * The constructor builds the engine object and its rigid body first, then hangs the ray caster and
 * the vehicle on the Bullet body underneath. Registered as an action, the vehicle is updated
 * whenever that world steps. Drive only stores inputs, which hold until the next call, and the
 * speed and wheel contact read back are those of the last step.
 */
#include "BulletRaycastCar.h"

#include "engine/core/Object.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

namespace vehicle_bench {

using namespace engine;

namespace {

// Bullet's default vehicle ray, but blind to the car's own chassis (as the engine's rays are).
class ChassisBlindRaycaster : public btVehicleRaycaster {
public:
    ChassisBlindRaycaster(btDynamicsWorld* world, const btCollisionObject* chassis) : world_(world), chassis_(chassis) {}

    // The vehicle takes a null return as a wheel off the ground. A closest hit without contact
    // response, such as a trigger, also counts as a miss.
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        struct Ray : btCollisionWorld::ClosestRayResultCallback {
            const btCollisionObject* self;
            Ray(const btVector3& f, const btVector3& t, const btCollisionObject* s) : ClosestRayResultCallback(f, t), self(s) {}
            bool needsCollision(btBroadphaseProxy* p) const override {
                // The hard points, 0.41 m up, lie inside the chassis box, which spans 0.35 to 1.15
                // m, so every wheel ray starts within the car's own shape. Filtering here drops
                // the chassis before its shape is tested.
                return p->m_clientObject != self && ClosestRayResultCallback::needsCollision(p);
            }
        } ray(from, to, chassis_);
        world_->rayTest(from, to, ray);
        if (!ray.hasHit() || !ray.m_collisionObject->hasContactResponse()) return nullptr;
        result.m_hitPointInWorld = ray.m_hitPointWorld;
        result.m_hitNormalInWorld = ray.m_hitNormalWorld.normalized();
        // A fraction of the ray, not metres. The ray is rest length plus radius, 0.2 + 0.31 = 0.51
        // m, so 0.8 means 0.408 m and a suspension length of 0.098 m.
        result.m_distFraction = ray.m_closestHitFraction;
        return const_cast<btCollisionObject*>(ray.m_collisionObject);
    }

private:
    btDynamicsWorld* world_;
    const btCollisionObject* chassis_;
};

// The reference car's geometry (see ReferenceCar): hard points 0.41 m up, 1.17 m ahead of and
// 1.43 m behind the centre of mass, which sits 0.5 m up; track 1.5 m; 0.2 m travel.
constexpr float kCentreOfMassY = 0.5f, kHardPointY = 0.41f, kFront = 1.17f, kRear = -1.43f, kHalfTrack = 0.75f;
constexpr float kTravel = 0.2f, kRadius = 0.31f, kMass = 1300;
constexpr float kDriveForce = 5000;   // N at full throttle, shared by the rear wheels
constexpr float kBrakeImpulse = 60;   // Bullet's brake is a friction impulse per wheel and step

} // namespace

BulletRaycastCar::BulletRaycastCar(PhysicsWorld& world, const Vec3& position, int layer) : world_(world) {
    root_ = Object::Create("bullet_car");
    root_->SetLayer(layer);
    root_->SetPosition(position);
    Object* box = Object::Create("ColliderDown", root_);
    box->SetLayer(layer);
    box->SetLocalPosition({0, 0.75f, -0.13f});
    box->AddComponent<BoxCollider>()->size = {1.7f, 0.8f, 4.2f};
    auto* rb = root_->AddComponent<Rigidbody>();
    rb->mass = kMass;
    rb->angularDrag = 0;
    rb->interpolation = RigidbodyInterpolation::Interpolate;
    rb->neverSleep = true;
    rb->collisionDetectionMode = CollisionDetectionMode::Continuous;
    rb->SetCenterOfMass({0, kCentreOfMassY, 0});
    // The code below works on the raw Bullet body, so it must exist now, after the collider and
    // mass settings it is built from.
    rb->EnsureBuilt();
    btRigidBody* chassis = rb->BulletBody();
    // Bullet sweeps the body only when it moves more than 0.5 m in a step, which at 0.02 s is
    // above 25 m/s. The 0.4 m sphere is half the box's height.
    chassis->setCcdMotionThreshold(0.5f);
    chassis->setCcdSweptSphereRadius(0.4f);

    btDiscreteDynamicsWorld* bw = world.Bullet();
    raycaster_ = std::make_unique<ChassisBlindRaycaster>(bw, chassis);
    btRaycastVehicle::btVehicleTuning tuning;
    // Bullet scales suspension and damping by the chassis mass: these are per kg
    tuning.m_suspensionStiffness = 25;
    tuning.m_suspensionCompression = 2.7f;
    tuning.m_suspensionDamping = 3.8f;
    // In centimetres, so 0.2 m becomes 20. Around the 0.2 m rest length the suspension can span 0
    // to 0.4 m.
    tuning.m_maxSuspensionTravelCm = kTravel * 100;
    tuning.m_maxSuspensionForce = 30000;
    tuning.m_frictionSlip = 1.0f;
    // The vehicle keeps plain pointers to the chassis and the ray caster, so both must outlive it.
    vehicle_ = std::make_unique<btRaycastVehicle>(tuning, chassis, raycaster_.get());
    vehicle_->setCoordinateSystem(0, 1, 2);
    for (int i = 0; i < 4; ++i) {
        bool front = i < 2;
        // Wheels 0 and 1 are front, 2 and 3 rear, even ones at negative x; Drive relies on this
        // order. Heights are relative to the centre of mass, so wheel 2 sits at (-0.75, -0.09,
        // -1.43).
        btVector3 at(i % 2 == 0 ? -kHalfTrack : kHalfTrack, kHardPointY - kCentreOfMassY, front ? kFront : kRear);
        btWheelInfo& w = vehicle_->addWheel(at, btVector3(0, -1, 0), btVector3(-1, 0, 0), kTravel, kRadius, tuning, front);
        w.m_rollInfluence = 1; // forces at the contact, like the engine's cars
    }
    bw->addAction(vehicle_.get());
}

// The world holds a plain pointer to the action, so it must be removed before vehicle_ is freed;
// the world must still exist here.
BulletRaycastCar::~BulletRaycastCar() { world_.Bullet()->removeAction(vehicle_.get()); }

void BulletRaycastCar::Drive(float steer, float throttle, float brake) {
    for (int i = 0; i < 2; ++i) vehicle_->setSteeringValue(steer * kMaxSteer, i);
    // Full throttle gives each rear wheel 2500 N.
    for (int i = 2; i < 4; ++i) vehicle_->applyEngineForce(0.5f * kDriveForce * throttle, i);
    for (int i = 0; i < 4; ++i) vehicle_->setBrake(kBrakeImpulse * brake, i);
}

Vec3 BulletRaycastCar::Position() const { return root_->Position(); }
Vec3 BulletRaycastCar::Forward() const { return root_->Forward(); }
// Negative when the car rolls backwards, and zero before the first step; 36 km/h gives 10 m/s.
float BulletRaycastCar::Speed() const { return vehicle_->getCurrentSpeedKmHour() / 3.6f; }

bool BulletRaycastCar::AllWheelsOnGround() const {
    for (int i = 0; i < vehicle_->getNumWheels(); ++i)
        if (!vehicle_->getWheelInfo(i).m_raycastInfo.m_isInContact) return false;
    return true;
}

} // namespace vehicle_bench
