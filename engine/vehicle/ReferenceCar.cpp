/*
 * Builds the whole car in code as one object tree: a root carrying the body and vehicle
 * components, with children for the centre of mass, the collider and four wheels. Wheels are made
 * first and then handed to the axles, which hold the per-axle suspension, brake and tyre settings.
 * The drivetrain and the control components follow on the same root. Children are placed in local
 * coordinates, so they follow the root's position and yaw.
 */
#include "engine/vehicle/ReferenceCar.h"

#include "engine/core/Object.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/Axles.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/CarDynamics.h"
#include "engine/vehicle/Wheel.h"

namespace engine {

Object* ReferenceCar::Create(const ReferenceCarOptions& o, Object* parent) {
    Object* root = Object::Create(o.name, parent);
    root->SetLayer(o.layer);
    root->SetPosition(o.position);
    root->SetEulerAngles(Vec3(0, o.yawDegrees, 0));

    // geometry: wheelbase 2.6 m with 55 % of the weight on the front, track 1.5 m,
    // centre of mass 0.5 m up; the wheels hang 0.1 m below their hard points at rest
    const float front = 1.17f, rear = -1.43f, halfTrack = 0.75f, hardPointY = 0.41f;
    // An empty marker object, handed to CarDynamics at the end as the centre of mass.
    Object* cog = Object::Create("COG", root);
    cog->SetLocalPosition({0, 0.5f, 0});
    Object* body = Object::Create("ColliderDown", root);
    body->SetLayer(o.layer);
    // The box is centred between the axles, (1.17 - 1.43) / 2 = -0.13, and its underside sits at
    // 0.75 - 0.4 = 0.35 m, clear of the ground.
    body->SetLocalPosition({0, 0.75f, -0.13f});
    body->AddComponent<BoxCollider>()->size = {1.7f, 0.8f, 4.2f};

    auto* rb = root->AddComponent<Rigidbody>();
    rb->mass = 1300 + o.massChange;
    rb->angularDrag = 0;
    rb->interpolation = RigidbodyInterpolation::Interpolate;

    auto* axles = root->AddComponent<Axles>();
    const char* names[4] = {"wfl", "wfr", "wrl", "wrr"};
    Wheel* wheels[4];
    for (int i = 0; i < 4; ++i) {
        Object* w = Object::Create(names[i], root);
        w->SetLayer(o.layer);
        // Even indices are left and the first two are front, so i = 1 lands at (0.75, 0.41, 1.17).
        // The hard point height is the 0.31 m radius plus the 0.1 m hang, which puts the tyre's
        // bottom at the root's origin height.
        w->SetLocalPosition({i % 2 == 0 ? -halfTrack : halfTrack, hardPointY, i < 2 ? front : rear});
        Object::Create("wheel", w)->SetLayer(o.layer);
        Object::Create("brake", w)->SetLayer(o.layer);
        wheels[i] = w->AddComponent<Wheel>();
        wheels[i]->wheelPos = i;
        wheels[i]->radius = 0.31f;
        wheels[i]->inertia = 1.2f;
    }
    Axle& fa = axles->frontAxle;
    Axle& ra = axles->rearAxle;
    // This wiring relies on the order of `names`: front left, front right, rear left, rear right.
    fa.leftWheel = wheels[0], fa.rightWheel = wheels[1];
    ra.leftWheel = wheels[2], ra.rightWheel = wheels[3];
    for (Axle* a : {&fa, &ra}) {
        a->suspensionTravel = 0.2f;
        a->bumpRate = 3500;
        a->reboundRate = 5000;
        a->fastBumpFactor = 0.3f;
        a->fastReboundFactor = 0.3f;
        a->antiRollBarRate = 10000;
    }
    fa.suspensionRate = 35000;
    ra.suspensionRate = 30000;
    fa.brakeFrictionTorque = 1400;
    ra.brakeFrictionTorque = 1000;
    // Set on the rear axle alone, as the steering angle below is on the front.
    ra.handbrakeFrictionTorque = 2500;
    fa.maxSteeringAngle = 35;
    fa.tyreType = o.competitionTyres ? TyreType::CompetitionFront : TyreType::SportFront;
    ra.tyreType = o.competitionTyres ? TyreType::CompetitionRear : TyreType::SportRear;

    auto* dt = root->AddComponent<Drivetrain>();
    dt->maxPower = 160;
    dt->maxRPM = 7000;
    dt->minRPM = 900;
    dt->powerMultiplier = dt->defaultPower = o.powerMultiplier;
    // Index 0 is reverse, 1 neutral and 2 first gear, the order Gearbox expects; its starting gear
    // of 2 is therefore first.
    dt->gearRatios = {-3.3f, 0.f, 3.5f, 2.2f, 1.55f, 1.2f, 1.0f, 0.84f};
    dt->finalDriveRatio = 4.1f;
    dt->shiftUpRPM = 6600;
    // Must stay below the revs left after an upshift, or the automatic would hunt. The widest
    // step, first to second, drops 6600 to 6600 * 2.2 / 3.5 = about 4150.
    dt->shiftDownRPM = 3000;
    dt->shiftTime = 0.25f;
    dt->differentialLockCoefficient = 25;
    dt->driveType = o.driveType;
    dt->nitroPower = 0;
    dt->nitroDuration = dt->maxNitroDuration = 0;

    root->AddComponent<CarController>();
    auto* dyn = root->AddComponent<CarDynamics>();
    dyn->centerOfMass = cog;
    return root;
}

} // namespace engine
