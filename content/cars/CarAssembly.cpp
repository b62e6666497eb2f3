#include "content/cars/CarAssembly.h"

#include "engine/core/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Texture.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Shader.h"
#include "engine/vehicle/Axles.h"
#include "engine/vehicle/CarController.h"
#include "engine/vehicle/CarDynamics.h"
#include "engine/vehicle/Drivetrain.h"
#include "engine/vehicle/Wheel.h"
#include "game/car/Car.h"
#include "game/car/Flares.h"
#include "game/car/SetCar.h"
#include "game/car/components/CarDecals.h"
#include "game/car/components/CarPaint.h"
#include "game/car/components/CarSaveNew.h"
#include "game/car/components/NeonBlink.h"
#include "game/car/components/CarTuningNew.h"
#include "game/car/components/CarUpgrade.h"

#include <algorithm>

using namespace engine;

namespace content {
namespace {

const char* kWheels[4] = {"wfl", "wfr", "wrl", "wrr"};

std::vector<Rect> Rects(const VinylArea& a) {
    std::vector<Rect> out;
    for (const AtlasRect& r : a.rects) out.emplace_back(r.x, r.y, r.width, r.height);
    return out;
}

engine::DriveType Drive(content::DriveType d) {
    switch (d) {
    case content::DriveType::Front: return engine::DriveType::FrontWheelDrive;
    case content::DriveType::All: return engine::DriveType::AllWheelDrive;
    case content::DriveType::Rear: return engine::DriveType::RearWheelDrive;
    }
    return engine::DriveType::RearWheelDrive;
}

} // namespace

void AttachVehicle(Object& root, const CarModelData& m) {
    // Centre of mass low and a little ahead of the middle, as in a front-engined car.
    Object* cog = Object::Create("COG", &root);
    cog->SetLocalPosition({0, m.wheelRadius + 0.15f, m.wheelbase * 0.05f});

    // Two boxes: the lower body and the cabin, kept inside the wheels' arches.
    Object* down = Object::Create("ColliderDown", &root);
    down->SetLocalPosition({0, m.wheelRadius + m.height * 0.2f, 0});
    down->AddComponent<BoxCollider>()->size = {m.width * 0.95f, m.height * 0.4f, m.length * 0.96f};
    Object* up = Object::Create("ColliderUp", &root);
    up->SetLocalPosition({0, m.wheelRadius + m.height * 0.55f, -m.length * 0.05f});
    up->AddComponent<BoxCollider>()->size = {m.width * 0.8f, m.height * 0.3f, m.length * 0.45f};

    auto* body = root.AddComponent<Rigidbody>();
    body->mass = m.mass;
    body->angularDrag = 0;
    body->interpolation = RigidbodyInterpolation::Interpolate;

    auto* axles = root.AddComponent<Axles>();
    Wheel* wheels[4] = {};
    for (int i = 0; i < 4; ++i) {
        Object* w = root.Find(kWheels[i]);
        if (!w) continue;
        wheels[i] = w->AddComponent<Wheel>();
        wheels[i]->wheelPos = i;
        wheels[i]->radius = m.wheelRadius;
        wheels[i]->model = w->Find("wheel");
        wheels[i]->caliper = w->Find("brake");
    }
    Axle& f = axles->frontAxle;
    Axle& r = axles->rearAxle;
    f.leftWheel = wheels[0];
    f.rightWheel = wheels[1];
    r.leftWheel = wheels[2];
    r.rightWheel = wheels[3];
    // Springs scale with the car's weight so every model sits at the same height.
    float k = m.mass / 1300.f;
    for (Axle* a : {&f, &r}) {
        a->suspensionTravel = 0.2f;
        a->bumpRate = 3500 * k;
        a->reboundRate = 5000 * k;
        a->antiRollBarRate = 10000 * k;
    }
    f.suspensionRate = 35000 * k;
    r.suspensionRate = 30000 * k;
    f.brakeFrictionTorque = m.brakeTorqueFront;
    r.brakeFrictionTorque = m.brakeTorqueRear;
    r.handbrakeFrictionTorque = 2500;
    f.maxSteeringAngle = 33;
    // wider rear tyres: a margin of understeer keeps a powerful car straight at top speed,
    // where the drive force uses up much of the rear tyres' grip
    r.sidewaysGripFactor = 1.08f;
    f.tyreType = TyreType::StreetFront;
    r.tyreType = TyreType::StreetRear;

    auto* dt = root.AddComponent<Drivetrain>();
    dt->maxPower = m.maxPower;
    dt->maxRPM = m.maxRpm;
    dt->shiftUpRPM = m.shiftUpRpm;
    dt->shiftDownRPM = m.shiftDownRpm;
    dt->finalDriveRatio = m.finalDrive;
    dt->gearRatios = {m.reverseRatio, 0.f};
    dt->gearRatios.insert(dt->gearRatios.end(), m.gearRatios.begin(), m.gearRatios.end());
    dt->driveType = Drive(m.drive);
    dt->shiftTime = 0.35f;
    dt->differentialLockCoefficient = 20;

    root.AddComponent<CarController>();
    auto* dyn = root.AddComponent<CarDynamics>();
    dyn->centerOfMass = cog;
    // a little downforce, most of it at the rear, steadies the tuned cars above 250 km/h
    dyn->downforceFront = 0.1f;
    dyn->downforceRear = 0.3f;
}

void AttachCarComponents(Object& root, const CarModelData& m) {
    Object* body = root.Find("car_body");
    if (!body) return;
    // The start-up of a car instance runs in Car::Awake; the other components must be there
    // before it, so Car comes last.
    body->AddComponent<CarSaveNew>();
    body->AddComponent<CarUpgrade>(); // every model uses the default tuned targets

    auto* tuning = body->AddComponent<CarTuningNew>();
    tuning->CollectParts(root);
    tuning->clearanceTuned = m.clearanceTuned;

    auto* decals = body->AddComponent<CarDecals>();
    decals->leftSideRects = Rects(m.leftSide);
    decals->rightSideRects = Rects(m.rightSide);
    decals->topHoodRects = Rects(m.topHood);
    decals->frontBumperRects = Rects(m.bumperFront);
    decals->rearBumperRects = Rects(m.bumperRear);
    decals->leftSideCenter = m.leftSide.centre;
    decals->rightSideCenter = m.rightSide.centre;
    decals->roofCenter = m.topHood.centre;
    decals->bumperFrontCenter = m.bumperFront.centre;
    decals->bumperRearCenter = m.bumperRear.centre;
    decals->rightSideFlipVertical = m.rightSideFlipVertical;
    decals->textureSource = Resources::Load<Texture>("Vinyls/base");

    auto* paint = body->AddComponent<CarPaint>();
    paint->defaultCarColor = m.defaultColor;
    paint->defaultBrakesColor = m.defaultBrakesColor;
    if (Object* ns = root.Find("neonAndShadow")) paint->neonBlink = ns->AddComponent<NeonBlink>();

    auto* car = body->AddComponent<Car>();
    car->price = m.price;
    SetCar::Assemble(root);

    // Head-lights shine forward and brake lights back: their glows fade with distance and go
    // out when seen from behind the lamp.
    for (LensFlare* f : root.GetComponentsInChildren<LensFlare>(true)) {
        const std::string& name = f->GetObject()->Name();
        if (name != "light" && name != "stop") continue;
        auto* fade = f->GetObject()->AddComponent<Flares>();
        fade->flare = f;
        fade->size = 3.f; // full glow at 3 m
        fade->direction = name == "light" ? Vec3(0, 0, 1) : Vec3(0, 0, -1);
    }
}

} // namespace content
