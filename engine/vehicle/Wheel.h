#pragma once
// One wheel of a car: a component on the wheel's own object ("wfl", "wfr", ...). The object's
// position is the hard point: the wheel centre with the suspension fully compressed; the
// physics never moves it, so the garage may place it for track width. The visible `model`
// (by default the child "wheel") is moved along the suspension and spun; `caliper` (by
// default the child "brake") follows the suspension only. The car turns the wheel object
// about its up axis to steer.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/vehicle/SurfaceTable.h"
#include "engine/vehicle/TyreModel.h"

namespace engine {

class Object;
class Rigidbody;
struct Axle;

class Wheel : public Component {
public:
    Wheel() = default;
    Wheel(const Wheel&);
    void RemapReferences(const CloneMap& map) override;

    // --- settings ---
    float radius = 0.31f;
    float width = 0.225f;   // m; visuals and the spacing of the extra kerb rays
    float inertia = 1.2f;   // kg*m^2
    int wheelPos = 0;       // 0 front left, 1 front right, 2 rear left, 3 rear right
    bool showForces = false;
    Ref<Object> model;      // spun and moved with the suspension
    Ref<Object> caliper;    // moved with the suspension

    // --- running state, written every physics step ---
    bool onGround = false;
    bool rimScraping = false;
    float compression = 0;       // m, 0 = fully extended, travel = full bump
    float load = 0;              // N, the tyre's normal force Fz
    float angularVelocity = 0;   // rad/s, positive rolling forwards
    float slipRatio = 0;
    float slipAngle = 0;         // radians
    float tyreVelocity = 0;      // m/s, angular velocity times radius
    float slipVelocity = 0;      // m/s, length of the contact's sliding velocity
    float steerAngle = 0;        // degrees, positive to the right
    float camber = 0;            // degrees
    Vec3 contactPoint{0.f};
    Vec3 contactNormal{0, 1, 0};
    Object* groundObject = nullptr;
    const MyPhysicMaterial* surface = nullptr;
    SurfaceType surfaceType = SurfaceType::Track;
    bool locked = false;         // held still by its brakes
    bool absActive = false;      // ABS releasing this wheel's brake

    // --- working values of the car's step (not for game code) ---
    // What the drivetrain's substeps hold fixed over one step.
    struct Substep {
        float slipDenominator = 1; // m/s: the contact's forward speed, at least the slip floor
        float invSlipDenominator = 1;
        float load = 0;            // N, 0 in the air
        float stiffness = 0;       // the curve's steepest slope in N/(rad/s)
        TyreAtLoad tyre;
        float alphaPeak = -1, tanAlphaPeak = 0; // the tangent kept while the peak stays
        Vec2 force{0.f};           // at the end of the last substep
    };
    struct Work {
        Substep substep;
        const Axle* axle = nullptr; // the axle it hangs on
        Vec3 hardPointLocal{0.f};
        Vec3 point{0.f}, normal{0, 1, 0}, tx{0, 0, 1}, ty{1, 0, 0};
        Rigidbody* groundBody = nullptr;
        float vx = 0, vy = 0;
        float muX = 1, muY = 1, kappaPeak = 0.1f, alphaPeak = 0.14f;
        float driveTorque = 0, brakeTorque = 0, handbrakeTorque = 0, rollingTorque = 0;
        float extraInertia = 0;
        float fxSum = 0, fySum = 0, fx = 0, fy = 0;
        float staticFriction = 1;
        float spin = 0;       // visual spin angle, degrees
        Vec3 modelBase{0.f}, caliperBase{0.f};
        Quat modelBaseRotation{1, 0, 0, 0}; // a right wheel's model is turned to face outwards
        bool basesTaken = false;
        float steerShown = -1e9f;           // the steering angle the wheel object was last turned to
        Quat steerRotation{0, 0, 0, 0};     // and the rotation that gave it
        float steerLean = 0;                // degrees about the forward axis, kept while steering
        float absFactor = 1;
        float espTorque = 0;
    } work;
};

} // namespace engine
