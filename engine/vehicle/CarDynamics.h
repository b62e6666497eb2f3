#pragma once
// The car on Bullet, on the car root beside its rigid body: one ray per wheel, suspension and
// anti-roll impulses, the drivetrain's substeps, the bounded tyre impulse solve, aero drag,
// assists, drift angle and collision impulse. The vehicle world runs every car's step in the
// order the cars were made.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/vehicle/CarInput.h"
#include "engine/vehicle/SurfaceTable.h"
#include "engine/vehicle/TyreImpulseSolver.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Object;
class Rigidbody;
class Wheel;
class Axles;
class Drivetrain;
class CarController;
class VehicleWorld;
class PhysicsWorld;

// Who drives: the player's axis controller, mouse, mobile controls, or something external.
enum class ControllerType { Axis = 0, Mouse = 1, Mobile = 2, External = 3 };

class CarDynamics : public Component {
public:
    CarDynamics();
    CarDynamics(const CarDynamics& other);
    ~CarDynamics() override;
    void RemapReferences(const CloneMap& map) override;

    // --- settings ---
    ControllerType controller = ControllerType::Axis;
    bool automaticSkidMarks = true;
    SurfaceTable surfaceTable;
    Ref<Object> centerOfMass;       // the "COG" object; none = the body's own setting
    float dragArea = 0.66f;         // drag coefficient times frontal area, m^2
    float airDensity = 1.225f;
    // Downforce at each axle: lift coefficient times area (m^2); grows with the square of the
    // speed. More at the rear keeps a powerful car straight when the drive force uses up much
    // of the rear tyres' grip.
    float downforceFront = 0, downforceRear = 0;
    int substeps = 8;               // drivetrain substeps per physics step
    int solverPasses = 4;
    bool kerbRays = false;          // three rays per wheel (front, centre, rear of the patch)
    std::uint32_t wheelRayIgnoredLayers = 0; // layers the wheel rays pass through (the game's wheels)

    // --- running state ---
    float speed = 0;                // m/s along the car
    float driftAngle = 0;           // degrees
    float collisionImpulse = 0;     // contact impulse on the body in the last step
    float lastCollisionImpulse = 0; // the largest of the last frame
    float yawRate = 0;              // rad/s, positive turning right
    bool grounded = false;          // some wheel touches the ground

    // Zeroes body and wheel speeds, turbo and shift; the engine drops to idle.
    void StopCar();
    // Wheels front axle first, left before right.
    const std::vector<Wheel*>& WheelList() const { return wheels_; }

    void OnEnable() override;
    void OnDisable() override;

    // --- the step, driven by the vehicle world ---
    void PreStep(float h);
    void PostStep(float h);
    unsigned Serial() const { return serial_; }

private:
    friend class VehicleWorld;
    struct StepFrame;
    bool Setup();
    // false when the car takes no part in this step
    bool ReadyToStep();
    StepFrame Frame() const;
    void SampleDriver(float h, StepFrame& f);
    void CastWheels(const StepFrame& f);
    void CastWheel(Wheel* w, float travel, const StepFrame& f);
    // the front axle's share of the car's weight at rest, from where the centre of mass sits
    float FrontWeightShare() const;
    void ApplySuspension(float h, const StepFrame& f);
    void PrepareTyres(const StepFrame& f);
    void ApplyBrakePedals();
    bool RunDrivetrain(float h, const StepFrame& f, float espThrottle);
    void ApplyAero(float h, const StepFrame& f);
    void UpdateVisuals(float h);

    Rigidbody* body_ = nullptr;
    Axles* axles_ = nullptr;
    Drivetrain* drivetrain_ = nullptr;
    CarController* controller_ = nullptr;
    std::vector<Wheel*> wheels_;
    std::shared_ptr<VehicleWorld> world_;
    CarInput input_;
    unsigned serial_ = 0;
    TyreImpulseSolver tyreSolver_;
    PhysicsWorld::RayGroup wheelRays_; // this step's wheel rays share one search of the ground
    float flipTimer_ = 0;
    std::uint64_t impulseFrame_ = 0;
    float wheelbase_ = 2.6f;
    bool sagChecked_ = false;
};

} // namespace engine
